// The liquid surface without a window: its grid, the wave heights, normals and tangents after an update,
// the distortion scroll (none along a zero direction), the spin, the tile placement, the property
// overrides and the clone.

#include <cmath>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <json/reader.h>

#include "core/Memory.h"
#include "core/Property.h"
#include "gfx/lighting/LiquidLogicCmp.h"
#include "world/Entity.h"
#include "world/GameLogicSystem.h"

#include "support/EngineHarness.h"

namespace
{

Json::Value Parse(const char* text)
{
    Json::Value value;
    Json::Reader().parse(text, value);
    return value;
}

// The wave height of a grid vertex at a time, as the surface computes it.
float WaveHeight(const glm::vec2& uv, float time, float difference, float bumpiness)
{
    const float b = ((uv.x + 1.0f) / (uv.y + 1.0f)) * 0.5f * difference + time;
    float h = std::sin(2.2f * b + 5.52f);
    h += std::sin(b);
    h += std::sin(2.9f * b + 0.93f);
    h += std::sin(4.6f * b + 8.94f);
    return h * 0.01f * bumpiness;
}

class LiquidLogicCmpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EngineHarness::StartModules();
        GameLogicSystem::InitializeInstance();
    }

    // A surface on an entity of its own, initialised.
    std::shared_ptr<LiquidLogicCmp> MakeSurface(const Transform3D& transform = Transform3D())
    {
        mOwner = Memory::MakeShared<Entity>();
        mOwner->setName("pool");
        mOwner->setTransform(transform);
        auto liquid = Memory::MakeShared<LiquidLogicCmp>();
        mOwner->AddComponent(liquid);
        return liquid;
    }
    void TearDown() override
    {
        if (mOwner)
            for (const auto& component : mOwner->getComponents())
                component->Unregister();
        mOwner.reset();
        GameLogicSystem::ShutdownInstance();
    }

    std::shared_ptr<Entity> mOwner;
};

TEST_F(LiquidLogicCmpTest, DefaultGridIsFlatUntilTheFirstUpdate)
{
    auto liquid = MakeSurface();
    const auto& vertices = liquid->getVertices();
    const auto& indices = liquid->getIndices();
    ASSERT_EQ(vertices.size(), 961u);
    ASSERT_EQ(indices.size(), 5400u);
    for (const Gfx::Vertex& v : vertices)
        ASSERT_EQ(v.position.y, 0.0f);
    // Row i, column j at i * 31 + j, spanning -0.5 .. 0.5.
    EXPECT_EQ(vertices[0].position, glm::vec3(-0.5f, 0.0f, -0.5f));
    EXPECT_NEAR(vertices[30].position.x, 0.5f, 1e-6f);
    EXPECT_NEAR(vertices[31].position.z, -0.5f + 1.0f / 30.0f, 1e-6f);
    EXPECT_NEAR(vertices[960].uv.x, 1.0f, 1e-6f);
    EXPECT_NEAR(vertices[960].uv.y, 1.0f, 1e-6f);
    // The first cell: a b c, c b d.
    const std::vector<std::uint32_t> first(indices.begin(), indices.begin() + 6);
    EXPECT_EQ(first, (std::vector<std::uint32_t>{0, 1, 31, 31, 1, 32}));
    EXPECT_EQ(indices[5399], 960u);
}

TEST_F(LiquidLogicCmpTest, OneUpdateRaisesTheWavesAndRebuildsNormalsAndTangents)
{
    auto liquid = MakeSurface();
    liquid->Update(0.5f);
    const auto& vertices = liquid->getVertices();
    // The first update uses time 0; the time then grows by wave_speed x dt.
    for (unsigned index : {0u, 17u, 480u, 960u})
        EXPECT_NEAR(vertices[index].position.y, WaveHeight(vertices[index].uv, 0.0f, 10.0f, 0.3f), 1e-6f)
            << "vertex " << index;
    EXPECT_FLOAT_EQ(liquid->getTime(), 0.25f);
    liquid->Update(0.5f);
    EXPECT_NEAR(vertices[480].position.y, WaveHeight(vertices[480].uv, 0.25f, 10.0f, 0.3f), 1e-6f);

    // An inner vertex sums the unit normals of its six triangles, not normalised: about (0, -6, 0) on a
    // gentle surface (the grid's triangles a b c wind clockwise seen from above; the water program faces
    // the normal towards the eye).
    const Gfx::Vertex& inner = vertices[15 * 31 + 15];
    EXPECT_NEAR(glm::length(inner.normal), 6.0f, 0.05f);
    EXPECT_LT(inner.normal.y, -5.9f);
    // The tangent follows u (+x), the bitangent v (+z), both unit length.
    EXPECT_NEAR(glm::length(inner.tangent), 1.0f, 1e-5f);
    EXPECT_GT(inner.tangent.x, 0.99f);
    EXPECT_GT(inner.bitangent.z, 0.99f);
    // A corner belongs to one triangle only.
    EXPECT_NEAR(glm::length(vertices[0].normal), 1.0f, 1e-5f);
}

