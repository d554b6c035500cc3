// The campaign's level ends in the game's own data: the minion level's floodgate takes its four
// collectibles and leads into the water level; level 4's protagonist is born from its seed, its end
// button drains the pool under the flying sun and its end pad leads into level 5; level 5's sun floodgate
// completes the campaign. Each runs without a warning.

#include <memory>
#include <string>

#include <SDL_keycode.h>
#include <SDL_mouse.h>
#include <gtest/gtest.h>

#include "app/Application.h"
#include "gfx/RenderableCmp.h"
#include "puzzles/CollectibleContainerCmp.h"
#include "support/GameLevelTest.h"
#include "support/ScriptedInput.h"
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
    int Carried() const
    {
        return Protagonist()->getChildByTag("Player")->getComponent<CollectibleContainerCmp>()->count;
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
        for (unsigned n = 1; n <= 4; ++n)
        {
            ScriptedInput::MouseButtonDown(SDL_BUTTON_LEFT); // INTERACT
            engine->RunFrames(1);
            ScriptedInput::MouseButtonUp(SDL_BUTTON_LEFT);
            ASSERT_TRUE(engine->RunUntil(
                [&] { return gate->getPlaced() == n && (n == 4 || gate->canInteract()); }, 300))
                << n;
        }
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
} // namespace
