// The fourth level played through with keys alone, at a slow software-rendered frame, segment by segment
// from checkpoint to checkpoint: born from the seed, held by the opening cut-scene, over the chasm on the
// pad platform, over the island onto the next pad platform to the far shore and its checkpoint, and
// across on the platform that the ride button sends to the end shore.

#include <memory>
#include <string>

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
    // The platform stands still at the node.
    bool RestsAt(const std::string& name, int node) const
    {
        std::shared_ptr<MovingPlatformCmp> platform = Platform(name);
        return platform && platform->getNode() == node && !platform->isActive();
    }
};

TEST_F(Level4WalkthroughTest, KeysAloneTakeTheProtagonistFromItsBirthOverThePlatformsToTheEndShore)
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
}
} // namespace
