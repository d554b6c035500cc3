// The fourth demo level: the water level's exit leads into it, and a protagonist set down where a player
// walks crosses it: each platform waits at its shore until its rider stands on its pad or button, carries
// it over and stops there; the button riding the last platform also opens the end door; the end pad leads
// on to the last level. The chasm's floor kills.

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <SDL_keycode.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "anim/AnimationCmp.h"
#include "gfx/RenderableCmp.h"
#include "hazards/MovingPlatformCmp.h"
#include "hazards/TeleportCmp.h"
#include "puzzles/CheckpointCmp.h"
#include "puzzles/ReactiveButtonCmp.h"
#include "support/GameLevelTest.h"
#include "support/ScriptedWalker.h"
#include "water/CinematicPlayerSeedCmp.h"
#include "world/Entity.h"
#include "world/Transform3D.h"

namespace
{
class PlatformLevelTest : public GameLevelTest
{
protected:
    void SetUp() override { StartGame(33); }

    // Starts the platform level and runs until the seed has landed and the protagonist stands.
    void StartLevelAfterTheBirth()
    {
        engine->DuringNextFrame([this] { engine->app().setScene("Level2_Phase1.scene"); });
        ASSERT_TRUE(engine->RunUntil([this] { return SceneName() == "level2_phase1"; }, 60));
        std::shared_ptr<CinematicPlayerSeedCmp> seed =
            Find("player_seed")->getComponent<CinematicPlayerSeedCmp>();
        ASSERT_TRUE(engine->RunUntil([&] { return seed->hasLanded(); }, 600));
        seed.reset();
        engine->RunFrames(10);
    }
};

TEST_F(PlatformLevelTest, TheWaterLevelsExitLeadsIntoTheLevelAndItsPlatformsCarryTheProtagonistToTheEndPad)
{
    ChangeScene("Nexus_with_water.scene");
    Place(At("water_level_exit"));
    MarkLog();
    ASSERT_TRUE(engine->RunUntil([this] { return SceneName() == "level2_phase1"; }, 200));
    engine->RunFrames(10);

    // The chasm platform waits at the start shore; its pad sends it over to the island, where it stops.
    auto chasm = Find("chasm_platform")->getComponent<MovingPlatformCmp>();
    engine->RunFrames(60);
    EXPECT_FALSE(chasm->isActive());
    EXPECT_NEAR(At("chasm_platform").z, -6.0f, 0.01f);
    Place(At("chasm_platform") + glm::vec3(0.0f, 1.0f, 0.0f)); // on the pad at its centre
    ASSERT_TRUE(engine->RunUntil([&] { return chasm->getNode() == 2 && !chasm->isActive(); }, 300));
    EXPECT_NEAR(At("Dirozurad_feet").z, -14.0f, 1.0f) << "carried over the chasm";
    EXPECT_GT(At("Dirozurad_feet").y, 0.0f);
    engine->RunFrames(30);
    EXPECT_NEAR(At("chasm_platform").z, -14.0f, 0.01f) << "it waits at the island";

    // Standing on the pad drives the next platform over to the far shore, where it stops.
    auto padded = Find("pad_platform")->getComponent<MovingPlatformCmp>();
    Place(At("pad_platform") + glm::vec3(0.0f, 1.0f, 0.0f)); // on the pad at its centre
    ASSERT_TRUE(engine->RunUntil([&] { return padded->getNode() == 1 && !padded->isActive(); }, 300));
    EXPECT_NEAR(At("Dirozurad_feet").z, -38.0f, 1.0f);

    // The last platform waits at the shore with its button; stepping on the button opens the end door and
    // sends the platform, button and rider, over to the end shore, where it stops.
    auto last = Find("button_platform")->getComponent<MovingPlatformCmp>();
    EXPECT_FALSE(last->isActive());
    EXPECT_NEAR(At("button_platform").z, -58.0f, 0.01f);
    Place(At("ride_button") + glm::vec3(0.0f, 0.5f, 0.0f));
    ASSERT_TRUE(engine->RunUntil(
        [&] { return Find("ride_button")->getComponent<ReactiveButtonCmp>()->isActivated(); }, 60));
    ASSERT_TRUE(engine->RunUntil([&] { return last->getNode() == 1 && !last->isActive(); }, 300));
    EXPECT_NEAR(At("ride_button").z, At("button_platform").z, 0.05f)
        << "the button travels with its platform";
    EXPECT_NEAR(At("Dirozurad_feet").z, -62.0f, 1.0f);
    EXPECT_GT(At("Dirozurad_feet").y, 0.0f);
    Place(glm::vec3(0.0f, 0.5f, -66.0f));
    engine->RunFrames(30);
    Place(At("end_pad"));
    ASSERT_TRUE(engine->RunUntil([this] { return SceneName() == "water_test"; }, 400));
    ExpectNoWarning();
}
} // namespace

