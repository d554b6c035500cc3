/*
 * Builds procedural shapes as positions and texture coordinates joined by faces that index each
 * list separately, so a seam can give one position two coordinates and a hard edge can repeat a
 * position. Each Build function fills the lists and faces, then Finish derives per-position
 * normals and tangent frames from the faces. Expand turns every face corner into its own Vertex,
 * and CreateMesh uploads that expansion into a new Mesh. Normals are averaged only over corners
 * sharing a position index, which is why shapes repeat positions where an edge must stay sharp.
 */
#include "gfx/MeshBuilder.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "core/Memory.h"

namespace Gfx
{
namespace
{
constexpr float kPi = 3.14159265358979f;
constexpr float kDegree = kPi / 180.0f;
} // namespace

// Both passes read positions and faces, so this runs after the last face and after any final
// change to positions, as in BuildSphere's turn.
void MeshBuilder::Finish()
{
    ComputeNormals();
    ComputeTangents();
}

MeshBuilder MeshBuilder::BuildQuad()
{
    MeshBuilder b;
    b.mPositions = {{-0.5f, 0.5f, 0.0f}, {-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}};
    b.mTexCoords = {{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
    // Both triangles wind counter-clockwise seen from +z, e.g. edges (0,-1,0) and (1,-1,0) from
    // corner 0 cross to (0,0,1), so the shared normal is +z.
    b.AddFace(0, 1, 2, 0, 1, 2);
    b.AddFace(2, 3, 0, 2, 3, 0);
    b.Finish();
    return b;
}

MeshBuilder MeshBuilder::BuildCube()
{
    MeshBuilder b;
    constexpr float P = 0.5f;
    constexpr float M = -0.5f;
    // Six positions per side, none shared with other sides, so each side keeps a flat normal
    // instead of averaging with its neighbours.
    b.mPositions = {
        {M, P, P}, {M, M, P}, {P, M, P}, {P, M, P}, {P, P, P}, {M, P, P}, // +z
        {P, P, M}, {P, M, M}, {M, M, M}, {M, M, M}, {M, P, M}, {P, P, M}, // -z
        {P, P, P}, {P, M, P}, {P, M, M}, {P, M, M}, {P, P, M}, {P, P, P}, // +x
        {M, P, M}, {M, M, M}, {M, M, P}, {M, M, P}, {M, P, P}, {M, P, M}, // -x
        {M, P, M}, {M, P, P}, {P, P, P}, {P, P, P}, {P, P, M}, {M, P, M}, // +y
        {M, M, P}, {M, M, M}, {P, M, M}, {P, M, M}, {P, M, P}, {M, M, P}, // -y
    };
    b.mTexCoords = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    // The four coordinates serve every side: even triangles take corners 0,1,2 and odd ones 2,3,0,
    // so each pair covers the whole texture.
    for (std::uint32_t t = 0; t < 12; ++t)
    {
        if (t % 2 == 0)
            b.AddFace(3 * t, 3 * t + 1, 3 * t + 2, 0, 1, 2);
        else
            b.AddFace(3 * t, 3 * t + 1, 3 * t + 2, 2, 3, 0);
    }
    b.Finish();
    return b;
}

MeshBuilder MeshBuilder::BuildSphere(unsigned n, unsigned m)
{
    MeshBuilder b;
    // Fewer than 3 slices or 2 stacks returns an empty builder, with no faces and no normals.
    if (n < 3 || m < 2)
        return b;
    // Index 0 is the +z pole and index 1 the -z pole; ring k (1..m-1) lies at polar angle
    // k*phiStep and starts at index 2 + (k-1)*n.
    b.mPositions.push_back({0.0f, 0.0f, 0.5f});
    b.mPositions.push_back({0.0f, 0.0f, -0.5f});
    const float phiStep = kPi / static_cast<float>(m);
    const float thetaStep = 2.0f * kPi / static_cast<float>(n);
    float phi = phiStep;
    for (unsigned k = 1; k < m; ++k, phi += phiStep)
    {
        float theta = 0.0f;
        for (unsigned j = 0; j < n; ++j, theta += thetaStep)
            b.mPositions.push_back(0.5f *
                                   glm::normalize(glm::vec3(std::cos(theta) * std::sin(phi),
                                                            std::sin(theta) * std::sin(phi), std::cos(phi))));
    }

    // Coordinates: n north-pole entries, one centred on each slice; then m-1 rings of n+1 entries,
    // the last at u = 0 so the seam does not wrap back to 1; then n south-pole entries.
    const float du = 1.0f / static_cast<float>(n);
    const float dv = 1.0f / static_cast<float>(m);
    for (unsigned j = 0; j < n; ++j)
        b.mTexCoords.push_back({1.0f - (static_cast<float>(j) + 0.5f) * du, 1.0f});
    float v = 1.0f - dv;
    for (unsigned k = 1; k < m; ++k, v -= dv)
    {
        float u = 1.0f;
        for (unsigned j = 0; j <= n; ++j, u -= du)
            b.mTexCoords.push_back({u, v});
    }
    for (unsigned j = 0; j < n; ++j)
        b.mTexCoords.push_back({1.0f - (static_cast<float>(j) + 0.5f) * du, 0.0f});

    // ring wraps j with j % n so slice n closes on slice 0, while ringUV lets j reach n for the
    // seam entry. Example n = 4, m = 2: 6 positions, 13 coordinates, south-pole coordinates from
    // 9.
    auto ring = [n](unsigned k, unsigned j) { return 2 + (k - 1) * n + j % n; };
    auto ringUV = [n](unsigned k, unsigned j) { return n + (k - 1) * (n + 1) + j; };
    const unsigned southUV = n + (m - 1) * (n + 1);
    for (unsigned j = 0; j < n; ++j)
        b.AddFace(0, ring(1, j), ring(1, j + 1), j, ringUV(1, j), ringUV(1, j + 1));
    // Each band between rings k and k+1 takes two triangles per slice; with the two pole fans this
    // gives 2n(m-1) triangles.
    for (unsigned k = 1; k + 1 < m; ++k)
        for (unsigned j = 0; j < n; ++j)
        {
            b.AddFace(ring(k, j), ring(k + 1, j), ring(k + 1, j + 1), ringUV(k, j), ringUV(k + 1, j),
                      ringUV(k + 1, j + 1));
            b.AddFace(ring(k + 1, j + 1), ring(k, j + 1), ring(k, j), ringUV(k + 1, j + 1), ringUV(k, j + 1),
                      ringUV(k, j));
        }
    // The south fan lists j+1 before j, the reverse of the north fan, so both face away from the
    // centre.
    for (unsigned j = 0; j < n; ++j)
        b.AddFace(1, ring(m - 1, j + 1), ring(m - 1, j), southUV + j, ringUV(m - 1, j + 1), ringUV(m - 1, j));

    // A quarter turn about +y puts the poles on the x axis.
    for (glm::vec3& p : b.mPositions)
        p = glm::vec3(p.z, p.y, -p.x);
    b.Finish();
    return b;
}

MeshBuilder MeshBuilder::BuildCylinder()
{
    constexpr unsigned n = 20;
    MeshBuilder b;
    // Centres 0 (top, z = 0.5) and 1 (bottom), then four rings of 20: A top cap from 2, B bottom
    // cap from 22, C side top from 42, D side bottom from 62. Caps and side use separate rings at
    // the same spots so the rim keeps a hard edge.
    b.mPositions.push_back({0.0f, 0.0f, 0.5f});
    b.mPositions.push_back({0.0f, 0.0f, -0.5f});
    for (float z : {0.5f, -0.5f, 0.5f, -0.5f})
        for (unsigned i = 0; i < n; ++i)
        {
            // Slice i sits at i*18 degrees, so 20 slices close the circle.
            const float a = static_cast<float>(i) * 18.0f * kDegree;
            b.mPositions.push_back({0.5f * std::cos(a), 0.5f * std::sin(a), z});
        }

    // Coordinates: 0 cap centre, 1..21 top rim with v mirrored, 22..42 bottom rim, then from 43 a
    // top/bottom pair per side column; 21 entries each so u runs from 1 to 0 across the seam.
    b.mTexCoords.push_back({0.5f, 0.5f});
    for (unsigned i = 0; i <= n; ++i)
    {
        const float a = static_cast<float>(i) * 18.0f * kDegree;
        b.mTexCoords.push_back({(std::cos(a) + 1.0f) / 2.0f, 0.5f - std::sin(a) / 2.0f});
    }
    for (unsigned i = 0; i <= n; ++i)
    {
        const float a = static_cast<float>(i) * 18.0f * kDegree;
        b.mTexCoords.push_back({(std::cos(a) + 1.0f) / 2.0f, (std::sin(a) + 1.0f) / 2.0f});
    }
    for (unsigned i = 0; i <= n; ++i)
    {
        const float u = 1.0f - static_cast<float>(i) / static_cast<float>(n);
        b.mTexCoords.push_back({u, 1.0f});
        b.mTexCoords.push_back({u, 0.0f});
    }

    // Position helpers wrap with i % n so slice 20 reuses the first position; coordinate helpers
    // do not wrap and reach the extra seam entry.
    auto A = [](unsigned i) { return 2 + i % n; };
    auto B = [](unsigned i) { return 22 + i % n; };
    auto C = [](unsigned i) { return 42 + i % n; };
    auto D = [](unsigned i) { return 62 + i % n; };
    auto topUV = [](unsigned i) { return 1 + i; };
    auto bottomUV = [](unsigned i) { return 22 + i; };
    auto sideTopUV = [](unsigned i) { return 43 + 2 * i; };
    auto sideBottomUV = [](unsigned i) { return 44 + 2 * i; };
    // The top fan winds counter-clockwise about +z and the bottom fan the other way, so cap
    // normals are +z and -z; both fans use centre coordinate 0.
    for (unsigned i = 0; i < n; ++i)
        b.AddFace(0, A(i), A(i + 1), 0, topUV(i), topUV(i + 1));
    for (unsigned i = 0; i < n; ++i)
        b.AddFace(1, B(i + 1), B(i), 0, bottomUV(i + 1), bottomUV(i));
    // Two triangles per side column: 20 + 20 + 40 triangles, 240 corners.
    for (unsigned i = 0; i < n; ++i)
    {
        b.AddFace(C(i), D(i), D(i + 1), sideTopUV(i), sideBottomUV(i), sideBottomUV(i + 1));
        b.AddFace(D(i + 1), C(i + 1), C(i), sideBottomUV(i + 1), sideTopUV(i + 1), sideTopUV(i));
    }
    b.Finish();
    return b;
}

MeshBuilder MeshBuilder::BuildCone()
{
    constexpr unsigned n = 20;
    constexpr unsigned rows = 40;
    MeshBuilder b;
    // Position 1 is the base centre at z = 0.5 and 2..21 the base rim; the side rows from 22
    // repeat the rim separately so the base keeps a flat normal.
    b.mPositions.push_back({0.0f, 0.0f, -0.5f});
    b.mPositions.push_back({0.0f, 0.0f, 0.5f});
    float angle = 0.0f;
    for (unsigned i = 0; i < n; ++i, angle += 0.31415927f)
        b.mPositions.push_back({0.5f * std::cos(angle), 0.5f * std::sin(angle), 0.5f});
    float radius = 0.5f;
    float z = 0.5f;
    // Row j has radius 0.5 - 0.0125j at z = 0.5 - 0.025j: row 0 matches the rim, row 39 has radius
    // 0.0125 at z = -0.475, and afterwards z has stepped to -0.5.
    for (unsigned j = 0; j < rows; ++j, radius -= 0.0125f, z -= 0.025f)
    {
        float a = 0.0f;
        for (unsigned i = 0; i < n; ++i, a += 0.31415927f)
            b.mPositions.push_back({radius * std::cos(a), radius * std::sin(a), z});
    }
    // The apex is stored once per slice, each copy used by one triangle, so each apex corner keeps
    // its own slice's face normal rather than one averaged point.
    for (unsigned i = 0; i < n; ++i)
        b.mPositions.push_back({0.0f, 0.0f, z});

    b.mTexCoords.push_back({0.5f, 0.5f});
    for (unsigned i = 0; i <= n; ++i)
    {
        const float a = static_cast<float>(i) * 18.0f * kDegree;
        b.mTexCoords.push_back({(std::cos(a) + 1.0f) / 2.0f, 0.5f - std::sin(a) / 2.0f});
    }
    // Side coordinates: 40 rows of 21 (u from 1 to 0 in steps of 0.05, v from 1 down by 0.025),
    // then 20 apex entries at v = 0 with u centred between columns.
    for (unsigned j = 0; j < rows; ++j)
        for (unsigned i = 0; i <= n; ++i)
            b.mTexCoords.push_back(
                {1.0f - 0.05f * static_cast<float>(i), 1.0f - 0.025f * static_cast<float>(j)});
    for (unsigned i = 0; i < n; ++i)
        b.mTexCoords.push_back({0.975f - 0.05f * static_cast<float>(i), 0.0f});

    auto base = [](unsigned i) { return 2 + i % n; };
    // ring wraps i and rowUV keeps the seam column; apex positions start at 822 and apex
    // coordinates at 862.
    auto ring = [](unsigned j, unsigned i) { return 22 + j * n + i % n; };
    auto rowUV = [](unsigned j, unsigned i) { return 22 + j * (n + 1) + i; };
    const unsigned apex = 22 + rows * n;
    const unsigned apexUV = 22 + rows * (n + 1);
    // The base fan around position 1 winds counter-clockwise about +z, so its normal points away
    // from the apex.
    for (unsigned i = 0; i < n; ++i)
        b.AddFace(1, base(i), base(i + 1), 0, 1 + i, 2 + i);
    // Rows 0..38 each join the next with two triangles per slice and the apex fan closes row 39:
    // 20 + 1560 + 20 triangles, 4800 corners.
    for (unsigned j = 0; j + 1 < rows; ++j)
        for (unsigned i = 0; i < n; ++i)
        {
            b.AddFace(ring(j, i), ring(j + 1, i), ring(j, i + 1), rowUV(j, i), rowUV(j + 1, i),
                      rowUV(j, i + 1));
            b.AddFace(ring(j + 1, i), ring(j + 1, i + 1), ring(j, i + 1), rowUV(j + 1, i),
                      rowUV(j + 1, i + 1), rowUV(j, i + 1));
        }
    for (unsigned i = 0; i < n; ++i)
        b.AddFace(apex + i, ring(rows - 1, i + 1), ring(rows - 1, i), apexUV + i, rowUV(rows - 1, i + 1),
                  rowUV(rows - 1, i));
    b.Finish();
    return b;
}

void MeshBuilder::ComputeNormals()
{
    // Each triangle adds its unit face normal to its three positions, so triangles count equally
    // whatever their area, and each sum is then normalised. A position with no triangle, or whose
    // contributions cancel, keeps a zero normal.
    mNormals.assign(mPositions.size(), glm::vec3(0.0f));
    for (const Face& f : mFaces)
    {
        const glm::vec3& p0 = mPositions[f[0]];
        const glm::vec3 n = glm::cross(mPositions[f[1]] - p0, mPositions[f[2]] - p0);
        const float length = glm::length(n);
        if (length <= 0.0f)
            continue; // a degenerate triangle has no direction to add
        for (int c = 0; c < 3; ++c)
            mNormals[f[c]] += n / length;
    }
    for (glm::vec3& n : mNormals)
    {
        const float length = glm::length(n);
        if (length > 0.0f)
            n /= length;
    }
}

void MeshBuilder::ComputeTangents()
{
    // Per face, solves the edges against their texture-coordinate differences: e1 = (1,0,0), e2 =
    // (0,1,0) with d1 = (1,0), d2 = (0,1) gives det 1, tangent (1,0,0) and bitangent (0,1,0). Sums
    // accumulate per position and are not normalised; every face's coordinate indices must be
    // valid.
    mTangents.assign(mPositions.size(), glm::vec3(0.0f));
    mBitangents.assign(mPositions.size(), glm::vec3(0.0f));
    for (const Face& f : mFaces)
    {
        const glm::vec3 e1 = mPositions[f[1]] - mPositions[f[0]];
        const glm::vec3 e2 = mPositions[f[2]] - mPositions[f[0]];
        const glm::vec2 d1 = mTexCoords[f[4]] - mTexCoords[f[3]];
        const glm::vec2 d2 = mTexCoords[f[5]] - mTexCoords[f[3]];
        const float det = d1.x * d2.y - d2.x * d1.y;
        if (det == 0.0f)
            continue; // texture coordinates without area give no frame
        const float r = 1.0f / det;
        const glm::vec3 t = r * (e1 * d2.y - e2 * d1.y);
        const glm::vec3 bt = r * (e2 * d1.x - e1 * d2.x);
        for (int c = 0; c < 3; ++c)
        {
            mTangents[f[c]] += t;
            mBitangents[f[c]] += bt;
        }
    }
}

void MeshBuilder::Expand(std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices) const
{
    // Outputs are cleared first and every corner becomes a new vertex, so the indices are just 0,
    // 1, 2, ... and no vertex is shared.
    vertices.clear();
    indices.clear();
    vertices.reserve(mFaces.size() * 3);
    indices.reserve(mFaces.size() * 3);
    for (const Face& f : mFaces)
        for (int c = 0; c < 3; ++c)
        {
            Vertex v;
            v.position = mPositions[f[c]];
            v.uv = mTexCoords[f[3 + c]];
            // An unfinished builder, such as an empty sphere, has empty derived lists and its
            // corners get zero vectors; otherwise the lists are indexed by position.
            v.normal = mNormals.empty() ? glm::vec3(0.0f) : mNormals[f[c]];
            v.tangent = mTangents.empty() ? glm::vec3(0.0f) : mTangents[f[c]];
            v.bitangent = mBitangents.empty() ? glm::vec3(0.0f) : mBitangents[f[c]];
            indices.push_back(static_cast<std::uint32_t>(vertices.size()));
            vertices.push_back(v);
        }
}

std::shared_ptr<Mesh> MeshBuilder::CreateMesh() const
{
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    Expand(vertices, indices);
    std::shared_ptr<Mesh> mesh = Memory::MakeShared<Mesh>();
    // Every shape fits the cube from -0.5 to 0.5, whose farthest corner has squared distance 0.75,
    // so 1 covers each of them.
    mesh->mSquaredRadius = 1.0f;
    // Upload binds the stored names directly, so they must exist first.
    mesh->GenerateObjects();
    mesh->Upload(vertices, indices, GL_STATIC_DRAW);
    return mesh;
}

} // namespace Gfx