TEST_F(LiquidLogicCmpTest, FlatSurfaceStillRebuildsItsNormals)
{
    auto liquid = MakeSurface();
    liquid->wave_bumpiness = 0.0f;
    liquid->Update(0.1f);
    for (const Gfx::Vertex& v : liquid->getVertices())
        ASSERT_EQ(v.position.y, 0.0f);
    EXPECT_NEAR(liquid->getVertices()[15 * 31 + 15].normal.y, -6.0f, 1e-4f);
}

TEST_F(LiquidLogicCmpTest, DistortionScrollsAlongItsDirectionAndNotAlongZero)
{
    auto liquid = MakeSurface();
    liquid->distortion_direction_1 = glm::vec2(3.0f, 4.0f);
    liquid->distortion_speed_1 = 2.0f;
    liquid->distortion_direction_2 = glm::vec2(0.0f);
    liquid->Update(1.0f);
    // normalize(3, 4) x (2 x 1 x 0.25)
    EXPECT_NEAR(liquid->getWaveOffset1().x, 0.3f, 1e-6f);
    EXPECT_NEAR(liquid->getWaveOffset1().y, 0.4f, 1e-6f);
    EXPECT_EQ(liquid->getWaveOffset2(), glm::vec2(0.0f)) << "a zero direction does not scroll (nor NaN)";
}

TEST_F(LiquidLogicCmpTest, SpinTurnsTheOwnerAboutItsOwnUpAxis)
{
    Transform3D tilted;
    tilted.setOrientation(glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0)));
    auto liquid = MakeSurface(tilted);
    liquid->wave_rotation_speed = 90.0f;
    const glm::vec3 upBefore = mOwner->getTransform().getOrientation() * glm::vec3(0, 1, 0);
    liquid->Update(1.0f);
    const glm::quat after = mOwner->getTransform().getOrientation();
    const glm::vec3 upAfter = after * glm::vec3(0, 1, 0);
    EXPECT_NEAR(glm::length(upAfter - upBefore), 0.0f, 1e-5f) << "the up axis is the rotation axis";
    const glm::vec3 forwardBefore = tilted.getOrientation() * glm::vec3(0, 0, 1);
    const glm::vec3 forwardAfter = after * glm::vec3(0, 0, 1);
    EXPECT_NEAR(glm::degrees(std::acos(glm::clamp(glm::dot(forwardBefore, forwardAfter), -1.0f, 1.0f))),
                90.0f, 0.01f);

    liquid->wave_rotation_speed = 0.0f;
    liquid->Update(1.0f);
    const glm::quat still = mOwner->getTransform().getOrientation();
    EXPECT_NEAR(std::fabs(glm::dot(still, after)), 1.0f, 1e-6f) << "speed 0 leaves the rotation";
}

