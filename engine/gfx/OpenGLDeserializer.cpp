#include "gfx/OpenGLDeserializer.h"

RTTI_DEFINE_SINGLETON_TYPE(Gfx::OpenGLDeserializer, "class ISingleton<class Gfx::OpenGLDeserializer>");
RTTI_DEFINE_TYPE(Gfx::OpenGLDeserializer, "class Gfx::OpenGLDeserializer",
                 ISingleton<Gfx::OpenGLDeserializer>);

namespace Gfx
{

OpenGLDeserializer::~OpenGLDeserializer() = default;

} // namespace Gfx
