// One-shot sounds: a wailer lives exactly as long as its voice, also while the game is paused, and goes at
// once when it has nothing to play; "wailer.arche" holds every alias its callers cry.

#include <fstream>

#include <json/reader.h>

#include "core/ISingleton.h"
#include "framework/WailerCmp.h"
#include "game/water/WaterTestLevel.h"
#include "sound/Voice.h"
#include "support/ConsoleCapture.h"
#include "world/GameLogicSystem.h"
#include "world/Space.h"

// Builds on WaterTestLevel for its loaded level, its Find and its engine pointer.
class WailerCmpTest : public WaterTestLevel
{
protected:
    // A wailer of the level's "wailer.arche" at the floor's middle, crying `alias` (nothing when empty).
    std::shared_ptr<Entity> Wailer(const std::string& alias)
    {
        // Placed in the space of the level's "floor" entity, at the origin.
        std::shared_ptr<Entity> wailer =
            Find("floor")->getSpace()->InstantiateArchetype("wailer.arche", glm::vec3(0.0f));
        // EXPECT rather than ASSERT, because the helper returns a value; the guard on the next
        // line keeps a failed instantiation from being dereferenced.
        EXPECT_TRUE(wailer);
        if (wailer && !alias.empty())
            wailer->getComponent<WailerCmp>()->Cry(alias);
        return wailer;
    }
};

TEST_F(WailerCmpTest, AWailerLivesWhileItsVoicePlaysAlsoWhilePaused)
{
    for (bool paused : {false, true})
    {
        SCOPED_TRACE(paused ? "paused" : "playing");
        // The first pass leaves gameplay logic active; the second switches it off to stand for a
        // paused game.
        ISingleton<GameLogicSystem>::getInstance().setActive(!paused, GameLogicCmp::Gameplay);
        std::shared_ptr<Entity> entity = Wailer("pick_collectible");
        std::shared_ptr<Voice> voice = entity->getComponent<WailerCmp>()->getVoice();
        ASSERT_TRUE(voice);
        // After the test's own strong reference is dropped, the weak pointer tracks whether
        // anything else still keeps the entity alive.
        std::weak_ptr<Entity> wailer = entity;
        entity.reset();
        unsigned frames = 0;
        // The cap of 200 frames keeps a voice that never finishes from hanging the test.
        while (!voice->isFinished() && frames < 200)
        {
            ASSERT_FALSE(wailer.expired()) << "alive while the voice plays, frame " << frames;
            engine->RunFrames(1);
            ++frames;
        }
        EXPECT_GT(frames, 5u) << "the 0.25 s sparkle played";
        // Two frames of grace after the voice ends, for the entity's removal to take effect.
        engine->RunFrames(2);
        EXPECT_TRUE(wailer.expired()) << "gone just after its voice";
    }
    // Restores active gameplay so that later tests start unpaused.
    ISingleton<GameLogicSystem>::getInstance().setActive(true, GameLogicCmp::Gameplay);
}

TEST_F(WailerCmpTest, AWailerWithNothingToPlayGoesAtItsFirstUpdate)
{
    for (const char* alias : {"", "no_such_alias"})
    {
        SCOPED_TRACE(alias);
        std::weak_ptr<Entity> wailer = Wailer(alias);
        ASSERT_FALSE(wailer.expired());
        engine->RunFrames(2);
        EXPECT_TRUE(wailer.expired());
    }
    // The message is expected exactly once, because the empty alias never calls Cry.
    EXPECT_EQ(CountOf(engine->LogSinceStart(), "Sound with name 'no_such_alias' was not loaded"), 1);
}

TEST(WailerArchetype, HoldsEveryAliasItsCallersCry)
{
    std::ifstream file(TempDataFolder::GameData("archetypes/wailer.arche"));
    Json::Value document;
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), file, &document, nullptr));
    // The alias map of the archetype's SoundEmitterCmp, keyed by alias, with file names as values.
    const Json::Value& sounds = document["entity"]["cmps"]["SoundEmitterCmp"]["sounds"];
    for (const char* alias :
         {"pick_collectible", "pick_power", "fireball_impact_deadly", "fireball_impact_damager",
          "shoot_magnetic", "shoot_damager", "shoot_deadly", "fireball_explosion_magnetic"})
    {
        EXPECT_TRUE(sounds[alias].isString()) << alias;
        // Each mapped file must exist in the demo sounds folder that LARKSPUR_DEMO_SOUNDS_DIR
        // names.
        EXPECT_TRUE(std::ifstream(std::string(LARKSPUR_DEMO_SOUNDS_DIR) + "/" + sounds[alias].asString()))
            << "the build writes " << sounds[alias].asString();
    }
}
