// The fourth level played through with keys alone, at a slow software-rendered frame, segment by segment
// from checkpoint to checkpoint: born from the seed, held by the opening cut-scene, over the chasm on the
// pad platform, over the island onto the next pad platform to the far shore and its checkpoint, across on
// the platform that the ride button sends to the end shore, through the end door round the pool to the
// west checkpoint and its two orbs, the three collectibles of the traps (behind the heavy block, over the
// falling tiles, behind the wall the balls break), and through the final door to the end pad.

#include <memory>
#include <string>

#include <SDL_mouse.h>
#include <gtest/gtest.h>

#include "app/Application.h"
#include "cameras/ScriptableCameraControl.h"
#include "hazards/MovingPlatformCmp.h"
#include "support/GameLevelTest.h"
#include "support/ScriptedWalker.h"
#include "water/CinematicPlayerSeedCmp.h"
#include "world/Entity.h"

namespace
{
class Level4WalkthroughTest : public GameLevelTest
{
protected:
    void SetUp() override
    {
        StartGame(ScriptedWalker::scStepMs);
        if (IsSkipped())
            return;
        engine->DuringNextFrame([this] { engine->app().setScene("Level2_Phase1.scene"); });
        ASSERT_TRUE(engine->RunUntil([this] { return SceneName() == "level2_phase1"; }, 30));
    }
    std::shared_ptr<MovingPlatformCmp> Platform(const std::string& name) const
    {
        std::shared_ptr<Entity> entity = engine->FindByName(name);
        return entity ? entity->getComponent<MovingPlatformCmp>() : nullptr;
    }
    // The line is in the log since the game's first frame.
    bool Logged(const std::string& line) const { return LogSinceMark().find(line) != std::string::npos; }
    bool Taken(const std::string& checkpoint) const
    {
        return Logged("Checkpoint \"" + checkpoint + "\" taken.");
    }
    // The platform stands still at the node.
    bool RestsAt(const std::string& name, int node) const
    {
        std::shared_ptr<MovingPlatformCmp> platform = Platform(name);
        return platform && platform->getNode() == node && !platform->isActive();
    }
};

TEST_F(Level4WalkthroughTest, KeysAloneTakeTheProtagonistFromItsBirthAlongTheMainRoadToTheEndPad)
{
    ScriptedWalker walker(*engine);
    std::shared_ptr<CinematicPlayerSeedCmp> seed =
        engine->FindByName("player_seed")->getComponent<CinematicPlayerSeedCmp>();
    ASSERT_TRUE(walker.Wait(
        "the birth", [&] { return seed->hasLanded(); }, 200));

    // Onto the chasm platform's pad, which carries the protagonist over to the island.
    // The level's opening cut-scene holds the protagonist while the camera flies over the platforms.
    const auto cutScene = [this]
    { return engine->FindByName("camera")->getComponent<ScriptableCameraControl>()->isActive(); };
    ASSERT_TRUE(walker.Walk("into the opening cut-scene", {{0.0f, 0.0f, -2.0f}}, 200, cutScene));
    ASSERT_TRUE(walker.Wait(
        "the opening cut-scene", [&] { return !cutScene(); }, 400));
    ASSERT_TRUE(walker.Walk("to the chasm platform's pad", {{0.0f, 0.0f, -6.0f}}, 200,
                            [&] { return Platform("chasm_platform")->isActive(); }));
    ASSERT_TRUE(walker.Wait(
        "over the chasm", [&] { return RestsAt("chasm_platform", 2); }, 200));
    // Over the island onto the next platform's pad, to the far shore.
    ASSERT_TRUE(walker.Walk("over the island to the pad platform", {{0.0f, 0.0f, -30.0f}}, 300,
                            [&] { return Platform("pad_platform")->isActive(); }));
    ASSERT_TRUE(walker.Wait(
        "over to the far shore", [&] { return RestsAt("pad_platform", 1); }, 200));
    ASSERT_TRUE(walker.Walk("the shore's checkpoint", {{4.0f, 0.0f, -44.0f}, {5.0f, 0.0f, -46.0f}}, 200));
    // On the button riding the last platform: the end door opens, the platform carries over.
    ASSERT_TRUE(walker.Walk("onto the ride button", {{0.0f, 0.0f, -53.0f}, {0.0f, 0.0f, -58.0f}}, 200,
                            [&] { return Platform("button_platform")->isActive(); }));
    ASSERT_TRUE(walker.Wait(
        "over to the end shore", [&] { return RestsAt("button_platform", 1); }, 200));
    EXPECT_NEAR(walker.Position().z, -62.0f, 2.0f) << "carried to the end shore";

    // Through the end door, round the pool's west side (cutting the corner onto the west landing) to the
    // west checkpoint.
    ASSERT_TRUE(walker.Walk("through the end door", {{0.0f, 0.0f, -67.0f}, {0.0f, 0.0f, -73.0f}}, 150));
    ASSERT_TRUE(walker.Walk("round the pool to the west checkpoint",
                            {{-7.5f, 0.0f, -80.5f}, {-9.5f, 0.0f, -83.0f}, {-16.0f, 0.0f, -85.0f}}, 250,
                            [&] { return Taken("west_checkpoint"); }));
    ASSERT_TRUE(walker.Walk("the strong orb", {{-11.0f, 0.0f, -86.0f}}, 150,
                            [&] { return Logged("Power orb \"strong_orb\" gives power 2."); }));
    ASSERT_TRUE(walker.Walk("the run orb", {{-11.0f, 0.0f, -90.0f}}, 150,
                            [&] { return Logged("Power orb \"run_orb\" gives power 0."); }));

    // The traps' collectibles. The heavy block, pushed with the strong power, goes west along the narrow
    // corridor ahead of the protagonist, which picks up the collectible behind it.
    ASSERT_EQ(Carried(), 0);
    ASSERT_TRUE(walker.Walk("behind the heavy block",
                            {{-12.0f, 0.0f, -92.0f}, {-12.0f, 0.0f, -94.0f}, {-13.6f, 0.0f, -94.0f}}, 150, {},
                            ScriptedWalker::Pace::Walk, 0.15f));
    walker.HoldButton(SDL_BUTTON_LEFT);
    ASSERT_TRUE(walker.Walk("pushing the heavy block to the corridor's collectible", {{-22.0f, 0.0f, -94.0f}},
                            300, [&] { return Carried() == 1; }));
    walker.ReleaseButton(SDL_BUTTON_LEFT);
    // Over the falling tiles at a run to the far west collectible, and back before they give way.
    ASSERT_TRUE(walker.Walk("out of the corridor", {{-12.0f, 0.0f, -94.0f}, {-12.0f, 0.0f, -90.0f}}, 150));
    ASSERT_TRUE(walker.Run("over the tiles to the far west collectible",
                           {{-18.0f, 0.0f, -90.0f}, {-29.5f, 0.0f, -90.0f}}, 150,
                           [&] { return Carried() == 2; }));
    ASSERT_TRUE(walker.Run("back over the tiles", {{-27.0f, 0.0f, -90.0f}, {-17.0f, 0.0f, -90.0f}}, 150));
    // Round the corridor into the first of the yard's balls: the line goes off and breaks the dry wall.
    ASSERT_TRUE(walker.Walk(
        "into the yard's first ball",
        {{-12.0f, 0.0f, -92.0f}, {-12.0f, 0.0f, -97.0f}, {-17.2f, 0.0f, -97.5f}, {-17.2f, 0.0f, -100.5f}},
        150, [&] { return !engine->FindByName("yard_ball_0"); }));
    ASSERT_TRUE(walker.Wait(
        "the line of balls goes off", [&] { return !engine->FindByName("yard_ball_2"); }, 60));
    ASSERT_TRUE(walker.Walk("through the broken wall to the alcove's collectible",
                            {{-18.0f, 0.0f, -104.0f}, {-18.0f, 0.0f, -108.5f}}, 150,
                            [&] { return Carried() == 3; }));

    // Back round the yard to the final door, which takes the three collectibles and opens, and on to the
    // end pad: the last level starts.
    ASSERT_TRUE(walker.Walk(
        "to the final door",
        {{-18.0f, 0.0f, -103.0f}, {-10.0f, 0.0f, -97.0f}, {-5.0f, 0.0f, -96.5f}, {0.0f, 0.0f, -98.5f}}, 200,
        [&] { return Carried() == 0; }));
    ASSERT_TRUE(walker.Walk("through the final door to the end pad", {{0.0f, 0.0f, -106.0f}}, 200,
                            [&] { return SceneName() == "water_test"; }));
    seed.reset();
    engine->Stop();
    ExpectNoWarning();
}
} // namespace
