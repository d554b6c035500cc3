#include "gfx/Texture.h"

#include "platform/GLFunctions.h"
#include "world/TResourceImporter.h"

RTTI_DEFINE_TYPE(Gfx::Texture, "class Gfx::Texture", IBase);
RESOURCE_DEFINE_TYPES(Gfx::Texture, "class Gfx::Texture");

namespace Gfx
{

Texture::~Texture()
{
    if (mHandle != 0 && glDeleteTextures != nullptr)
        glDeleteTextures(1, &mHandle);
}

} // namespace Gfx
