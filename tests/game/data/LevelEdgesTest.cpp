// The outer edges of the levels' floors that are no designed hazard hold the protagonist: walked into with
// the keys from just inside, at a slow frame, it stays on the floor (a rail stops it) instead of falling
// into the void below, where nothing would ever restart the level.

#include <algorithm>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "support/GameLevelTest.h"
#include "support/ScriptedWalker.h"

namespace
{
struct EdgeCase
{
    const char* name;
    const char* scene;
    glm::vec3 inside; // where the protagonist is set down
    glm::vec3 beyond; // a point past the edge that it walks for
};
void PrintTo(const EdgeCase& c, std::ostream* out)
{
    *out << c.name;
}

class LevelEdgesTest : public GameLevelTest, public ::testing::WithParamInterface<EdgeCase>
{
protected:
    void SetUp() override { StartLevel(GetParam().scene, ScriptedWalker::scStepMs, 20); }
};

TEST_P(LevelEdgesTest, WalkingIntoTheEdgeKeepsTheProtagonistOnTheFloor)
{
    const EdgeCase& c = GetParam();
    Place(c.inside);
    engine->RunFrames(3);
    ScriptedWalker walker(*engine);
    float lowest = walker.Position().y;
    // The walk cannot reach the point beyond: it ends when its frames run out.
    (void)walker.Walk("into the edge", {c.beyond}, 45,
                      [&]
                      {
                          lowest = std::min(lowest, walker.Position().y);
                          return false;
                      });
    const glm::vec3 at = walker.Position();
    EXPECT_GT(lowest, 0.3f) << "fell off the edge; stands at " << at.x << ", " << at.y << ", " << at.z;
}

// Level 1 and level 5 had their rails first; level 2's floor and level 3's shores are open to the void.
INSTANTIATE_TEST_SUITE_P(
    Levels, LevelEdgesTest,
    ::testing::Values(
        EdgeCase{"FirstLevelWest", "Nexus.scene", {-8.5f, 0.5f, 6.0f}, {-14.0f, 0.0f, 6.0f}},
        EdgeCase{"SecondLevelWest", "Level1_Mid_Room.scene", {-16.5f, 0.5f, 0.0f}, {-24.0f, 0.0f, 0.0f}},
        EdgeCase{"SecondLevelEast", "Level1_Mid_Room.scene", {16.5f, 0.5f, 0.0f}, {24.0f, 0.0f, 0.0f}},
        EdgeCase{"SecondLevelSouth", "Level1_Mid_Room.scene", {6.0f, 0.5f, 12.5f}, {6.0f, 0.0f, 20.0f}},
        EdgeCase{"SecondLevelBehindTheFloodgate",
                 "Level1_Mid_Room.scene",
                 {6.0f, 0.5f, -20.5f},
                 {6.0f, 0.0f, -28.0f}},
        EdgeCase{
            "ThirdLevelNearShoreSouth", "Nexus_with_water.scene", {6.0f, 0.5f, 14.5f}, {6.0f, 0.0f, 22.0f}},
        EdgeCase{
            "ThirdLevelNearShoreEast", "Nexus_with_water.scene", {12.5f, 0.5f, 8.0f}, {20.0f, 0.0f, 8.0f}},
        EdgeCase{"ThirdLevelFarShoreWest",
                 "Nexus_with_water.scene",
                 {-12.5f, 0.5f, -26.0f},
                 {-20.0f, 0.0f, -26.0f}},
        EdgeCase{
            "ThirdLevelFarShoreNorth", "Nexus_with_water.scene", {4.0f, 0.5f, -34.5f}, {4.0f, 0.0f, -42.0f}}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });
} // namespace
