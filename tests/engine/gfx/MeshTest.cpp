// Meshes, the vertex layout and the primitive meshes built at graphics start-up.

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "gfx/MeshBuilder.h"
#include "gfx/ModelData.h"

#include "GfxResourceTest.h"

namespace
{

// Adds nothing to GfxResourceTest; the mesh tests use its Graphics(), Resources() and
// TakeGLError() helpers.
class MeshTest : public GfxResourceTest
{
};

// Three default vertices: the second is moved to x = 1 and the third to y = 1, so only positions
// differ from a default Gfx::Vertex.
std::vector<Gfx::Vertex> Triangle()
{
    std::vector<Gfx::Vertex> vertices(3);
    vertices[1].position = glm::vec3(1.0f, 0.0f, 0.0f);
    vertices[2].position = glm::vec3(0.0f, 1.0f, 0.0f);
    return vertices;
}

TEST_F(MeshTest, UploadSetsTheEightAttributesAndReplacesItsByteCount)
{
    Gfx::VideoMemoryUsage& memory = Graphics().getVideoMemoryUsage();
    // Read before creating the mesh because the start-up primitives are already counted under the
    // same kind; every later check compares against this baseline.
    const std::int64_t before = memory.get(Gfx::Mesh::scMemoryKind);
    Gfx::Mesh mesh;
    mesh.GenerateObjects();
    mesh.Upload(Triangle(), {0, 1, 2}, GL_STATIC_DRAW);
    EXPECT_EQ(mesh.mIndexCount, 3u);
    // Three vertices of 76 bytes plus three 4-byte indices: 228 + 12 = 240.
    EXPECT_EQ(mesh.mBytes, 3 * 76 + 3 * 4);

    // A second upload replaces the count instead of adding to it.
    std::vector<Gfx::Vertex> six = Triangle();
    six.insert(six.end(), 3, Gfx::Vertex());
    // Six vertices and six indices give 6 * 76 + 6 * 4 = 480. The memory total rises by exactly
    // 480 over the baseline, so the earlier 240 was released rather than added.
    mesh.Upload(six, {0, 1, 2, 3, 4, 5}, GL_STREAM_DRAW);
    EXPECT_EQ(mesh.mBytes, 6 * 76 + 6 * 4);
    EXPECT_EQ(memory.get(Gfx::Mesh::scMemoryKind), before + 6 * 76 + 6 * 4);

    // The layout, read back from the vertex array.
    const GLint sizes[8] = {3, 2, 3, 3, 3, 2, 2, 1};
    // Offsets are running sums of the float counts above times 4: 0, 12 (3 floats), 20 (2), 32,
    // 44, 56, 64, 72. The last attribute ends at 72 + 4 = 76, which equals the stride.
    const std::size_t offsets[8] = {0, 12, 20, 32, 44, 56, 64, 72};
    // The attribute queries read the state of the bound vertex array, so the mesh's VAO must be
    // bound first.
    glBindVertexArray(mesh.mVAO);
    for (GLuint location = 0; location < 8; ++location)
    {
        SCOPED_TRACE(location);
        GLint enabled = 0, size = 0, stride = 0, type = 0;
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
        void* offset = nullptr;
        // For a buffer-backed attribute the pointer query returns the byte offset, so it is cast
        // to an integer to compare with the table.
        glGetVertexAttribPointerv(location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
        EXPECT_EQ(enabled, GL_TRUE);
        EXPECT_EQ(size, sizes[location]);
        EXPECT_EQ(stride, 76);
        EXPECT_EQ(type, GL_FLOAT);
        EXPECT_EQ(reinterpret_cast<std::size_t>(offset), offsets[location]);
    }
    glBindVertexArray(0);

    // Empty upload: nothing to draw, nothing counted.
    mesh.Upload(nullptr, 0, nullptr, 0, GL_STATIC_DRAW);
    // A null, zero-length upload leaves both the index count and the byte count at zero.
    EXPECT_EQ(mesh.mIndexCount, 0u);
    EXPECT_EQ(mesh.mBytes, 0);
    // Data is uploaded again before Destroy, so the next checks show that Destroy releases counted
    // bytes and zeroes the VAO.
    mesh.Upload(Triangle(), {0, 1, 2}, GL_STATIC_DRAW);
    mesh.Destroy();
    EXPECT_EQ(memory.get(Gfx::Mesh::scMemoryKind), before);
    EXPECT_EQ(mesh.mVAO, 0u);
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(MeshTest, NinePrimitivesExistAsMeshesAndOneMeshModels)
{
    // Each case pairs a primitive's registered name with its index count: 36 is 12 triangles, 6 is
    // the quad's two triangles.
    struct Case
    {
        const char* name;
        std::uint32_t indices;
    } cases[] = {{"Box", 36},     {"Suelo", 36},         {"wall", 36},   {"Cube", 36},     {"Quad", 6},
                 {"Sphere", 672}, {"LowPolySphere", 24}, {"Cone", 4800}, {"Cylinder", 240}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ResourceWrapper<Gfx::Mesh> mesh(c.name, false);
        ASSERT_NE(mesh.get(), nullptr);
        EXPECT_EQ(mesh.get()->mIndexCount, c.indices);
        // Every primitive fits the unit cube, so its squared radius is exactly 1.
        EXPECT_EQ(mesh.get()->mSquaredRadius, 1.0f);
        EXPECT_NE(mesh.get()->mVAO, 0u);
        ResourceWrapper<Gfx::ModelData> model(c.name, false);
        ASSERT_NE(model.get(), nullptr);
        ASSERT_EQ(model.get()->mMeshes.size(), 1u);
        // The one-mesh model refers to the same mesh resource registered under the same name.
        EXPECT_EQ(model.get()->mMeshes[0], mesh);
        // Range is the square root of the squared range, and the square root of 1 is 1.
        EXPECT_EQ(model.get()->mRange, 1.0f);
        EXPECT_EQ(model.get()->mSquaredRange, 1.0f);
        EXPECT_EQ(model.get()->getName(), c.name);
    }
    // Each cube is a mesh of its own.
    EXPECT_NE(ResourceWrapper<Gfx::Mesh>("Box", false).get(),
              ResourceWrapper<Gfx::Mesh>("Cube", false).get());
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A plain TEST without a fixture; the builders are checked without the graphics set-up of
// GfxResourceTest.
TEST(MeshBuilderTest, ShapesHaveTheirCountsAndFitTheUnitCube)
{
    struct Case
    {
        const char* name;
        Gfx::MeshBuilder builder;
        // Texture coordinates are counted apart from positions: the cube has 36 positions but only
        // 4 texture coordinates.
        std::size_t positions, texCoords, triangles;
    } cases[] = {
        {"quad", Gfx::MeshBuilder::BuildQuad(), 4, 4, 2},
        {"cube", Gfx::MeshBuilder::BuildCube(), 36, 4, 12},
        {"sphere", Gfx::MeshBuilder::BuildSphere(16, 8), 114, 151, 224},
        {"low poly sphere", Gfx::MeshBuilder::BuildSphere(4, 2), 6, 13, 8},
        {"cylinder", Gfx::MeshBuilder::BuildCylinder(), 82, 85, 80},
        {"cone", Gfx::MeshBuilder::BuildCone(), 842, 882, 1600},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.builder.mPositions.size(), c.positions);
        EXPECT_EQ(c.builder.mTexCoords.size(), c.texCoords);
        EXPECT_EQ(c.builder.mFaces.size(), c.triangles);
        // Normals and tangents come one per position, not one per texture coordinate.
        EXPECT_EQ(c.builder.mNormals.size(), c.positions);
        EXPECT_EQ(c.builder.mTangents.size(), c.positions);
        // The unit cube is centred on the origin, so every coordinate must lie within 0.5,
        // allowing 1e-5 for rounding.
        for (const glm::vec3& p : c.builder.mPositions)
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_LE(std::fabs(p[axis]), 0.5f + 1e-5f);
        std::vector<Gfx::Vertex> vertices;
        std::vector<std::uint32_t> indices;
        // Expand unrolls the faces: three vertices per triangle, with indices 0, 1, 2, ... in
        // order and no shared vertices.
        c.builder.Expand(vertices, indices);
        ASSERT_EQ(vertices.size(), 3 * c.triangles);
        for (std::size_t i = 0; i < indices.size(); ++i)
            EXPECT_EQ(indices[i], i);
        for (const Gfx::Vertex& v : vertices)
        {
            // Tangents are only checked for NaN; normals must also have unit length within 1e-4.
            EXPECT_FALSE(std::isnan(v.normal.x) || std::isnan(v.tangent.x));
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        }
    }
}

TEST(MeshBuilderTest, CornersNormalsAndTextureCoordinatesWhereTheyBelong)
{
    // The quad: (0, 0) at (-0.5, -0.5), v growing with y, facing +z.
    const Gfx::MeshBuilder quad = Gfx::MeshBuilder::BuildQuad();
    // Position 1 is the bottom-left corner and carries texture coordinate (0, 0).
    EXPECT_EQ(quad.mPositions[1], glm::vec3(-0.5f, -0.5f, 0.0f));
    EXPECT_EQ(quad.mTexCoords[1], glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(quad.mNormals[0], glm::vec3(0.0f, 0.0f, 1.0f));

    // The cube: flat sides wound counter-clockwise from outside; (0, 0) at (-0.5, 0.5, 0.5) on +z.
    const Gfx::MeshBuilder cube = Gfx::MeshBuilder::BuildCube();
    std::vector<Gfx::Vertex> vertices;
    std::vector<std::uint32_t> indices;
    cube.Expand(vertices, indices);
    // The first expanded vertex is the top-left corner of the +z face.
    EXPECT_EQ(vertices[0].position, glm::vec3(-0.5f, 0.5f, 0.5f));
    EXPECT_EQ(vertices[0].uv, glm::vec2(0.0f, 0.0f));
    for (std::size_t t = 0; t < 12; ++t)
    {
        // The cube is centred on the origin, so a positive dot product between a face normal and
        // its triangle's centroid means the normal points outward.
        const glm::vec3 centre =
            (vertices[3 * t].position + vertices[3 * t + 1].position + vertices[3 * t + 2].position) / 3.0f;
        const glm::vec3 n = vertices[3 * t].normal;
        EXPECT_GT(glm::dot(n, centre), 0.0f) << "triangle " << t; // points outward
        // Flat shading: the second corner repeats the first corner's normal.
        EXPECT_EQ(vertices[3 * t + 1].normal, n);
    }

    // The sphere's poles end on the x axis; the low-poly one has six positions.
    const Gfx::MeshBuilder sphere = Gfx::MeshBuilder::BuildSphere(16, 8);
    // Positions 0 and 1 are the poles, at +0.5 and -0.5 on x.
    EXPECT_NEAR(glm::length(sphere.mPositions[0] - glm::vec3(0.5f, 0.0f, 0.0f)), 0.0f, 1e-6f);
    EXPECT_NEAR(glm::length(sphere.mPositions[1] - glm::vec3(-0.5f, 0.0f, 0.0f)), 0.0f, 1e-6f);

    // The cylinder's first cap position and first cap texture coordinate.
    const Gfx::MeshBuilder cylinder = Gfx::MeshBuilder::BuildCylinder();
    // Position 2 lies on the rim of the cap at z = 0.5.
    EXPECT_NEAR(glm::length(cylinder.mPositions[2] - glm::vec3(0.5f, 0.0f, 0.5f)), 0.0f, 1e-6f);
    EXPECT_NEAR(glm::length(cylinder.mTexCoords[1] - glm::vec2(1.0f, 0.5f)), 0.0f, 1e-6f);
    // The cap is flat: its centre's normal is the axis.
    EXPECT_NEAR(glm::length(cylinder.mNormals[0] - glm::vec3(0.0f, 0.0f, 1.0f)), 0.0f, 1e-5f);

    // The cone's apex copies sit at the tip.
    const Gfx::MeshBuilder cone = Gfx::MeshBuilder::BuildCone();
    // Index 841 is the last of the 842 positions counted for the cone, and it lies at z = -0.5.
    EXPECT_NEAR(cone.mPositions[841].z, -0.5f, 1e-4f);
}

} // namespace
