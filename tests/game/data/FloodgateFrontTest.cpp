// The floodgates of levels 2 and 5 take a collectible from a player who clicks standing anywhere right in
// front of them: the protagonist, carrying four, walks by keys from inside the gate's yard to four spots
// within a body length of the gate's front (the middle, both sides and close up) and clicks as a person
// does (the button held for a few frames) at each, at the walkthroughs' frame step and at 1/10 s.

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "puzzles/CollectibleContainerCmp.h"
#include "support/GameLevelTest.h"
#include "support/ScriptedWalker.h"
#include "water/MoonFloodgateCmp.h"
#include "world/Entity.h"

namespace
{
struct GateFront
{
    const char* name;
    const char* scene;
    const char* gate;
    std::uint32_t stepMs;
    // Where the protagonist is set down, in the gate's yard, and the spots it clicks from, in turn.
    glm::vec3 start;
    std::vector<glm::vec3> spots;
};

// The case's name stands for it in the test's listing.
void PrintTo(const GateFront& front, std::ostream* out)
{
    *out << front.name;
}

class FloodgateFrontTest : public GameLevelTest, public ::testing::WithParamInterface<GateFront>
{
};

// Level 2's moon floodgate stands at z -19 facing south (its base reaches z -18); level 5's sun floodgate at
// z 2 facing north (its base reaches z 3).
const std::vector<glm::vec3> MOON_SPOTS = {
    {0.0f, 0.0f, -16.3f}, {-1.8f, 0.0f, -16.6f}, {1.8f, 0.0f, -16.3f}, {0.0f, 0.0f, -17.3f}};
const std::vector<glm::vec3> SUN_SPOTS = {
    {49.5f, 0.0f, 4.7f}, {47.7f, 0.0f, 4.4f}, {51.3f, 0.0f, 4.7f}, {49.5f, 0.0f, 3.7f}};
} // namespace

TEST_P(FloodgateFrontTest, AClickFromAnySpotInFrontOfTheGatePlacesACollectible)
{
    const GateFront& front = GetParam();
    StartLevel(front.scene, front.stepMs, 3);
    if (IsSkipped())
        return;
    engine->RunFrames(15); // the fade in
    Place(front.start);
    std::shared_ptr<Entity> body = Protagonist()->getChildByTag("Player");
    ASSERT_TRUE(body);
    body->getComponent<CollectibleContainerCmp>()->count = MoonFloodgateCmp::MAX_COLLECTIBLES;
    std::shared_ptr<MoonFloodgateCmp> gate = Find(front.gate)->getComponent<MoonFloodgateCmp>();
    ASSERT_TRUE(gate);

    ScriptedWalker walker(*engine);
    unsigned placed = 0;
    for (const glm::vec3& spot : front.spots)
    {
        const std::string where = "(" + std::to_string(spot.x) + ", " + std::to_string(spot.z) + ")";
        ASSERT_TRUE(walker.Walk("to " + where, {spot}, 150, {}, ScriptedWalker::Pace::Walk, 0.15f));
        ASSERT_TRUE(walker.Wait(
            "the gate waits", [&] { return gate->canInteract(); }, 150));
        engine->RunFrames(3);
        walker.HoldButton(1);
        engine->RunFrames(3);
        walker.ReleaseButton(1);
        ++placed;
        EXPECT_TRUE(walker.Wait(
            "a collectible placed from " + where, [&] { return gate->getPlaced() == placed; }, 30))
            << "the protagonist stands at " << walker.Position();
        placed = gate->getPlaced();
    }
    EXPECT_EQ(placed, MoonFloodgateCmp::MAX_COLLECTIBLES);
}

INSTANTIATE_TEST_SUITE_P(
    Gates, FloodgateFrontTest,
    ::testing::Values(
        GateFront{"MoonAt67ms",
                  "Level1_Mid_Room.scene",
                  "moon_floodgate",
                  ScriptedWalker::scStepMs,
                  {0.0f, 0.5f, -15.0f},
                  MOON_SPOTS},
        GateFront{
            "MoonAt100ms", "Level1_Mid_Room.scene", "moon_floodgate", 100, {0.0f, 0.5f, -15.0f}, MOON_SPOTS},
        GateFront{"SunAt67ms",
                  "water_test.scene",
                  "sun_floodgate",
                  ScriptedWalker::scStepMs,
                  {49.5f, 0.5f, 7.0f},
                  SUN_SPOTS},
        GateFront{"SunAt100ms", "water_test.scene", "sun_floodgate", 100, {49.5f, 0.5f, 7.0f}, SUN_SPOTS}),
    [](const ::testing::TestParamInfo<GateFront>& info) { return std::string(info.param.name); });