namespace
{
// Falls a player cannot climb out of end in a restart from the checkpoint: the chasm's floor, which reaches
// under the final door's floor and the south yard too, and the spear hall's trench kill; the trench's spear,
// which floats above its floor, lives on.
TEST_F(PlatformLevelTest, AFallIntoTheChasmOrTheTrenchEndsInARestartFromTheCheckpoint)
{
    struct Drop
    {
        const char* where;
        glm::vec3 at;
    };
    const Drop drops[] = {{"the chasm", {0.0f, 0.5f, -10.0f}},
                          {"the spear hall's trench", {20.6f, 0.5f, -57.0f}},
                          {"off the final door's floor", {9.0f, 0.5f, -108.0f}},
                          {"off the south yard", {-21.0f, 0.5f, -103.0f}}};
    for (const Drop& drop : drops)
    {
        SCOPED_TRACE(drop.where);
        // The birth takes its checkpoint where the protagonist stands when the seed lands: drop after it.
        ASSERT_NO_FATAL_FAILURE(StartLevelAfterTheBirth());
        std::weak_ptr<Entity> fallen = Find("Dirozurad_feet");
        Place(drop.at);
        engine->RunFrames(30);
        EXPECT_TRUE(engine->FindByName("spear_in_trench"));
        ASSERT_TRUE(
            engine->RunUntil([&] { return fallen.expired() && engine->FindByName("Dirozurad_feet"); }, 300))
            << "no restart";
        EXPECT_GT(At("Dirozurad_feet").z, 0.0f) << "back at the start checkpoint";
    }
}

// The run over the falling tiles to the far west collectible carries on well past it, more so at a slow
// frame with the keys late: the far west floor is railed on its three sides away from the tiles, so a run
// that goes on, straight or slanting and then sliding along the rail, ends on that floor instead of in the
// chasm, which would send the player back before the heavy block's push.
TEST_F(PlatformLevelTest, ARunOverTheFallingTilesThatGoesOnPastTheFarWestCollectibleStopsAtTheRails)
{
    struct Heading
    {
        const char* name;
        glm::vec3 beyond; // a point past the rails, headed for once over the tiles
    };
    const Heading headings[] = {{"straight on to the west", {-40.0f, 0.0f, -90.0f}},
                                {"slanting to the north, along the west rail", {-40.0f, 0.0f, -70.0f}},
                                {"slanting to the south, along the west rail", {-40.0f, 0.0f, -110.0f}}};
    for (const Heading& heading : headings)
    {
        SCOPED_TRACE(heading.name);
        ASSERT_NO_FATAL_FAILURE(StartLevelAfterTheBirth());
        Place(At("run_orb"));
        engine->RunFrames(10);
        Place({-18.5f, 0.5f, -90.0f});
        engine->RunFrames(3);
        ScriptedWalker walker(*engine);
        float lowest = walker.Position().y;
        // The run cannot reach its last point: it ends when its frames run out.
        (void)walker.Run("over the tiles and on", {{-27.5f, 0.0f, -90.0f}, heading.beyond}, 150,
                         [&]
                         {
                             lowest = std::min(lowest, walker.Position().y);
                             return false;
                         });
        const glm::vec3 at = walker.Position();
        EXPECT_GT(lowest, 0.3f) << "fell; stands at " << at.x << ", " << at.y << ", " << at.z;
        EXPECT_LT(at.x, -26.0f) << "not over the tiles";
    }
}
} // namespace

