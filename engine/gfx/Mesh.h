#pragma once

#include <cstdint>

#include "core/IBase.h"
#include "core/RTTI.h"

namespace Gfx
{

// Mesh: the content of a mesh resource: its OpenGL vertex array with a vertex and an index buffer, and
// the bytes they take on the GPU (counted under kind 4 of the graphics system's memory statistics).
// Owns the OpenGL objects: the destructor deletes them and takes its bytes off the statistics (never
// below zero). Main thread only.
class Mesh : public IBase
{
public:
    RTTI_DECLARE_TYPE;

    static constexpr int scMemoryKind = 4;

    Mesh() = default;
    // Adopts OpenGL objects made elsewhere and counts their bytes.
    Mesh(unsigned vao, unsigned vbo, unsigned ebo, std::int64_t bytes);
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    ~Mesh() override;

    unsigned getVAO() const { return mVAO; }
    std::int64_t getByteSize() const { return mBytes; }

private:
    unsigned mVAO = 0;
    unsigned mVBO = 0;
    unsigned mEBO = 0;
    std::int64_t mBytes = 0;
};

} // namespace Gfx