TEST_F(LiquidLogicCmpTest, TilesSplitTheWorldScaleAroundTheWorldPosition)
{
    Transform3D transform;
    transform.getTranlation() = glm::vec3(10.0f, 2.0f, -4.0f);
    transform.getScale() = glm::vec3(6.0f, 1.0f, 9.0f);
    auto liquid = MakeSurface(transform);
    liquid->tiles = glm::ivec2(2, 3);
    const std::vector<glm::mat4> tiles = liquid->ComputeTileMatrices(glm::mat4(1.0f));
    ASSERT_EQ(tiles.size(), 6u);
    // x-major: (8.5, -7), (8.5, -4), (8.5, -1), (11.5, -7), (11.5, -4), (11.5, -1), each 3 x 1 x 3.
    const float xs[] = {8.5f, 8.5f, 8.5f, 11.5f, 11.5f, 11.5f};
    const float zs[] = {-7.0f, -4.0f, -1.0f, -7.0f, -4.0f, -1.0f};
    for (std::size_t i = 0; i < tiles.size(); ++i)
    {
        EXPECT_NEAR(tiles[i][3].x, xs[i], 1e-5f) << "tile " << i;
        EXPECT_NEAR(tiles[i][3].y, 2.0f, 1e-5f) << "tile " << i;
        EXPECT_NEAR(tiles[i][3].z, zs[i], 1e-5f) << "tile " << i;
        EXPECT_NEAR(glm::length(glm::vec3(tiles[i][0])), 3.0f, 1e-5f);
        EXPECT_NEAR(glm::length(glm::vec3(tiles[i][2])), 3.0f, 1e-5f);
    }
    // The view matrix is applied to every tile.
    const glm::mat4 view = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, -20));
    EXPECT_NEAR(liquid->ComputeTileMatrices(view)[0][3].z, -27.0f, 1e-5f);
}

// The water program holds 150 tile matrices: more tiles shrink both counts by one factor, and the tiles
// still cover the whole scale.
TEST_F(LiquidLogicCmpTest, TileCountsBeyondTheProgramsArrayAreClamped)
{
    const struct
    {
        glm::ivec2 tiles, drawn;
    } cases[] = {
        {{10, 15}, {10, 15}}, {{20, 20}, {12, 12}}, {{1, 1000}, {1, 150}},
        {{151, 1}, {150, 1}}, {{0, 5}, {0, 0}},     {{2147483647, 2147483647}, {12, 12}},
    };
    Transform3D transform;
    transform.getScale() = glm::vec3(6.0f, 1.0f, 9.0f);
    auto liquid = MakeSurface(transform);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.tiles.x << " x " << c.tiles.y);
        liquid->tiles = c.tiles;
        EXPECT_EQ(liquid->getDrawnTiles(), c.drawn);
        const std::vector<glm::mat4> tiles = liquid->ComputeTileMatrices(glm::mat4(1.0f));
        ASSERT_EQ(tiles.size(), std::size_t(c.drawn.x) * std::size_t(c.drawn.y));
        if (tiles.empty())
            continue;
        // The first tile starts at the surface's corner.
        EXPECT_NEAR(tiles[0][3].x, -3.0f + 3.0f / float(c.drawn.x), 1e-5f);
        EXPECT_NEAR(tiles[0][3].z, -4.5f + 4.5f / float(c.drawn.y), 1e-5f);
    }
}

TEST_F(LiquidLogicCmpTest, ValuesComeFromOverridesOnlyAndCloneKeepsTheWaves)
{
    auto liquid = MakeSurface();
    liquid->Load(Parse(R"({ "wave_speed": 9, "Component": { "active": false } })"));
    EXPECT_FLOAT_EQ(liquid->wave_speed, 0.5f) << "the component's own document sets nothing";
    Property::LoadProperties(*liquid, Parse(R"({ "class LiquidLogicCmp": { "wave_speed": 2, "tiles": [2, 3],
        "liquid_color_0": [0.1, 0.2, 0.6], "distortion_direction_2": [0, 1], "density": 0.5 } })"),
                             false);
    EXPECT_FLOAT_EQ(liquid->wave_speed, 2.0f);
    EXPECT_EQ(liquid->tiles, glm::ivec2(2, 3));
    EXPECT_EQ(liquid->liquid_color_0, glm::vec3(0.1f, 0.2f, 0.6f));
    EXPECT_EQ(liquid->distortion_direction_2, glm::vec2(0.0f, 1.0f));
    EXPECT_FLOAT_EQ(liquid->density, 0.5f);

    liquid->Update(0.5f);
    auto clone = std::static_pointer_cast<LiquidLogicCmp>(liquid->Clone());
    EXPECT_FLOAT_EQ(clone->getTime(), liquid->getTime());
    EXPECT_EQ(clone->getWaveOffset2(), liquid->getWaveOffset2());
    ASSERT_EQ(clone->getVertices().size(), 961u);
    EXPECT_EQ(clone->getVertices()[480].position, liquid->getVertices()[480].position);
    EXPECT_EQ(clone->getMesh().getVAO(), 0u) << "the clone makes its own GL objects";
    EXPECT_EQ(clone->tiles, glm::ivec2(2, 3));
}

} // namespace