namespace
{
// The protagonist of a restart is the one of the level's start: whole (every part the birth showed is
// shown) and with its limbs in their rest pose, standing and walking, however the deaths and checkpoints
// came. A level checkpoint taken after the birth once made the seed forget it had landed: the birth
// button's restored press hid the protagonist again, and only power parts shown later were drawn, apart.
TEST_F(PlatformLevelTest, ARestartFromALaterCheckpointShowsTheWholeProtagonistInItsRestPose)
{
    struct Step
    {
        const char* checkpoint; // taken at `at`; empty: a death at `at`
        glm::vec3 at;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    };
    const glm::vec3 chasm(0.0f, 0.5f, -10.0f);
    const glm::vec3 southYard(-21.0f, 0.5f, -103.0f);
    const Case cases[] = {
        {"a death before the shore checkpoint and one after it",
         {{"", chasm}, {"shore_checkpoint", {5.0f, 0.5f, -46.0f}}, {"", chasm}}},
        {"two deaths after the west checkpoint",
         {{"west_checkpoint", {-16.0f, 0.5f, -85.0f}}, {"", southYard}, {"", southYard}}},
    };
    const char* const limbs[] = {"torso", "head", "arm_left", "arm_right", "leg_left", "leg_right"};
    // Which renderables under the protagonist are shown.
    const auto shown = [this]
    {
        std::map<std::string, bool> out;
        Protagonist()->ApplyToAllChilds(
            [&](const std::shared_ptr<Entity>& part)
            {
                if (std::shared_ptr<RenderableCmp> renderable = part->getComponent<RenderableCmp>())
                    out[part->getName().c_str()] = renderable->isVisible();
            });
        return out;
    };
    std::map<std::string, glm::vec3> rest;
    std::map<std::string, bool> born;
    // The protagonist as the birth left it, in its rest pose: the idle and walk clips only bob and swing.
    const auto expectWhole = [&](const std::string& when)
    {
        SCOPED_TRACE(when);
        EXPECT_EQ(shown(), born);
        for (const char* limb : limbs)
        {
            const Transform3D& local = Protagonist()->getChild(limb)->getTransform();
            EXPECT_NEAR(glm::distance(local.getTranlation(), rest[limb]), 0.0f, 0.1f) << limb;
            EXPECT_NEAR(glm::distance(local.getScale(), glm::vec3(1.0f)), 0.0f, 1e-4f) << limb;
            EXPECT_LT(glm::degrees(glm::angle(local.getOrientation())), 30.0f) << limb;
        }
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A visit of its own: leaving the level drops its checkpoints.
        if (SceneName() != "intro")
        {
            engine->DuringNextFrame([this] { engine->app().setScene("Intro.scene"); });
            ASSERT_TRUE(engine->RunUntil([this] { return SceneName() == "intro"; }, 60));
        }
        ASSERT_NO_FATAL_FAILURE(StartLevelAfterTheBirth());
        born = shown();
        ASSERT_TRUE(born["torso_box"]) << "the birth shows the protagonist";
        for (const char* limb : limbs)
            rest[limb] = Protagonist()->getChild(limb)->getTransform().getTranlation();

        int deaths = 0;
        for (const Step& step : c.steps)
        {
            if (*step.checkpoint)
            {
                std::shared_ptr<CheckpointCmp> checkpoint =
                    Find(step.checkpoint)->getChild("checkpoint_collider")->getComponent<CheckpointCmp>();
                ASSERT_TRUE(engine->RunUntil([&] { return !checkpoint->isCoolingDown(); }, 400));
                const std::string line = std::string("Checkpoint \"") + step.checkpoint + "\" taken.";
                const std::size_t mark = engine->LogSinceStart().size();
                Place(step.at);
                ASSERT_TRUE(engine->RunUntil(
                    [&] { return engine->LogSinceStart().find(line, mark) != std::string::npos; }, 30));
                continue;
            }
            std::weak_ptr<Entity> fallen = Protagonist();
            Place(step.at);
            ASSERT_TRUE(
                engine->RunUntil([&] { return fallen.expired() && engine->FindByName(scProtagonist); }, 300))
                << "no restart";
            engine->RunFrames(5);
            const std::string restart = "restart " + std::to_string(++deaths);
            EXPECT_TRUE(Find("player_seed")->getComponent<CinematicPlayerSeedCmp>()->hasLanded()) << restart;
            expectWhole(restart);
            Hold(SDLK_w);
            engine->RunFrames(15);
            EXPECT_TRUE(Protagonist()->getComponent<AnimationCmp>()->isCurrentAnimName("Walk")) << restart;
            expectWhole(restart + ", walking");
            Release(SDLK_w);
            engine->RunFrames(5);
        }
    }
}
} // namespace
