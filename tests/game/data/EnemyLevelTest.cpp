// The enemies of the platform level as a player meets them. On the start shore: walking into the red ball
// costs one health point, walking into the blue box makes the box recoil and throws the protagonist back.
// In the turret room west of the pad shore: the turret shoots at a protagonist in its sight; walking into
// the line of resting balls sets them off one after the other up to the turret, which dies; a checkpoint
// taken afterwards keeps it dead across a restart.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "app/Application.h"
#include "core/Messaging.h"
#include "enemies/EnemySpawnerCmp.h"
#include "enemies/ShooterEnemyBehaviorCmp.h"
#include "enemies/SpearEnemyBehaviorCmp.h"
#include "framework/GameEvents.h"
#include "hazards/ExplosiveBallCmp.h"
#include "physics/RigidBodyCmp.h"
#include "player/PlayerHealthCmp.h"
#include "puzzles/CheckpointCmp.h"
#include "puzzles/DoorCmp.h"
#include "support/GameLevelTest.h"
#include "support/ScriptedInput.h"
#include "world/Entity.h"

namespace
{
class EnemyLevelTest : public GameLevelTest
{
protected:
    void SetUp() override
    {
        StartLevel("Level2_Phase1.scene", 17, 30);
        if (IsSkipped())
            return;
        ASSERT_TRUE(Protagonist());
    }
    // Sets the protagonist down at rest, then moves it a little each frame towards `target` until `done`
    // (at most 60 frames); true when done.
    template <typename Done> bool WalkInto(const glm::vec3& from, const glm::vec3& target, Done done)
    {
        std::shared_ptr<Entity> protagonist = Protagonist();
        Place(from);
        engine->RunFrames(10);
        const glm::vec3 step = glm::normalize(glm::vec3(target.x - from.x, 0.0f, target.z - from.z)) * 0.05f;
        for (unsigned frame = 0; frame < 60; ++frame)
        {
            if (done())
                return true;
            protagonist->getTransform().getTranlation() += step;
            engine->RunFrames(1);
        }
        return done();
    }

