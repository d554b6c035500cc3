// The first and the water level's feedback effects, wired as a player meets them: the heavy button slides
// a sparking, grinding wall; the door button lights the puzzle room's heater; the timed button switches a
// spray; the room's trigger drops dust; blocks at rest are silent and the water level's ledge block goes
// silent under high water.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "feedback/LightPlayerDetectionCmp.h"
#include "feedback/MovingWallDustCmp.h"
#include "feedback/PlaySoundWhenMovingCmp.h"
#include "gfx/ParticleSystemCmp.h"
#include "gfx/lighting/PointLightCmp.h"
#include "hazards/MovingPlatformCmp.h"
#include "physics/RigidBodyCmp.h"
#include "sound/Voice.h"
#include "support/EmitterVoices.h"
#include "support/GameLevelTest.h"
#include "world/Entity.h"

namespace
{
// The block, still, at a place.
void PlaceBlock(const std::shared_ptr<Entity>& block, const glm::vec3& at)
{
    block->getTransform().getTranlation() = at;
    block->getComponent<RigidBodyCmp>()->setVelocity(glm::vec3(0.0f));
}

bool Emitting(const std::shared_ptr<Entity>& entity)
{
    std::shared_ptr<ParticleSystemCmp> system = entity ? entity->getComponent<ParticleSystemCmp>() : nullptr;
    return system && system->getEmitter()->isEmitting();
}

class FeedbackDemoTest : public GameLevelTest
{
};
} // namespace

TEST_F(FeedbackDemoTest, TheFirstLevelsButtonsSparkAWallLightTheHeaterSwitchASprayAndDropDust)
{
    StartLevel("nexus.scene", 20);
    if (IsSkipped())
        return;
    std::shared_ptr<Entity> wall = Find("sparking_wall");
    std::shared_ptr<Entity> heater = Find("room_heater");
    std::shared_ptr<Entity> spray = Find("timed_spray");
    ASSERT_TRUE(wall && heater && spray);
    engine->RunFrames(150);
    for (const char* name : {"push_block", "heavy_block", "sparking_wall"})
        EXPECT_FALSE(IsVoicePlaying(Find(name), "move_sound")) << name << " rests silently";
    std::shared_ptr<Entity> sparks = wall->getComponent<MovingWallDustCmp>()->getSparkEntity();
    ASSERT_TRUE(sparks);
    EXPECT_FALSE(Emitting(sparks));
    EXPECT_FALSE(Emitting(spray));

    // The heavy block on the heavy button: the wall slides 3 s, sparking and grinding, then stops.
    PlaceBlock(Find("heavy_block"), glm::vec3(-3.5f, 0.6f, -2.0f));
    std::shared_ptr<MovingPlatformCmp> platform = wall->getComponent<MovingPlatformCmp>();
    ASSERT_TRUE(engine->RunUntil([&] { return platform->isActive(); }, 120));
    engine->RunFrames(5);
    EXPECT_TRUE(Emitting(sparks));
    EXPECT_TRUE(IsVoicePlaying(wall, "move_sound"));
    ASSERT_TRUE(engine->RunUntil([&] { return !platform->isActive(); }, 300));
    EXPECT_TRUE(LastVoice(wall, "stop_sound")) << "it thuds to a stop";
    engine->RunFrames(2);
    EXPECT_FALSE(Emitting(sparks));
    EXPECT_FALSE(IsVoicePlaying(wall, "move_sound"));
    EXPECT_NEAR(wall->getTransform().getTranlation().x, 3.0f, 0.01f);

    // The push block on the door button: the heater lights, bursts and burns.
    std::shared_ptr<LightPlayerDetectionCmp> heating = heater->getComponent<LightPlayerDetectionCmp>();
    EXPECT_FALSE(heater->getChild("Dova_heater_Light")->getComponent<PointLightCmp>()->isActive());
    PlaceBlock(Find("push_block"), glm::vec3(-6.0f, 0.6f, -2.0f));
    EXPECT_TRUE(engine->RunUntil([&] { return heating->isBurning(); }, 300));

    // The heavy block moved on to the timed button: the spray runs.
    PlaceBlock(Find("heavy_block"), glm::vec3(-9.0f, 0.6f, 0.0f));
    EXPECT_TRUE(engine->RunUntil([&] { return Emitting(spray); }, 120));

    // The protagonist in the room's trigger: the dust falls.
    std::shared_ptr<Entity> protagonist = Protagonist();
    protagonist->getTransform().getTranlation() = glm::vec3(-6.0f, 0.5f, -7.0f);
    EXPECT_TRUE(engine->RunUntil([&] { return engine->CountByName("ceiling_dust") > 0; }, 60));
    engine->Stop();
    ExpectNoWarning();
}

TEST_F(FeedbackDemoTest, TheWaterLevelsLedgeBlockIsSilentUnderHighWater)
{
    StartLevel("Nexus_with_water.scene", 20);
    if (IsSkipped())
        return;
    std::shared_ptr<Entity> block = Find("ledge_block");
    std::shared_ptr<Entity> water = Find("water");
    ASSERT_TRUE(block && water);
    engine->RunFrames(60);
    EXPECT_NEAR(block->getTransform().getTranlation().y, -1.5f, 0.05f) << "it rests on its ledge";
    EXPECT_FALSE(IsVoicePlaying(block, "move_sound"));

    for (const auto& [level, volume] : {std::pair{-0.1f, 0.0f}, std::pair{-4.0f, 1.0f}})
    {
        SCOPED_TRACE(level);
        water->getTransform().getTranlation().y = level;
        block->getTransform().getTranlation().x += 0.1f;
        engine->RunFrames(1);
        std::shared_ptr<Voice> move = LastVoice(block, "move_sound");
        ASSERT_TRUE(move);
        EXPECT_FLOAT_EQ(move->getVolume(), volume);
    }
    engine->Stop();
    ExpectNoWarning();
}
