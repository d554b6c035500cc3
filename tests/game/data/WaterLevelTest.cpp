// The third demo level ("Nexus_with_water.scene"): the minion level's exit leads into it; its high altar
// raises the water until the floating platforms lie flush with both shores, the moon rides up its arc, the
// far shore's checkpoint keeps the water high through a restart, and every scene has its own music. The
// protagonist walks from the near shore across the platforms to the far shore.

#include <algorithm>
#include <memory>
#include <string>

#include <SDL_keycode.h>
#include <SDL_mouse.h>
#include <gtest/gtest.h>

#include "core/Messaging.h"
#include "feedback/LevelMusicCmp.h"
#include "framework/GameEvents.h"
#include "hazards/TeleportCmp.h"
#include "puzzles/CheckpointCmp.h"
#include "sound/SoundEmitterCmp.h"
#include "sound/Voice.h"
#include "support/EmitterVoices.h"
#include "support/GameLevelTest.h"
#include "support/ScriptedInput.h"
#include "water/AstralMovementCmp.h"
#include "water/WaterAltarCmp.h"
#include "water/WaterMovementCmp.h"
#include "world/Entity.h"

namespace
{
class WaterLevelTest : public GameLevelTest
{
protected:
    void StandAt(const glm::vec3& position, unsigned frames)
    {
        Place(position);
        engine->RunFrames(frames);
    }
    float Level() const { return Find("water")->getTransform().getTranlation().y; }
    std::shared_ptr<WaterAltarCmp> AltarAt(float level) const
    {
        for (const std::shared_ptr<Entity>& entity : engine->AllEntities())
            if (std::shared_ptr<WaterAltarCmp> altar = entity->getComponent<WaterAltarCmp>())
                if (altar->water_level == level)
                    return altar;
        ADD_FAILURE() << "no altar at " << level;
        return nullptr;
    }
    std::string Music() const
    {
        std::shared_ptr<Entity> music = Find("level_music");
        std::shared_ptr<Voice> voice = music->getComponent<LevelMusicCmp>()->getVoice();
        for (const auto& [alias, entry] : music->getComponent<SoundEmitterCmp>()->getSounds())
            if (voice && entry.lastVoice.lock() == voice)
                return alias;
        return std::string();
    }
};
} // namespace

TEST_F(WaterLevelTest, TheMinionLevelsEndLeadsToTheWaterLevelWhereTheHighAltarBridgesTheBasin)
{
    StartLevel("Level1_Mid_Room.scene", 33, 3);
    if (IsSkipped())
        return;
    EXPECT_EQ(Music(), "music_minion");
    // The minion level ends at its floodgate (LevelEndTest places its collectibles), which sends this.
    MarkLog();
    Messaging::trigger_event(LevelCompletedEvent("Nexus_with_water.scene"));
    ASSERT_TRUE(engine->RunUntil([&] { return SceneName() == "nexus_with_water"; }, 200));
    engine->RunFrames(3);
    EXPECT_EQ(Music(), "music_water");
    EXPECT_FLOAT_EQ(Level(), -4.0f);
    std::shared_ptr<AstralMovementCmp> moon = Find("moon")->getComponent<AstralMovementCmp>();
    ASSERT_TRUE(moon);
    EXPECT_EQ(moon->getLevels().size(), 4u) << "three altars and the water's own level";
    EXPECT_FLOAT_EQ(moon->current_angle, 20.0f);
    EXPECT_TRUE(IsVoicePlaying(Find("water"), "ocean"));
    EXPECT_TRUE(Find("basin_way_out")->getComponent<TeleportCmp>())
        << "a pad on the basin floor takes a player who fell in back to the shore";

    // On the high altar, INTERACT: the water rises with its rumble, the moon travels, the platforms follow.
    const glm::vec3 altar = AltarAt(-0.1f)->getOwner()->getTransform().getTranlation();
    StandAt(glm::vec3(altar.x, 0.5f, altar.z), 4);
    ScriptedInput::MouseButtonDown(SDL_BUTTON_LEFT); // INTERACT
    engine->RunFrames(1);
    ScriptedInput::MouseButtonUp(SDL_BUTTON_LEFT);
    EXPECT_TRUE(AltarAt(-0.1f)->isBusy());
    EXPECT_TRUE(IsVoicePlaying(Find("water"), "water_level_change"));
    ASSERT_TRUE(engine->RunUntil([&] { return !AltarAt(-0.1f)->isBusy(); }, 200));
    engine->RunFrames(2);
    EXPECT_FLOAT_EQ(Level(), -0.1f);
    EXPECT_FLOAT_EQ(moon->current_angle, 160.0f);
    for (const char* name : {"float_platform_0", "float_platform_1", "float_platform_2"})
    {
        std::shared_ptr<Entity> deck = Find(name)->getChild("float_deck");
        const float top =
            deck->getWorldTransform().getTranlation().y + 0.5f * deck->getWorldTransform().getScale().y;
        EXPECT_NEAR(top, 0.0f, 1e-4f) << name << " is flush with the shores";
    }

    // From the near shore the protagonist walks (forward held) across the platforms onto the far shore,
    // never sinking below their tops.
    StandAt(glm::vec3(0.0f, 0.5f, 2.0f), 4);
    std::shared_ptr<Entity> feet = Protagonist();
    float lowest = feet->getTransform().getTranlation().y;
    ScriptedInput::KeyDown(SDLK_w);
    const bool crossed = engine->RunUntil(
        [&]
        {
            const glm::vec3& at = feet->getTransform().getTranlation();
            lowest = std::min(lowest, at.y);
            return at.z < -17.0f;
        },
        300);
    ScriptedInput::KeyUp(SDLK_w);
    EXPECT_TRUE(crossed) << "stopped at " << feet->getTransform().getTranlation();
    EXPECT_GT(lowest, 0.0f) << "sank into the platforms or the water";
    feet.reset();

    // Across on the platforms to the far shore's checkpoint; a restart finds the water still high.
    for (float z : {-2.7f, -8.0f, -13.3f})
        StandAt(glm::vec3(0.0f, 0.6f, z), 6);
    std::shared_ptr<Entity> checkpoint = Find("far_shore_checkpoint");
    checkpoint->getChild("checkpoint_collider")->getComponent<CheckpointCmp>()->Update(6.0f);
    const glm::vec3 at = checkpoint->getWorldTransform().getTranlation();
    StandAt(glm::vec3(at.x, 0.6f, at.z), 4);
    std::weak_ptr<Entity> old = Find("water");
    checkpoint.reset();
    moon.reset();
    Messaging::trigger_event(RestartLastCheckpointEvent());
    ASSERT_TRUE(engine->RunUntil([&] { return old.expired() && engine->FindByName("water"); }, 120));
    engine->RunFrames(5);
    EXPECT_FLOAT_EQ(Level(), -0.1f);

    engine->Stop();
    ExpectNoWarning();
}