    std::shared_ptr<PlayerHealthCmp> Health() const
    {
        return Protagonist()->getChild("body")->getComponent<PlayerHealthCmp>();
    }
    std::shared_ptr<ShooterEnemyBehaviorCmp> Turret() const
    {
        std::shared_ptr<Entity> turret = engine->FindByName("turret");
        return turret ? turret->getComponent<ShooterEnemyBehaviorCmp>() : nullptr;
    }
};

TEST_F(EnemyLevelTest, TheRedBallHurtsAndTheBlueBoxRecoilsAndThrowsTheProtagonistBack)
{
    std::shared_ptr<Entity> protagonist = Protagonist();
    std::shared_ptr<PlayerHealthCmp> health = protagonist->getChild("body")->getComponent<PlayerHealthCmp>();
    ASSERT_TRUE(health);
    const int before = health->getHealth();
    const glm::vec3 ball = At("hurting_enemy");
    ASSERT_TRUE(
        WalkInto(ball + glm::vec3(2.5f, 0.0f, 0.0f), ball, [&] { return health->getHealth() < before; }));
    engine->RunFrames(20);
    EXPECT_EQ(health->getHealth(), before - 1) << "one point for one touch";

    const glm::vec3 box = At("pushing_enemy");
    ASSERT_TRUE(WalkInto(box + glm::vec3(-2.5f, 0.0f, 0.0f), box,
                         [&] { return At("pushing_enemy").x > box.x + 0.05f; }))
        << "the box recoils away from the protagonist";

    // The push lifts the protagonist off the floor and carries it well back, not a step or two.
    const glm::vec3 touched = protagonist->getTransform().getTranlation();
    float highest = touched.y;
    for (unsigned frame = 0; frame < 20; ++frame)
    {
        engine->RunFrames(1);
        highest = std::max(highest, protagonist->getTransform().getTranlation().y);
    }
    EXPECT_LT(protagonist->getTransform().getTranlation().x, touched.x - 1.0f) << "thrown away from the box";
    EXPECT_GT(highest, touched.y + 0.5f) << "thrown up";
}

TEST_F(EnemyLevelTest, TheTurretShootsAProtagonistInItsSight)
{
    std::shared_ptr<PlayerHealthCmp> health = Health();
    ASSERT_TRUE(health && Turret());
    const int before = health->getHealth();
    Place(glm::vec3(-21.0f, 0.5f, -51.0f));
    ASSERT_TRUE(engine->RunUntil([&] { return health->getHealth() < before; }, 400))
        << "a ball from the turret reaches the protagonist";
    EXPECT_TRUE(Turret()->isAlive());
}

TEST_F(EnemyLevelTest, TheBallsGoOffUpToTheTurretWhichStaysDeadAfterALaterCheckpoint)
{
    std::shared_ptr<Entity> protagonist = Protagonist();
    ASSERT_TRUE(Turret());
    // Walk into the first ball of the line from the pad shore's side.
    Place(glm::vec3(-19.0f, 0.5f, -45.5f));
    engine->RunFrames(5);
    for (int frame = 0; frame < 120 && engine->FindByName("cluster_ball_0"); ++frame)
    {
        protagonist->getTransform().getTranlation().x -= 0.05f;
        engine->RunFrames(1);
    }
    engine->RunFrames(30);
    EXPECT_FALSE(Turret()->isAlive());
    for (const char* ball : {"cluster_ball_0", "cluster_ball_1", "cluster_ball_2", "cluster_ball_3"})
        EXPECT_FALSE(engine->FindByName(ball)) << ball;
    EXPECT_GT(Health()->getHealth(), 0) << "only the touched ball reaches the protagonist";

    // The far checkpoint, then a restart from it.
    std::shared_ptr<Entity> far = engine->FindByName("turret_room_far_checkpoint");
    ASSERT_TRUE(far);
    far->getChild("checkpoint_collider")->getComponent<CheckpointCmp>()->Update(6.0f);
    far.reset();
    Place(glm::vec3(-29.0f, 0.6f, -55.0f));
    engine->RunFrames(3);
    ASSERT_NE(engine->LogSinceStart().find("Checkpoint \"turret_room_far_checkpoint\" taken."),
              std::string::npos);

    std::weak_ptr<Entity> old = protagonist;
    protagonist.reset();
    Messaging::trigger_event(RestartLastCheckpointEvent());
    ASSERT_TRUE(engine->RunUntil([&] { return old.expired() && engine->FindByName("Dirozurad_feet"); }, 200));
    engine->RunFrames(3);
    ASSERT_TRUE(Turret());
    EXPECT_FALSE(Turret()->isAlive()) << "dead again after the restart";
    EXPECT_TRUE(engine->FindByName("cluster_ball_0")) << "the balls keep no record and are back";
}

TEST_F(EnemyLevelTest, TheOrbsMagnetCatchesTheRespawningBallAndThrowsItWhenLetGo)
{
    std::shared_ptr<Entity> orb = engine->FindByName("magnetic_orb");
    std::shared_ptr<Entity> ball = engine->FindByName("respawning_ball");
    ASSERT_TRUE(orb && ball);
    std::shared_ptr<ExplosiveBallCmp> explosive = ball->getComponent<ExplosiveBallCmp>();
    ASSERT_TRUE(explosive && explosive->respawnable);
    const glm::vec3 at = orb->getWorldTransform().getTranlation();
    orb.reset();
    Place(glm::vec3(at.x, 0.5f, at.z));
    engine->RunFrames(5);
    ASSERT_NE(engine->LogSinceStart().find("Power orb \"magnetic_orb\" gives power 4."), std::string::npos);

    // Beside the ball, within the field's range: hold the magnet until the ball circles.
    const glm::vec3 spawn = ball->getWorldTransform().getTranlation();
    Place(spawn + glm::vec3(3.0f, -0.2f, 0.0f));
    engine->RunFrames(10);
    ScriptedInput::KeyDown(SDLK_SPACE); // MIGHT
    const bool orbits = engine->RunUntil([&] { return explosive->isInState("Orbit"); }, 300);
    engine->RunFrames(20);
    ScriptedInput::KeyUp(SDLK_SPACE);
    ASSERT_TRUE(orbits);
    ASSERT_TRUE(engine->RunUntil([&] { return explosive->released; }, 20)) << "let go: thrown";
    EXPECT_NEAR(glm::length(ball->getComponent<RigidBodyCmp>()->getVelocity()), 8.0f, 0.01f);
    // It flies until it meets a wall, goes off and comes back to its spot.
    ASSERT_TRUE(engine->RunUntil([&] { return explosive->isInState("Respawn"); }, 400));
    ASSERT_TRUE(engine->RunUntil([&] { return explosive->isInState("Idle"); }, 400));
    EXPECT_NEAR(glm::length(ball->getWorldTransform().getTranlation() - spawn), 0.0f, 1e-3f);
}
} // namespace

