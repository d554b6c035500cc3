// Light components without a window: what their documents and property overrides set, the range cube,
// the attenuation squares, and the frustum test of a sun without a range.

#include <cmath>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>
#include <json/reader.h>

#include "core/Memory.h"
#include "core/Property.h"
#include "gfx/Camera3D.h"
#include "gfx/Frustum.h"
#include "gfx/lighting/DirectionLightCmp.h"
#include "gfx/lighting/PointLightCmp.h"
#include "gfx/lighting/SpotLightCmp.h"

#include "support/EngineHarness.h"

namespace
{

// Turns a JSON literal into a Json::Value; the bool from parse is dropped, so every literal in
// these tests must be well formed to reach Load or LoadProperties as written.
Json::Value Parse(const char* text)
{
    Json::Value value;
    Json::Reader().parse(text, value);
    return value;
}

class LightCmpTest : public ::testing::Test
{
protected:
    // Every test starts the engine modules before it makes any component.
    void SetUp() override { EngineHarness::StartModules(); }
};

TEST_F(LightCmpTest, DocumentsSetTheKeysOfTheirClassOnly)
{
    auto point = Memory::MakeShared<PointLightCmp>();
    point->Load(Parse(R"({ "static": false, "shadows": { "front": false }, "layer_name": "World",
                           "diffuse_color": [1, 0, 0], "attenuation": { "max_distance": 4 } })"));
    EXPECT_FALSE(point->is_static);
    EXPECT_FALSE(point->shadows.front);
    // Only "front" is given inside "shadows", so enable_shadows keeps its default of true.
    EXPECT_TRUE(point->shadows.enable_shadows);
    EXPECT_EQ(point->getLayerName(), "World");
    EXPECT_EQ(point->diffuse_color, glm::vec3(1, 0, 0));
    // Attenuation keeps squares: max_distance 4 reads back as 4 x 4 = 16, and the absent
    // min_distance gives 0.
    EXPECT_FLOAT_EQ(point->attenuation.getMaxDistanceSq(), 16.0f);
    EXPECT_FLOAT_EQ(point->attenuation.getMinDistanceSq(), 0.0f);

    auto spot = Memory::MakeShared<SpotLightCmp>();
    spot->Load(
        Parse(R"({ "static": false, "inner_angle": 10, "outer_angle": 20, "direction": [0, -1, 0] })"));
    // The document says "static": false, yet the spot light keeps true because its Load does not
    // read that key.
    EXPECT_TRUE(spot->is_static) << "spot lights read no \"static\"";
    EXPECT_FLOAT_EQ(spot->inner_angle, 10.0f);
    EXPECT_FLOAT_EQ(spot->outer_angle, 20.0f);

    auto sun = Memory::MakeShared<DirectionLightCmp>();
    sun->Load(Parse(
        R"({ "attenuation": { "max_distance": 9 }, "cascaded_shadow": false, "direction": [1, 0, 0] })"));
    // The sun's Load skips "attenuation" and "layer_name", so max_distance 9 is ignored and the
    // range stays 0.
    EXPECT_FLOAT_EQ(sun->attenuation.getMaxDistance(), 0.0f) << "suns read no attenuation";
    EXPECT_FALSE(sun->Cascaded);
    EXPECT_EQ(sun->Direction, glm::vec3(1, 0, 0));
    EXPECT_EQ(sun->getLayerName(), "");
}

TEST_F(LightCmpTest, SettersAndOverridesKeepTheSquaresInStep)
{
    auto sun = Memory::MakeShared<DirectionLightCmp>();
    // Overrides nest by class: "class DirectionLightCmp" holds ViewWidth and wraps "class
    // LightCmp" for the base fields, so 30 and 3 become the squares 900 and 9.
    Property::LoadProperties(*sun, Parse(R"({ "class DirectionLightCmp": { "ViewWidth": 12,
        "class LightCmp": { "diffuse_intensity": 2, "attenuation": { "max_distance": 30, "min_distance": 3 } } } })"),
                             false);
    EXPECT_FLOAT_EQ(sun->ViewWidth, 12.0f);
    EXPECT_FLOAT_EQ(sun->diffuse_intensity, 2.0f);
    EXPECT_FLOAT_EQ(sun->attenuation.getMaxDistanceSq(), 900.0f);
    EXPECT_FLOAT_EQ(sun->attenuation.getMinDistanceSq(), 9.0f);
    sun->attenuation.setMaxDistance(5.0f);
    EXPECT_FLOAT_EQ(sun->attenuation.getMaxDistanceSq(), 25.0f);
    // Load recomputes both squares even with one key.
    sun->attenuation.min_distance_sq = -1.0f;
    // min_distance_sq is set to -1 first, so a 9 afterwards shows that Load rebuilt it from the
    // stored min_distance 3, while max 2 gives 4.
    sun->attenuation.Load(Parse(R"({ "max_distance": 2 })"));
    EXPECT_FLOAT_EQ(sun->attenuation.getMinDistanceSq(), 9.0f);
    EXPECT_FLOAT_EQ(sun->attenuation.getMaxDistanceSq(), 4.0f);
}

TEST_F(LightCmpTest, ALightWithoutOwnerHasAZeroRangeCube)
{
    auto point = Memory::MakeShared<PointLightCmp>();
    point->attenuation.setMaxDistance(3.0f);
    // With no owner there is no position or scale, so all eight corners sit at the origin even
    // with range 3.
    EXPECT_EQ(point->getRangeCube(), std::vector<glm::vec3>(8, glm::vec3(0.0f)));
    const auto clone = std::static_pointer_cast<PointLightCmp>(point->Clone());
    EXPECT_FLOAT_EQ(clone->attenuation.getMaxDistance(), 3.0f);
}

TEST_F(LightCmpTest, ASunWithoutRangeIsNeverOutsideTheFrustum)
{
    // A camera at the origin looking down -Z; the lights sit at the origin too (they have no owner), so
    // their range cubes lie behind the near plane.
    auto camera = Memory::MakeShared<Camera3D>();
    camera->setFOV(90.0f);
    camera->setNearAndFarPlanes(1.0f, 100.0f);
    // A 200 x 100 viewport gives an aspect ratio of 2 for the frustum.
    camera->getViewport() = Viewport(0, 0, 200, 100);
    camera->setTargetPos(glm::vec3(0.0f, 0.0f, -1.0f));
    const Frustum& frustum = camera->UpdateFrustum();

    auto sun = Memory::MakeShared<DirectionLightCmp>();
    // With range 0 the frustum test is skipped, although the origin lies behind the near plane at
    // distance 1.
    EXPECT_FALSE(sun->CheckOutsideFrustum(frustum)) << "range 0: never culled";
    sun->attenuation.setMaxDistance(0.5f);
    // The 0.5 cube spans z from -0.5 to 0.5, wholly in front of the near plane at z = -1, so it is
    // culled.
    EXPECT_TRUE(sun->CheckOutsideFrustum(frustum)) << "with a range it is culled like any light";
    auto spot = Memory::MakeShared<SpotLightCmp>();
    spot->attenuation.setMaxDistance(0.5f);
    EXPECT_TRUE(spot->CheckOutsideFrustum(frustum));
}

} // namespace
