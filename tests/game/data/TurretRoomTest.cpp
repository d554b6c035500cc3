// The platform level's turret room, west of the pad shore, as a player meets it: the turret shoots at a
// protagonist in its sight; walking into the line of resting balls sets them off one after the other up to
// the turret, which dies; a checkpoint taken afterwards keeps it dead across a restart.

#include <memory>
#include <string>

#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "app/Application.h"
#include "core/Messaging.h"
#include "enemies/ShooterEnemyBehaviorCmp.h"
#include "framework/GameEvents.h"
#include "physics/RigidBodyCmp.h"
#include "player/PlayerHealthCmp.h"
#include "puzzles/CheckpointCmp.h"
#include "support/EngineHarness.h"
#include "world/Entity.h"

namespace
{
class TurretRoomTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EngineHarness::StartModules();
        if (!EngineHarness::HasDisplay())
            GTEST_SKIP() << "needs a display: run under xvfb-run";
        EngineHarness::UseLevelRunSettings();
        engine = std::make_unique<EngineHarness>(std::string(LARKSPUR_SOURCE_DIR) + "/data", 17);
        engine->DuringNextFrame([this] { engine->app().setScene("Level2_Phase1.scene"); });
        engine->RunFrames(30);
        Refind();
    }
    void Refind()
    {
        protagonist = engine->FindByName("Dirozurad_feet");
        ASSERT_TRUE(protagonist);
        std::shared_ptr<Entity> turret = engine->FindByName("turret");
        ASSERT_TRUE(turret);
        shooter = turret->getComponent<ShooterEnemyBehaviorCmp>();
        health = protagonist->getChild("body")->getComponent<PlayerHealthCmp>();
        ASSERT_TRUE(shooter && health);
    }
    void Place(const glm::vec3& at)
    {
        protagonist->getTransform().getTranlation() = at;
        protagonist->getComponent<RigidBodyCmp>()->setVelocity(glm::vec3(0.0f));
    }

    std::unique_ptr<EngineHarness> engine;
    std::shared_ptr<Entity> protagonist;
    std::shared_ptr<ShooterEnemyBehaviorCmp> shooter;
    std::shared_ptr<PlayerHealthCmp> health;
};
} // namespace

TEST_F(TurretRoomTest, TheTurretShootsAProtagonistInItsSight)
{
    const int before = health->getHealth();
    Place(glm::vec3(-21.0f, 0.5f, -51.0f));
    ASSERT_TRUE(engine->RunUntil([&] { return health->getHealth() < before; }, 400))
        << "a ball from the turret reaches the protagonist";
    EXPECT_TRUE(shooter->isAlive());
}

TEST_F(TurretRoomTest, TheBallsGoOffUpToTheTurretWhichStaysDeadAfterALaterCheckpoint)
{
    // Walk into the first ball of the line from the pad shore's side.
    Place(glm::vec3(-19.0f, 0.5f, -45.5f));
    engine->RunFrames(5);
    for (int frame = 0; frame < 120 && engine->FindByName("cluster_ball_0"); ++frame)
    {
        protagonist->getTransform().getTranlation().x -= 0.05f;
        engine->RunFrames(1);
    }
    engine->RunFrames(30);
    EXPECT_FALSE(shooter->isAlive());
    for (const char* ball : {"cluster_ball_0", "cluster_ball_1", "cluster_ball_2", "cluster_ball_3"})
        EXPECT_FALSE(engine->FindByName(ball)) << ball;
    EXPECT_GT(health->getHealth(), 0) << "only the touched ball reaches the protagonist";

    // The far checkpoint, then a restart from it.
    std::shared_ptr<Entity> far = engine->FindByName("turret_room_far_checkpoint");
    ASSERT_TRUE(far);
    far->getChild("checkpoint_collider")->getComponent<CheckpointCmp>()->Update(6.0f);
    Place(glm::vec3(-29.0f, 0.6f, -55.0f));
    engine->RunFrames(3);
    ASSERT_NE(engine->LogSinceStart().find("Checkpoint \"turret_room_far_checkpoint\" taken."),
              std::string::npos);

    std::weak_ptr<Entity> old = protagonist;
    protagonist.reset();
    shooter.reset();
    health.reset();
    far.reset();
    Messaging::trigger_event(RestartLastCheckpointEvent());
    ASSERT_TRUE(engine->RunUntil([&] { return old.expired() && engine->FindByName("Dirozurad_feet"); }, 200));
    engine->RunFrames(3);
    Refind();
    EXPECT_FALSE(shooter->isAlive()) << "dead again after the restart";
    EXPECT_TRUE(engine->FindByName("cluster_ball_0")) << "the balls keep no record and are back";
}