TEST_F(EnemyLevelTest, TheYardButtonCallsATurretInThatComesBackAfterDyingAndTheStripKillsItsOwn)
{
    EXPECT_FALSE(engine->FindByName("shooter_enemy")) << "nothing before the button";
    Place(At("turret_call_button") + glm::vec3(0.0f, 0.5f, 0.0f));
    engine->RunFrames(90);
    std::shared_ptr<EnemySpawnerCmp> spawner =
        engine->FindByName("turret_spawner")->getComponent<EnemySpawnerCmp>();
    std::shared_ptr<EnemySpawnerCmp> onStrip =
        engine->FindByName("killer_strip_spawner")->getComponent<EnemySpawnerCmp>();
    ASSERT_TRUE(spawner && onStrip);
    std::shared_ptr<Entity> turret = spawner->getSpawnedEnemy();
    std::shared_ptr<Entity> stripTurret = onStrip->getSpawnedEnemy();
    ASSERT_TRUE(turret && stripTurret);
    EXPECT_EQ(turret->getTransform().getTranlation(), At("turret_spawner"));
    EXPECT_TRUE(turret->getComponent<ShooterEnemyBehaviorCmp>()->isAlive());
    EXPECT_FALSE(stripTurret->getComponent<ShooterEnemyBehaviorCmp>()->isAlive()) << "called onto the strip";

    // Killed, the yard turret is replaced at its spawner four seconds later; the strip's is not.
    turret->getComponent<ShooterEnemyBehaviorCmp>()->Kill();
    engine->RunFrames(static_cast<unsigned>(3.5f / 0.017f));
    EXPECT_EQ(spawner->getSpawnedEnemy(), turret);
    engine->RunFrames(static_cast<unsigned>(1.0f / 0.017f));
    std::shared_ptr<Entity> fresh = spawner->getSpawnedEnemy();
    ASSERT_TRUE(fresh && fresh != turret);
    EXPECT_TRUE(fresh->getComponent<ShooterEnemyBehaviorCmp>()->isAlive());
    EXPECT_EQ(onStrip->getSpawnedEnemy(), stripTurret);
}

namespace
{
std::shared_ptr<SpearEnemyBehaviorCmp> Spear(EngineHarness& engine, const char* name)
{
    std::shared_ptr<Entity> spear = engine.FindByName(name);
    return spear ? spear->getComponent<SpearEnemyBehaviorCmp>() : nullptr;
}
} // namespace

