/*
 * Owns one mesh's vertex array, vertex buffer and index buffer. GenerateObjects makes any missing
 * names, Upload fills both buffers and records the eight float attributes in the vertex array, and
 * Destroy (also run by the destructor) deletes them. Each change of the uploaded byte count is
 * mirrored into the graphics system's video-memory statistics under the mesh memory kind.
 */
#include "gfx/Mesh.h"

#include "gfx/Graphics.h"
#include "gfx/Material.h"
#include "world/TResourceImporter.h"

RTTI_DEFINE_TYPE(Gfx::Mesh, "class Gfx::Mesh", IBase);
RESOURCE_DEFINE_TYPES(Gfx::Mesh, "class Gfx::Mesh");

namespace Gfx
{
namespace
{
// Skips zero, and does nothing when there is no Graphics instance, so meshes outlive or predate
// the statistics harmlessly; negative values take bytes off.
void CountMeshBytes(std::int64_t bytes)
{
    if (bytes != 0 && ISingleton<Graphics>::hasInstance())
        ISingleton<Graphics>::getInstance().getVideoMemoryUsage().Add(Mesh::scMemoryKind, bytes);
}

struct Attribute
{
    GLint components;
    std::size_t offset;
};
// One entry per attribute location 0..7, in Vertex order: the float component count and the byte
// offset inside the 76-byte record.
const Attribute kAttributes[8] = {
    {3, offsetof(Vertex, position)}, {2, offsetof(Vertex, uv)},        {3, offsetof(Vertex, normal)},
    {3, offsetof(Vertex, tangent)},  {3, offsetof(Vertex, bitangent)}, {2, offsetof(Vertex, auxA)},
    {2, offsetof(Vertex, auxB)},     {1, offsetof(Vertex, auxScalar)},
};
} // namespace

Mesh::Mesh(GLuint vao, GLuint vbo, GLuint ebo, std::int64_t bytes)
    : mVAO(vao), mVBO(vbo), mEBO(ebo), mBytes(bytes)
{
    CountMeshBytes(mBytes);
}

Mesh::~Mesh()
{
    Destroy();
}

void Mesh::GenerateObjects()
{
    if (mVAO == 0)
        glGenVertexArrays(1, &mVAO);
    if (mVBO == 0)
        glGenBuffers(1, &mVBO);
    if (mEBO == 0)
        glGenBuffers(1, &mEBO);
}

void Mesh::Upload(const Vertex* vertices, std::size_t vertexCount, const std::uint32_t* indices,
                  std::size_t indexCount, GLenum usage)
{
    // The old size is taken off before the new one is added, so re-uploading a 100-byte mesh as 60
    // bytes leaves 60 counted, not 160.
    CountMeshBytes(-mBytes);
    mBytes = 0;
    mIndexCount = static_cast<std::uint32_t>(indexCount);

    glBindVertexArray(mVAO);
    glBindBuffer(GL_ARRAY_BUFFER, mVBO);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(Vertex) * vertexCount), vertices, usage);
    // Bound while the vertex array is bound, so the index buffer is recorded in it and a draw
    // needs only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mEBO);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(std::uint32_t) * indexCount),
                 indices, usage);

    mBytes = static_cast<std::int64_t>(sizeof(Vertex) * vertexCount + sizeof(std::uint32_t) * indexCount);
    CountMeshBytes(mBytes);

    for (GLuint location = 0; location < 8; ++location)
    {
        glEnableVertexAttribArray(location);
        // Offsets go in as pointers because the vertex buffer is still bound to GL_ARRAY_BUFFER,
        // so they are read relative to it.
        glVertexAttribPointer(location, kAttributes[location].components, GL_FLOAT, GL_FALSE,
                              static_cast<GLsizei>(sizeof(Vertex)),
                              reinterpret_cast<const void*>(kAttributes[location].offset));
    }
    // Unbinding keeps later buffer binds from changing this vertex array.
    glBindVertexArray(0);
}

void Mesh::Destroy()
{
    // Without a current context the names are only forgotten, not deleted, but the bytes still
    // come off the statistics.
    if (HasCurrentGLContext())
    {
        if (mVAO != 0)
            glDeleteVertexArrays(1, &mVAO);
        if (mVBO != 0)
            glDeleteBuffers(1, &mVBO);
        if (mEBO != 0)
            glDeleteBuffers(1, &mEBO);
    }
    mVAO = mVBO = mEBO = 0;
    CountMeshBytes(-mBytes);
    mBytes = 0;
}

} // namespace Gfx
