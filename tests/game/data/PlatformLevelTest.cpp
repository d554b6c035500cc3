// The fourth demo level: the water level's exit leads into it, and a protagonist set down where a player
// walks crosses it: the button starts the chasm platform, which carries it over; the pad drives the next
// platform to the far shore; the button riding the last platform opens the end door; the end pad leads on
// to the last level.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "hazards/MovingPlatformCmp.h"
#include "hazards/TeleportCmp.h"
#include "puzzles/ReactiveButtonCmp.h"
#include "support/GameLevelTest.h"
#include "world/Entity.h"

namespace
{
class PlatformLevelTest : public GameLevelTest
{
protected:
    void SetUp() override { StartGame(33); }
};

TEST_F(PlatformLevelTest, TheWaterLevelsExitLeadsIntoTheLevelAndItsPlatformsCarryTheProtagonistToTheEndPad)
{
    ChangeScene("Nexus_with_water.scene");
    Place(At("water_level_exit"));
    MarkLog();
    ASSERT_TRUE(engine->RunUntil([this] { return SceneName() == "level2_phase1"; }, 200));
    engine->RunFrames(10);

    // The button sets the chasm platform going; riding it from the start shore reaches the island.
    auto chasm = Find("chasm_platform")->getComponent<MovingPlatformCmp>();
    EXPECT_FALSE(chasm->isActive());
    Place(At("chasm_button") + glm::vec3(0.0f, 0.5f, 0.0f));
    ASSERT_TRUE(engine->RunUntil([&] { return chasm->isActive(); }, 60));
    Place(At("chasm_platform") + glm::vec3(0.0f, 1.0f, 0.0f));
    ASSERT_TRUE(engine->RunUntil([&] { return chasm->getNode() == 2 && !chasm->isMoving(); }, 300));
    EXPECT_NEAR(At("Dirozurad_feet").z, -14.0f, 1.0f) << "carried over the chasm";
    EXPECT_GT(At("Dirozurad_feet").y, 0.0f);

    // Standing on the pad drives the next platform over to the far shore, where it stops.
    auto padded = Find("pad_platform")->getComponent<MovingPlatformCmp>();
    Place(At("pad_platform") + glm::vec3(0.0f, 1.0f, 0.0f)); // on the pad at its centre
    ASSERT_TRUE(engine->RunUntil([&] { return padded->getNode() == 1 && !padded->isActive(); }, 300));
    EXPECT_NEAR(At("Dirozurad_feet").z, -38.0f, 1.0f);

    // The button rides its platform; stepping on it opens the end door.
    const float buttonZ = At("ride_button").z;
    engine->RunFrames(20);
    EXPECT_NE(At("ride_button").z, buttonZ) << "the button travels with its platform";
    EXPECT_NEAR(At("ride_button").z, At("button_platform").z, 0.05f);
    Place(At("ride_button") + glm::vec3(0.0f, 0.5f, 0.0f));
    ASSERT_TRUE(engine->RunUntil(
        [&] { return Find("ride_button")->getComponent<ReactiveButtonCmp>()->isActivated(); }, 60));

    // Riding on to the end shore, then onto the end pad behind the opened door.
    auto last = Find("button_platform")->getComponent<MovingPlatformCmp>();
    ASSERT_TRUE(engine->RunUntil([&] { return last->getNode() == 1 && !last->isMoving(); }, 300));
    EXPECT_NEAR(At("Dirozurad_feet").z, -62.0f, 1.0f);
    EXPECT_GT(At("Dirozurad_feet").y, 0.0f);
    Place(glm::vec3(0.0f, 0.5f, -66.0f));
    engine->RunFrames(30);
    Place(At("end_pad"));
    ASSERT_TRUE(engine->RunUntil([this] { return SceneName() == "water_test"; }, 400));
    ExpectNoWarning();
}
} // namespace
