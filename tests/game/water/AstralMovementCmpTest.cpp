// The moon of the water test level: its angle table from the altars and the water, its travel with each
// movement of the water, the level a checkpoint restored (with the altars' sprays), and the angle kept when
// the table cannot give one.

#include <cmath>

#include <glm/vec2.hpp>

#include "WaterTestLevel.h"
#include "framework/CheckpointRecords.h"
#include "gfx/ParticleEmitter.h"
#include "gfx/ParticleSystemCmp.h"
#include "support/ConsoleCapture.h"
#include "water/AstralMovementCmp.h"
#include "water/WaterAltarCmp.h"
#include "water/WaterMovementCmp.h"

class AstralMovementCmpTest : public WaterTestLevel
{
protected:
    std::shared_ptr<AstralMovementCmp> Moon() const { return Cmp<AstralMovementCmp>("moon"); }
    glm::vec3 MoonAt() const { return Find("moon")->getTransform().getTranlation(); }
    void UseAltarAt(float level) const
    {
        for (const std::shared_ptr<Entity>& entity : engine->AllEntities())
            if (std::shared_ptr<WaterAltarCmp> altar = entity->getComponent<WaterAltarCmp>())
                if (altar->water_level == level)
                    return altar->Use();
        ADD_FAILURE() << "no altar at " << level;
    }
    void Arrive() const
    {
        engine->RunUntil([&] { return !Cmp<WaterMovementCmp>("water")->isMoving(); }, 300);
        engine->RunFrames(1);
    }
};

TEST_F(AstralMovementCmpTest, TheMoonTravelsItsArcWithTheWater)
{
    // Altars at 2 and 8, water at 5: 10, 90 and 170 degrees; the moon starts at the top of its arc.
    const std::vector<float> levels = {2.0f, 5.0f, 8.0f};
    EXPECT_EQ(Moon()->getLevels(), levels);
    EXPECT_EQ(Moon()->getAngles(), (std::vector<float>{10.0f, 90.0f, 170.0f}));
    EXPECT_FLOAT_EQ(Moon()->current_angle, 90.0f);
    EXPECT_NEAR(MoonAt().x, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(MoonAt().y, 20.0f);

    UseAltarAt(8.0f);
    engine->RunFrames(30);
    EXPECT_GT(Moon()->current_angle, 90.0f);
    EXPECT_LT(Moon()->current_angle, 170.0f);
    Arrive();
    EXPECT_FLOAT_EQ(Moon()->current_angle, 170.0f);
    EXPECT_NEAR(MoonAt().y, 20.0f * std::cos(80.0f * 0.017453292f), 1e-3f);
    EXPECT_LT(MoonAt().x, 0.0f) << "past the top, on the far side of the arc";

    UseAltarAt(2.0f);
    Arrive();
    EXPECT_FLOAT_EQ(Moon()->current_angle, 10.0f);
}

// The water a checkpoint restores reaches its listeners as a move does: the moon takes the restored
// level's angle and the altars' sprays aim at it, from 0.05 s into the scene.
TEST_F(AstralMovementCmpTest, AfterACheckpointTheMoonAndTheSpraysShowTheRestoredLevel)
{
    Json::Value document(Json::objectValue);
    document["water"][CheckpointRecords::EntityKey(*Find("water"))]["position"] =
        Json::Value(Json::arrayValue);
    for (float v : {0.0f, 8.0f, -30.0f})
        document["water"][CheckpointRecords::EntityKey(*Find("water"))]["position"].append(v);
    Messaging::trigger_event(SaveCheckpointManagerDataEvent(std::move(document)));
    std::weak_ptr<Entity> old = Find("water");
    Messaging::trigger_event(RestartLastCheckpointEvent());
    ASSERT_TRUE(engine->RunUntil([&] { return old.expired() && engine->FindByName("water"); }, 60));
    const auto spray = [&](std::uint32_t altar)
    {
        std::shared_ptr<Entity> particles = engine->FindByPrevID(altar)->getChild("Water_altar_particles");
        return glm::vec2(particles->getComponent<ParticleSystemCmp>()->getEmitter()->getStartVel().y,
                         particles->getTransform().getTranlation().y);
    };
    EXPECT_FLOAT_EQ(Moon()->current_angle, 90.0f) << "the authored level's angle before the restore";
    EXPECT_EQ(spray(520), glm::vec2(2.0f, 0.0f)) << "up: the authored water stands below the altar";
    engine->RunFrames(10);
    ASSERT_EQ(Level(), 8.0f);
    EXPECT_FLOAT_EQ(Moon()->current_angle, 170.0f) << "the restored level's angle";
    EXPECT_NEAR(MoonAt().y, 20.0f * std::cos(80.0f * 0.017453292f), 1e-3f);
    EXPECT_EQ(spray(520), glm::vec2(0.0f, 0.5f)) << "still: the water stands at the altar's level";
    EXPECT_EQ(spray(510), glm::vec2(-2.0f, 1.5f)) << "down: the water stands above the altar";

    // The next move starts from the restored level's angle.
    UseAltarAt(2.0f);
    engine->RunFrames(1);
    EXPECT_GT(Moon()->current_angle, 160.0f);
    Arrive();
    EXPECT_FLOAT_EQ(Moon()->current_angle, 10.0f);
    EXPECT_EQ(spray(520), glm::vec2(2.0f, 0.0f));
}

TEST_F(AstralMovementCmpTest, WithoutAnAngleForTheTargetTheMoonStaysPut)
{
    struct Case
    {
        const char* what;
        float start;
        float target;
    };
    const Case cases[] = {
        {"a target that no altar sets", 5.0f, 6.5f},
        {"the same level", 5.0f, 5.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Messaging::trigger_event(WaterMoveStartedEvent(c.start, c.target, 1.0f));
        engine->RunFrames(30);
        EXPECT_FLOAT_EQ(Moon()->current_angle, 90.0f);
        EXPECT_FALSE(std::isnan(MoonAt().y));
    }

    // Every altar at the water's level: all listed levels equal, so no angle (not a division by zero).
    for (const std::shared_ptr<Entity>& entity : engine->AllEntities())
        if (std::shared_ptr<WaterAltarCmp> altar = entity->getComponent<WaterAltarCmp>())
            altar->water_level = 5.0f;
    Moon()->current_angle = 45.0f;
    Moon()->LogicInit();
    EXPECT_EQ(Moon()->getLevels(), (std::vector<float>{5.0f, 5.0f}));
    EXPECT_TRUE(Moon()->getAngles().empty());
    EXPECT_FLOAT_EQ(Moon()->current_angle, 45.0f);
    Messaging::trigger_event(WaterMoveStartedEvent(5.0f, 5.0f, 1.0f));
    engine->RunFrames(3);
    EXPECT_FALSE(std::isnan(MoonAt().y));

    GoTo("dry.scene", 10);
    EXPECT_FLOAT_EQ(Moon()->current_angle, 30.0f) << "no water: the angle the level data set";
    EXPECT_TRUE(Moon()->getAngles().empty());
    Messaging::trigger_event(WaterMoveStartedEvent(2.0f, 8.0f, 1.0f));
    engine->RunFrames(30);
    EXPECT_FLOAT_EQ(Moon()->current_angle, 30.0f);
    EXPECT_EQ(CountOf(engine->LogSinceStart(), "The moving moon expects water in the level."), 1);
}