// The spear hall east of the pad shore: the spear on its path charges a protagonist who comes near and
// hurts it; the one on the area patrol dies crossing the killer strip; the block pushed off the ledge onto
// the spear in the trench kills it, its door opens a second later, and a checkpoint in the room behind
// keeps both so across a restart.
TEST_F(EnemyLevelTest, TheSpearHallsSpearsChargeDieOnTheStripAndUnderTheBlockWhoseDoorStaysOpen)
{
    std::shared_ptr<Entity> protagonist = Protagonist();
    std::shared_ptr<SpearEnemyBehaviorCmp> onPath = Spear(*engine, "spear_on_path");
    std::shared_ptr<SpearEnemyBehaviorCmp> onArea = Spear(*engine, "spear_on_area_patrol");
    std::shared_ptr<SpearEnemyBehaviorCmp> inTrench = Spear(*engine, "spear_in_trench");
    std::shared_ptr<Entity> doorEntity = engine->FindByName("spear_hall_door");
    ASSERT_TRUE(onPath && onArea && inTrench && doorEntity);
    std::shared_ptr<DoorCmp> door = doorEntity->getComponent<DoorCmp>();
    ASSERT_TRUE(door);

    std::shared_ptr<PlayerHealthCmp> health = Health();
    const int before = health->getHealth();
    Place(glm::vec3(24.0f, 0.5f, -31.0f));
    EXPECT_TRUE(engine->RunUntil([&] { return health->getHealth() < before; }, 600))
        << "the spear on its path sees, charges and hurts the protagonist";
    Place(glm::vec3(14.0f, 0.5f, -50.0f));

    // Across the killer strip.
    std::shared_ptr<Entity> areaSpear = onArea->getOwner();
    for (int frame = 0; frame < 80 && onArea->isAlive(); ++frame)
    {
        areaSpear->getTransform().getTranlation() = glm::vec3(25.0f - 0.1f * frame, 0.75f, -38.0f);
        engine->RunFrames(1);
    }
    EXPECT_FALSE(onArea->isAlive()) << "killed by the strip";

    // The block off the ledge onto the trench spear while it waits under it.
    std::shared_ptr<Entity> trenchSpear = inTrench->getOwner();
    ASSERT_TRUE(engine->RunUntil(
        [&] { return std::fabs(trenchSpear->getWorldTransform().getTranlation().z + 53.0f) < 0.05f; }, 1200));
    std::shared_ptr<Entity> block = engine->FindByName("trench_block");
    ASSERT_TRUE(block);
    block->getTransform().getTranlation() = glm::vec3(20.6f, 0.9f, -53.0f);
    ASSERT_TRUE(engine->RunUntil([&] { return !inTrench->isAlive(); }, 60)) << "the block kills it";
    const glm::vec3 deathPlace = trenchSpear->getTransform().getTranlation();
    EXPECT_FALSE(door->isOpened());
    ASSERT_TRUE(engine->RunUntil([&] { return door->isOpened(); }, 120));

    // The back room's checkpoint, then a restart from it.
    doorEntity.reset();
    door.reset();
    std::shared_ptr<Entity> back = engine->FindByName("spear_hall_back_room_checkpoint");
    ASSERT_TRUE(back);
    back->getChild("checkpoint_collider")->getComponent<CheckpointCmp>()->Update(6.0f);
    const glm::vec3 checkpointAt = back->getTransform().getTranlation();
    back.reset();
    Place(checkpointAt + glm::vec3(0.0f, 0.6f, 0.0f));
    engine->RunFrames(3);
    ASSERT_NE(engine->LogSinceStart().find("Checkpoint \"spear_hall_back_room_checkpoint\" taken."),
              std::string::npos);

    onPath.reset();
    onArea.reset();
    inTrench.reset();
    areaSpear.reset();
    trenchSpear.reset();
    block.reset();
    std::weak_ptr<Entity> old = protagonist;
    protagonist.reset();
    Messaging::trigger_event(RestartLastCheckpointEvent());
    ASSERT_TRUE(engine->RunUntil([&] { return old.expired() && engine->FindByName("Dirozurad_feet"); }, 200));
    engine->RunFrames(3);
    inTrench = Spear(*engine, "spear_in_trench");
    ASSERT_TRUE(inTrench);
    EXPECT_FALSE(inTrench->isAlive()) << "dead again after the restart";
    EXPECT_NEAR(glm::length(inTrench->getOwner()->getTransform().getTranlation() - deathPlace), 0.0f, 1e-3f);
    EXPECT_TRUE(engine->FindByName("spear_hall_door")->getComponent<DoorCmp>()->isOpened());
    EXPECT_FALSE(Spear(*engine, "spear_on_area_patrol")->isAlive());
}
