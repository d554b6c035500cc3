#include "gfx/Mesh.h"

#include "platform/GLFunctions.h"
#include "gfx/Graphics.h"
#include "world/TResourceImporter.h"

RTTI_DEFINE_TYPE(Gfx::Mesh, "class Gfx::Mesh", IBase);
RESOURCE_DEFINE_TYPES(Gfx::Mesh, "class Gfx::Mesh");

namespace Gfx
{

Mesh::Mesh(unsigned vao, unsigned vbo, unsigned ebo, std::int64_t bytes)
    : mVAO(vao), mVBO(vbo), mEBO(ebo), mBytes(bytes)
{
    if (ISingleton<Graphics>::hasInstance())
        ISingleton<Graphics>::getInstance().getVideoMemoryUsage().Add(scMemoryKind, mBytes);
}

Mesh::~Mesh()
{
    if (mVAO != 0 && glDeleteVertexArrays != nullptr)
        glDeleteVertexArrays(1, &mVAO);
    const unsigned buffers[2] = {mVBO, mEBO};
    if ((mVBO != 0 || mEBO != 0) && glDeleteBuffers != nullptr)
        glDeleteBuffers(2, buffers);
    if (ISingleton<Graphics>::hasInstance())
        ISingleton<Graphics>::getInstance().getVideoMemoryUsage().Add(scMemoryKind, -mBytes);
}

} // namespace Gfx
