#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "gfx/Mesh.h"

namespace Gfx
{

// MeshBuilder: builds the engine's procedural meshes on the CPU as triangles with separate position and
// texture-coordinate indices, computes smooth normals (averaged over the triangles sharing a position)
// and tangent frames, and expands the result into one vertex per triangle corner. Every shape is centred
// on the origin inside the cube from -0.5 to 0.5:
//   cube     36 vertices (flat sides)        quad      6 vertices (plane z = 0, facing +z)
//   sphere   n slices, m stacks: 6n(m - 1) vertices, poles on the x axis
//   cylinder 20 slices, axis z: 240 vertices  cone     20 slices, apex at z = -0.5: 4800 vertices
// Expand needs no GL context (the model tool uses it); CreateMesh uploads. Not thread-safe.
class MeshBuilder
{
public:
    // Three position indices, then three texture-coordinate indices, corner by corner.
    using Face = std::array<std::uint32_t, 6>;

    static MeshBuilder BuildCube();
    static MeshBuilder BuildQuad();
    static MeshBuilder BuildSphere(unsigned slices, unsigned stacks);
    static MeshBuilder BuildCylinder();
    static MeshBuilder BuildCone();

    void ComputeNormals();
    void ComputeTangents();

    // One vertex per triangle corner (the auxiliary attributes zero) and the indices 0, 1, 2, ...
    void Expand(std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices) const;
    // A new mesh with squared radius 1, its GL objects generated and the expansion uploaded.
    std::shared_ptr<Mesh> CreateMesh() const;

    std::vector<Face> mFaces;
    std::vector<glm::vec3> mPositions;
    std::vector<glm::vec2> mTexCoords;
    std::vector<glm::vec3> mNormals;
    std::vector<glm::vec3> mTangents;
    std::vector<glm::vec3> mBitangents;
    int mMode = 1;

private:
    void AddFace(std::uint32_t p0, std::uint32_t p1, std::uint32_t p2, std::uint32_t t0, std::uint32_t t1,
                 std::uint32_t t2)
    {
        mFaces.push_back(Face{p0, p1, p2, t0, t1, t2});
    }
    void Finish();
};

} // namespace Gfx
