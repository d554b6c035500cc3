// The campaign's level ends in the game's own data: the minion level's floodgate takes its four
// collectibles and leads into the water level; level 4's protagonist is born from its seed, its end
// button drains the pool under the flying sun and its end pad leads into level 5; level 5's sun floodgate
// completes the campaign. Each runs without a warning. With four collectibles placed, a restart from the
// checkpoint replays the descent, and the ending sounds as the first one did.

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include "anim/AnimationCmp.h"
#include "app/Application.h"
#include "framework/TestingHook.h"
#include "gfx/RenderableCmp.h"
#include "physics/RigidBodyCmp.h"
#include "puzzles/CheckpointCmp.h"
#include "support/EngineHarness.h"
#include "support/GameLevelTest.h"
#include "support/MixCapture.h"
#include "support/ScriptedInput.h"
#include "support/ScriptedWalker.h"
#include "water/CinematicAstralMovementCmp.h"
#include "water/CinematicPlayerSeedCmp.h"
#include "water/MoonFloodgateCmp.h"
#include "world/Entity.h"

namespace
{
class LevelEndTest : public GameLevelTest
{
protected:
    void SetUp() override { StartGame(33); }

    void GoTo(const std::string& scene, const std::string& resource)
    {
        engine->DuringNextFrame([this, scene] { engine->app().setScene(scene); });
        ASSERT_TRUE(engine->RunUntil([&] { return SceneName() == resource; }, 60));
        engine->RunFrames(30); // the fade in
        MarkLog();
    }
    // Walks the protagonist over every named collectible.
    void Collect(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
        {
            const int before = Carried();
            Place(At(name) - glm::vec3(0.0f, 0.3f, 0.0f));
            ASSERT_TRUE(engine->RunUntil([&] { return Carried() == before + 1; }, 60)) << name;
        }
    }
    // Four presses of INTERACT in front of the gate, each once the gate waits again.
    void PlaceAtTheGate(const std::string& gateName)
    {
        std::shared_ptr<MoonFloodgateCmp> gate = Find(gateName)->getComponent<MoonFloodgateCmp>();
        Place(At(gateName) + glm::vec3(0.0f, 0.5f, 2.5f));
        engine->RunFrames(5);
        ScriptedWalker walker(*engine);
        ASSERT_TRUE(walker.PlaceInGate(*gate, 4, 300));
        EXPECT_EQ(Carried(), 0);
    }
};

TEST_F(LevelEndTest, TheMinionLevelsFloodgateTakesFourCollectiblesAndLeadsIntoTheWaterLevel)
{
    GoTo("Level1_Mid_Room.scene", "level1_mid_room");
    EXPECT_FALSE(engine->FindByName("level_exit")) << "the floodgate replaced the exit pad";
    Collect({"collectible_north_west", "collectible_north_east", "collectible_south_west",
             "collectible_south_east"});
    PlaceAtTheGate("moon_floodgate");
    ASSERT_TRUE(engine->RunUntil([&] { return SceneName() == "nexus_with_water"; }, 900));
    ExpectNoWarning();
}

TEST_F(LevelEndTest, Level4sSeedBirthDrainAndSunLeadIntoLevel5)
{
    GoTo("Level2_Phase1.scene", "level2_phase1");
    std::shared_ptr<CinematicPlayerSeedCmp> seed =
        Find("player_seed")->getComponent<CinematicPlayerSeedCmp>();
    ASSERT_TRUE(engine->RunUntil([&] { return seed->hasLanded(); }, 300));
    EXPECT_TRUE(Protagonist()->getChild("torso_box")->getComponent<RenderableCmp>()->isVisible());
    EXPECT_TRUE(Find("seed_explosion"));

    // Behind the end door: the drain button empties the pool and sends the sun on its flight.
    Place(At("drain_button") + glm::vec3(0.0f, 0.5f, 0.0f));
    std::shared_ptr<Entity> sunEntity = Find("flying_sun");
    const float sunStart = sunEntity->getTransform().getTranlation().y;
    std::shared_ptr<CinematicAstralMovementCmp> sun = sunEntity->getComponent<CinematicAstralMovementCmp>();
    ASSERT_TRUE(engine->RunUntil([&] { return sun->isStarted(); }, 60));
    std::shared_ptr<Entity> water = Find("water");
    ASSERT_TRUE(engine->RunUntil(
        [&] { return !water->getChild("water_renderable")->getComponent<RenderableCmp>()->isVisible(); },
        300));
    EXPECT_FLOAT_EQ(water->getTransform().getTranlation().y, -0.6f);
    EXPECT_GT(sunEntity->getTransform().getTranlation().y, sunStart + 10.0f) << "the sun is on its way up";
    Place(At("end_pad"));
    ASSERT_TRUE(engine->RunUntil([&] { return SceneName() == "water_test"; }, 200));
    ExpectNoWarning();
}

TEST_F(LevelEndTest, Level5sSunFloodgateCompletesTheCampaign)
{
    GoTo("water_test.scene", "water_test");
    Collect({"collectible_start", "collectible_north", "collectible_middle", "collectible_far"});
    PlaceAtTheGate("sun_floodgate");
    ASSERT_TRUE(engine->RunUntil([&] { return SceneName() == "mainmenu"; }, 900));
    ExpectNoWarning();
}

// The restart (F5) from a checkpoint taken with four collectibles placed replays the descent: the level
// music fades and the ending's music plays, heard in the mix by the drone each piece of music holds (half
// its root: "music_minion" 123.5 Hz, "music_water" 87.5 Hz; the moon's "music_nexus" 131 Hz, the sun's
// "music_menu" 110 Hz).
TEST_F(LevelEndTest, ARestartWithFourPlacedReplaysTheDescentAndItsMusic)
{
    struct Case
    {
        const char* scene;
        const char* resource;
        const char* gate;
        std::initializer_list<const char*> collectibles;
        double levelDrone;
        double endingDrone;
        float endingDelay; // seconds from the end of "Descend" to the ending's music
    };
    const Case cases[] = {
        {"Level1_Mid_Room.scene",
         "level1_mid_room",
         "moon_floodgate",
         {"collectible_north_west", "collectible_north_east", "collectible_south_west",
          "collectible_south_east"},
         123.5,
         131.0,
         0.0f},
        {"water_test.scene",
         "water_test",
         "sun_floodgate",
         {"collectible_start", "collectible_north", "collectible_middle", "collectible_far"},
         87.5,
         110.0,
         2.0f},
    };
    engine->MixAudioPerFrame();
    engine->setTestingHook(&TestingUpdate);
    const float step = 0.033f;
    for (const Case& level : cases)
    {
        SCOPED_TRACE(level.scene);
        GoTo(level.scene, level.resource);
        Collect(level.collectibles);
        PlaceAtTheGate(level.gate);
        std::shared_ptr<CheckpointCmp> checkpoint =
            Find("start_checkpoint")->getChild("checkpoint_collider")->getComponent<CheckpointCmp>();
        checkpoint->Update(6.0f); // past its cool-down
        checkpoint->TakeCheckpoint(Find("Dirozurad_feet"));
        checkpoint.reset();

        std::weak_ptr<Entity> oldGate = Find(level.gate);
        MixCapture mix;
        ScriptedInput::KeyDown(SDLK_F5);
        engine->RunFrames(1);
        ScriptedInput::KeyUp(SDLK_F5);
        ASSERT_TRUE(
            engine->RunUntil([&] { return oldGate.expired() && engine->FindByName(level.gate); }, 120));
        const std::size_t start = mix.Frames();
        std::shared_ptr<Entity> gate = Find(level.gate);
        std::shared_ptr<AnimationCmp> clips = gate->getComponent<AnimationCmp>();
        ASSERT_TRUE(clips->isCurrentAnimName("Descend")) << "the descent replays";
        EXPECT_EQ(gate->getComponent<MoonFloodgateCmp>()->getPlaced(), 4u);

        // From past the music's 2.5 s fade and past the start of the ending's music, a second of the mix.
        const float from = std::max(2.6f, clips->getCurrAnimDuration() + level.endingDelay + 0.2f);
        engine->RunFrames(static_cast<unsigned>(from / step));
        const std::size_t endingFrom = mix.Frames();
        engine->RunFrames(static_cast<unsigned>(std::ceil(1.0f / step)) + 1);
        const std::size_t second = static_cast<std::size_t>(mix.getRate());
        ASSERT_GE(mix.Frames(), endingFrom + second);
        ASSERT_EQ(SceneName(), level.resource) << "the level is not over yet";

        const double musicAtStart = mix.Tone(level.levelDrone, start, start + second);
        EXPECT_GT(musicAtStart, 0.005) << "the level's music plays as the restarted scene starts";
        EXPECT_LT(mix.Tone(level.levelDrone, endingFrom, endingFrom + second), 0.1 * musicAtStart)
            << "the level's music has faded";
        EXPECT_GT(mix.Tone(level.endingDrone, endingFrom, endingFrom + second), 0.3 * musicAtStart)
            << "the ending's music plays";
        EXPECT_LT(mix.Tone(level.endingDrone, start, start + second), 0.1 * musicAtStart)
            << "not before the descent ends";
    }
    engine->setTestingHook({});
}
} // namespace
