#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/IBase.h"
#include "core/RTTI.h"
#include "gfx/Material.h"
#include "platform/GLFunctions.h"
#include "world/ResourceWrapper.h"

namespace Gfx
{

// Vertex: the one vertex layout of the engine, 76 bytes of floats, the same bytes in a ".model" file and
// in a vertex buffer. Attribute locations: 0 position, 1 texture coordinate, 2 normal, 3 tangent,
// 4 bitangent, 5 and 6 two auxiliary pairs, 7 an auxiliary scalar (carried from the model file to the
// shaders unchanged; primitives leave them zero).
struct Vertex
{
    glm::vec3 position{0.0f};
    glm::vec2 uv{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec3 tangent{0.0f};
    glm::vec3 bitangent{0.0f};
    glm::vec2 auxA{0.0f};
    glm::vec2 auxB{0.0f};
    float auxScalar = 0.0f;
};
static_assert(sizeof(Vertex) == 76, "the vertex record of model files and buffers is 76 bytes");
static_assert(offsetof(Vertex, auxScalar) == 72, "the vertex record is packed");

// Mesh: indexed triangles on the GPU: one vertex array with one buffer of Vertex records and one buffer
// of 32-bit indices, the square of its bounding radius around the model origin and its own materials.
// Made by the model-file reader (one per node), by the primitive builder and by liquid surfaces; the
// builder generates the GL names (GenerateObjects) before the first Upload. Owns its GL objects: Destroy
// (and the destructor) deletes them and takes its bytes off kind 4 of the graphics system's memory
// statistics (never below zero). Drawing is done by the caller: bind the vertex array, draw index count
// indices as GL_TRIANGLES / GL_UNSIGNED_INT. Main thread only, with the GL context current.
struct Mesh : public IBase
{
    RTTI_DECLARE_TYPE;

    using MaterialList = std::vector<ResourceWrapper<Material>>;

    static constexpr int scMemoryKind = 4;

    Mesh() = default;
    // Adopts OpenGL objects made elsewhere and counts their bytes.
    Mesh(GLuint vao, GLuint vbo, GLuint ebo, std::int64_t bytes);
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    ~Mesh() override;

    // Generates the vertex array and the two buffers (once).
    void GenerateObjects();
    // Replaces both buffers' contents and sets the vertex format up in the vertex array. The byte count
    // of the earlier upload is replaced in the statistics, not added to.
    void Upload(const Vertex* vertices, std::size_t vertexCount, const std::uint32_t* indices,
                std::size_t indexCount, GLenum usage);
    void Upload(const std::vector<Vertex>& vertices, const std::vector<std::uint32_t>& indices, GLenum usage)
    {
        Upload(vertices.data(), vertices.size(), indices.data(), indices.size(), usage);
    }
    // Deletes the GL objects and takes the bytes off the statistics.
    void Destroy();

    GLuint getVAO() const { return mVAO; }
    std::int64_t getByteSize() const { return mBytes; }

    std::uint32_t mIndexCount = 0;
    GLuint mVAO = 0;
    GLuint mVBO = 0;
    GLuint mEBO = 0;
    float mSquaredRadius = 0.0f;
    std::int64_t mBytes = 0;
    MaterialList mMaterials;
};

} // namespace Gfx
