// The turret enemy: when it shoots, where its ball leaves, how it turns, how it dies and what its checkpoint
// record says, on the camera test level with the turret in a free corner of the yard (tests/data/cameras:
// "shooter.arche" with the turret clips, "test_bullet.arche" an explosive ball of radius 0.25).

#include <cmath>
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "EnemyTestLevel.h"
#include "anim/AnimationCmp.h"
#include "core/Messaging.h"
#include "enemies/ShooterEnemyBehaviorCmp.h"
#include "enemies/ViewFieldCmp.h"
#include "framework/CheckpointRecords.h"
#include "framework/HazardEvents.h"
#include "framework/PlayerEvents.h"
#include "gfx/RenderableCmp.h"
#include "hazards/ExplosiveBallCmp.h"
#include "physics/CollisionCmp.h"
#include "physics/RigidBodyCmp.h"
#include "physics/SphereColliderCmp.h"
#include "support/ConsoleCapture.h"
#include "support/EntityTestAccess.h"

namespace
{
// The heading of a forward axis about the vertical, in degrees.
float Heading(const glm::vec3& z)
{
    // 57.29578 is 180 / pi; atan2(x, z) makes +Z heading 0 and +X heading 90.
    return std::atan2(z.x, z.z) * 57.29578f;
}
} // namespace

class ShooterEnemyTest : public EnemyTestLevel
{
protected:
    // The turret's spawn point, also the origin for every target and wall offset in these tests.
    const glm::vec3 S{20.0f, 1.0f, -20.0f};

    void SetUp() override
    {
        EnemyTestLevel::SetUp();
        // Nothing below may run if the base level failed to start or was skipped.
        if (IsSkipped() || HasFatalFailure())
            return;
        shooter = Turret("shooter.arche");
        ASSERT_TRUE(shooter);
        behaviour = shooter->getComponent<ShooterEnemyBehaviorCmp>();
        view = shooter->getComponent<ViewFieldCmp>();
        // Behaviour and view field are held separately because both must be given the target.
        ASSERT_TRUE(behaviour && view);
        // A ghost target: seen by the ray, and the balls fly through it.
        target = Spawn(
            R"({"name": "aim", "cmps": {"BoxColliderCmp": {"coll_type": "STATIC", "coll_group": "Player",
                         "ghost": true}}})",
            S + glm::vec3(0.0f, 0.0f, 6.0f));
        ASSERT_TRUE(target);
        // The target starts 6 units ahead along +Z, the turret's own facing, so no turn is needed
        // at first.
        Aim(target);
    }

    std::shared_ptr<Entity> Turret(const std::string& archetype)
    {
        // Instantiated in the protagonist's space, the same space Spawn uses.
        return protagonist->getSpace()->InstantiateArchetype(archetype, S);
    }
    void Aim(const std::shared_ptr<Entity>& entity)
    {
        behaviour->setTarget(entity);
        view->setTarget(entity);
    }
    void PlaceTarget(const glm::vec3& offset)
    {
        // Moves the ghost box and refreshes its bounding volume so the view ray sees it at the new
        // place.
        target->getTransform().getTranlation() = S + offset;
        target->getComponent<CollisionCmp>()->UpdateBoundingVolume();
    }
    // Runs frames until the turret has turned to its target (it saw it).
    void UntilOrienting()
    {
        // At most 10 frames: seeing a target is expected to switch to "Orient" within that.
        for (int frame = 0; frame < 10 && !behaviour->isInState("Orient"); ++frame)
            engine->RunFrames(1);
        ASSERT_TRUE(behaviour->isInState("Orient"));
    }
    float TurretHeading() const { return Heading(shooter->getWorldTransform().getZAxis()); }
    // Runs frames until a ball exists or the time runs out; the time taken.
    float UntilABall(float limit)
    {
        // Time is counted in whole frames, so the result is a multiple of DT; it reaches `limit`
        // or more when no ball appeared.
        float t = 0.0f;
        while (Count("test_bullet") == 0 && t < limit)
        {
            engine->RunFrames(1);
            t += DT;
        }
        return t;
    }

    std::shared_ptr<Entity> shooter, target;
    std::shared_ptr<ShooterEnemyBehaviorCmp> behaviour;
    std::shared_ptr<ViewFieldCmp> view;
};

TEST_F(ShooterEnemyTest, TheFirstBallLeavesAfterTheCooldownAtThreeQuartersOfTheClipOnceAClip)
{
    UntilOrienting();
    const float t = UntilABall(5.0f);
    // 2 s of cooldown in "Orient", then three quarters of the 1 s "Shoot" clip.
    EXPECT_GT(t, 2.0f + 0.75f - DT);
    EXPECT_LT(t, 2.0f + 0.75f + 4 * DT);
    ASSERT_EQ(Count("test_bullet"), 1);

    std::shared_ptr<Entity> ball = Find("test_bullet");
    const glm::vec3 at = ball->getWorldTransform().getTranlation();
    std::shared_ptr<RigidBodyCmp> body = ball->getComponent<RigidBodyCmp>();
    std::shared_ptr<ExplosiveBallCmp> explosive = ball->getComponent<ExplosiveBallCmp>();
    ASSERT_TRUE(body && explosive);
    // 0.5 + 0.25 + 0.5 ahead and 0.1 up (the first physics step may already have moved it along).
    EXPECT_NEAR(at.x, S.x, 1e-3f);
    EXPECT_NEAR(at.y, S.y + 0.1f, 1e-3f);
    EXPECT_GE(at.z - S.z, 1.25f - 1e-3f);
    // The upper bound allows one physics step at 20 units a second past the 1.25 spawn offset.
    EXPECT_LE(at.z - S.z, 1.25f + 20.0f * DT + 1e-3f);
    // The ball flies at bullet speed 20 straight along +Z toward the target, with no sideways
    // part.
    EXPECT_NEAR(body->getVelocity().z, 20.0f, 1e-3f);
    EXPECT_NEAR(body->getVelocity().x, 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(explosive->arming_cooldown.time, 0.05f);
    // Accepts the ball either already in "Move" or with "Move" requested for its next update.
    EXPECT_TRUE(explosive->isInState("Move") || explosive->machine.isNextState("Move"));

    // The rest of the clip launches nothing more; then the cooldown counts again.
    engine->RunFrames(static_cast<unsigned>(0.3f / DT));
    EXPECT_EQ(Count("test_bullet"), 1);
    std::shared_ptr<AnimationCmp> anim = shooter->getComponent<AnimationCmp>();
    EXPECT_TRUE(anim->isCurrentAnimName("Idle"));
    EXPECT_FALSE(behaviour->shoot_cooldown.done);
}

TEST_F(ShooterEnemyTest, APlayerAsideIsTurnedToTwiceAsFastInTheLastTwentyDegreesAndShotWithinTwo)
{
    // The target 6 units along +X sits at heading 90, a quarter turn from the start.
    PlaceTarget(glm::vec3(6.0f, 0.0f, 0.0f));
    UntilOrienting();
    bool sawFar = false, sawNear = false;
    float previous = TurretHeading();
    for (int frame = 0; frame < 400 && !(behaviour->orient_interpolator.finished); ++frame)
    {
        engine->RunFrames(1);
        const float heading = TurretHeading();
        // Degrees still to go before this frame's step.
        const float remainingBefore = 90.0f - previous;
        const float step = heading - previous;
        // Far from the goal each step is the remaining angle times DT, e.g. 60 degrees left gives
        // 60 DT; within 18 it doubles, e.g. 10 left gives 20 DT; the 18 to 25 band and the last 3
        // degrees are left unchecked.
        if (remainingBefore > 25.0f)
        {
            EXPECT_NEAR(step, remainingBefore * DT, 0.05f) << "base rate at " << remainingBefore;
            sawFar = true;
        }
        else if (remainingBefore < 18.0f && remainingBefore > 3.0f)
        {
            EXPECT_NEAR(step, 2.0f * remainingBefore * DT, 0.05f) << "double rate at " << remainingBefore;
            sawNear = true;
        }
        previous = heading;
    }
    EXPECT_TRUE(sawFar && sawNear);
    // The turn must end within 2 degrees of the target's heading.
    EXPECT_NEAR(TurretHeading(), 90.0f, 2.0f);

    // The cooldown ran while it turned: the ball follows one clip later, straight at the target.
    UntilABall(3.0f);
    ASSERT_EQ(Count("test_bullet"), 1);
    const glm::vec3 v = Find("test_bullet")->getComponent<RigidBodyCmp>()->getVelocity();
    // The ball's velocity heading must point at the target at 90 degrees within half a degree.
    EXPECT_NEAR(Heading(v), 90.0f, 0.5f);
}

TEST_F(ShooterEnemyTest, HiddenWhileTurningItIdlesAndKeepsItsCooldownProgress)
{
    PlaceTarget(glm::vec3(6.0f, 0.0f, 0.0f));
    UntilOrienting();
    // Half a second into the 90-degree turn, which the assertion requires to be unfinished.
    engine->RunFrames(static_cast<unsigned>(0.5f / DT));
    ASSERT_FALSE(behaviour->orient_interpolator.finished);
    // The wall at +2 X stands between the turret and the target at +6 X.
    Wall(S + glm::vec3(2.0f, 0.0f, 0.0f), glm::vec3(0.2f, 3.0f, 3.0f));
    // The sight, the request, the change: one frame each.
    engine->RunFrames(3);
    EXPECT_TRUE(behaviour->isInState("Idle"));
    EXPECT_TRUE(shooter->getComponent<AnimationCmp>()->isCurrentAnimName("Idle"));
    const float progress = behaviour->shoot_cooldown.elapsed;
    // About 0.5 s of cooldown ran during the turn and must be kept on entering "Idle".
    EXPECT_GT(progress, 0.4f);
    engine->RunFrames(30);
    EXPECT_TRUE(behaviour->isInState("Idle"));
    // Thirty idle frames must not add to the saved progress.
    EXPECT_FLOAT_EQ(behaviour->shoot_cooldown.elapsed, progress) << "the cooldown counts only in \"Orient\"";
}

TEST_F(ShooterEnemyTest, AnExplosionAtItsDeadlyRangeKillsItAndOneUnitFartherDoesNot)
{
    engine->RunFrames(1);
    // Placed 4 units away, one farther than the range of 3 named in the message, so the turret
    // survives.
    Messaging::trigger_event(ExplosionEvent(3.0f, 9.0f, S + glm::vec3(0.0f, 0.0f, 4.0f), 1, nullptr));
    engine->RunFrames(1);
    EXPECT_TRUE(behaviour->isAlive()) << "4 units from a range of 3";

    // Three units straight above, within range; the death is only requested by the event.
    Messaging::trigger_event(ExplosionEvent(3.0f, 9.0f, S + glm::vec3(0.0f, 3.0f, 0.0f), 1, nullptr));
    EXPECT_TRUE(behaviour->isAlive()) << "a requested death is carried out at the next update";
    engine->RunFrames(1);
    EXPECT_FALSE(behaviour->isAlive());
    EXPECT_TRUE(behaviour->isInState("Die"));
    // Death hides the "Skull" model, turns off collider, body and view field, and spawns one
    // particle entity.
    EXPECT_FALSE(Find("Skull")->getComponent<RenderableCmp>()->isVisible());
    EXPECT_FALSE(shooter->getComponent<SphereColliderCmp>()->isActive());
    EXPECT_FALSE(shooter->getComponent<RigidBodyCmp>()->isActive());
    EXPECT_FALSE(view->isActive());
    EXPECT_EQ(Count("enemy_die_particles"), 1);

    // Dead for good: the machine ignores every request.
    behaviour->state_machine.setState("Idle");
    engine->RunFrames(1);
    EXPECT_TRUE(behaviour->isInState("Die"));
}

TEST_F(ShooterEnemyTest, ItsCheckpointRecordHoldsItsDeathUnderItsPreviousIdentifier)
{
    engine->RunFrames(1);
    // Fires a checkpoint event with an empty object and returns what the listeners wrote into it.
    const auto take = [&]
    {
        CheckpointTakenEvent taken(Json::Value(Json::objectValue), protagonist, glm::vec3(0.0f));
        Messaging::trigger_event(taken);
        return taken.data;
    };
    EXPECT_FALSE(take().isMember("shooter_enemy")) << "a spawned turret has no previous identifier";
    behaviour->Kill();
    // Without a previous identifier nothing is written, alive or dead.
    EXPECT_FALSE(take().isMember("shooter_enemy")) << "even dead, without one it writes nothing";

    EntityTestAccess::setPrevID(*shooter, 77);
    const Json::Value record = take();
    // Killed in the same frame, before any update, the turret still records itself as not alive
    // under "77".
    EXPECT_TRUE(record["shooter_enemy"]["77"].isObject()) << "a death asked for in this frame counts";
    EXPECT_EQ(record["shooter_enemy"]["77"]["alive"], Json::Value(false));
    // Moves the original turret off 77 so only each fresh turret matches the entries loaded below.
    EntityTestAccess::setPrevID(*shooter, 76);

    // Loading: a fresh turret with the same identifier.
    const struct
    {
        const char* entry;
        bool alive;
    } cases[] = {
        {R"({"shooter_enemy": {"77": {"alive": false}}})", false},
        {R"({"shooter_enemy": {"77": {"alive": true}}})", true},
        {R"({"shooter_enemy": {"77": {}}})", true},
        {R"({"shooter_enemy": {"77": {"alive": "no"}}})", true},
        {R"({"shooter_enemy": {"78": {"alive": false}}})", true},
        {R"({"other": {}})", true},
        {R"({"shooter_enemy": {"77": "x"}})", true},
    };
    // Only a boolean false under the matching "77" entry kills; a missing key, a non-boolean,
    // another identifier, another section or a non-object entry all leave the turret alive.
    for (const auto& c : cases)
    {
        std::shared_ptr<Entity> fresh = Turret("shooter.arche");
        ASSERT_TRUE(fresh);
        EntityTestAccess::setPrevID(*fresh, 77);
        Messaging::trigger_event(CheckpointLoadEvent(ParseJson(c.entry)));
        engine->RunFrames(1);
        EXPECT_EQ(fresh->getComponent<ShooterEnemyBehaviorCmp>()->isAlive(), c.alive) << c.entry;
        // Destroyed and given a frame to leave so the next case's fresh turret is the only one
        // holding 77.
        fresh->Destroy();
        engine->RunFrames(1);
    }
    // Exactly one warning each: the "no" case for a non-boolean and the "x" case for a non-object.
    EXPECT_EQ(CountOf(engine->LogSinceStart(), "\"alive\" must be a boolean"), 1);
    EXPECT_EQ(CountOf(engine->LogSinceStart(), "\" must be an object; the shooter stays alive."), 1);

    // An unset identifier never reads the entry all such turrets would share.
    std::shared_ptr<Entity> spawned = Turret("shooter.arche");
    // A spawned turret keeps Entity::INVALID_ID; an entry keyed by that number must not kill it.
    const std::string unset = std::to_string(Entity::INVALID_ID);
    Messaging::trigger_event(
        CheckpointLoadEvent(ParseJson(R"({"shooter_enemy": {")" + unset + R"(": {"alive": false}}})")));
    engine->RunFrames(1);
    EXPECT_TRUE(spawned->getComponent<ShooterEnemyBehaviorCmp>()->isAlive());
}

TEST_F(ShooterEnemyTest, AControlHandOverRetargetsItUnlessTheReceiverIsGone)
{
    engine->RunFrames(1);
    // Handing control from the protagonist to the minion retargets both behaviour and view field
    // to the minion's "body" child.
    Messaging::trigger_event(LifeTransferEvent(protagonist, minion, false));
    EXPECT_EQ(behaviour->target.lock(), minion->getChild("body"));
    EXPECT_EQ(view->getTarget(), minion->getChild("body"));

    std::shared_ptr<Entity> gone = Spawn(R"({"name": "gone"})", glm::vec3(0.0f));
    std::weak_ptr<Entity> weak = gone;
    // The event is built while the receiver still exists; it is then destroyed, released and given
    // a frame, so the weak reference has expired when the event is sent.
    LifeTransferEvent toGone(minion, gone, false);
    gone->Destroy();
    gone.reset();
    engine->RunFrames(1);
    ASSERT_TRUE(weak.expired());
    Messaging::trigger_event(toGone);
    EXPECT_EQ(view->getTarget(), minion->getChild("body")) << "a receiver that is gone changes nothing";
}

TEST_F(ShooterEnemyTest, MissingPartsAreWarnedOnceByNameAndTheirStepsSkipped)
{
    // This turret has no RigidBodyCmp and none of the model children, and its bullet speed is a
    // string.
    std::shared_ptr<Entity> bare = Spawn(R"({"name": "bare_turret", "cmps": {
        "SphereColliderCmp": {"coll_type": "DYNAMIC", "coll_group": "Enemies"},
        "ViewFieldCmp": {"view_distance": 12.0},
        "AnimationCmp": {"animations": {"Idle": "turret_idle.anim", "Shoot": "turret_shoot.anim"}},
        "ShooterEnemyBehaviorCmp": {"shoot_cooldown": {"time": 0.0}, "bullet_arche": "plain_bullet.arche",
                                    "bullet_vel": "fast"}}})",
                                         S + glm::vec3(-6.0f, 0.0f, 0.0f));
    ASSERT_TRUE(bare);
    std::shared_ptr<ShooterEnemyBehaviorCmp> shooterless = bare->getComponent<ShooterEnemyBehaviorCmp>();
    shooterless->setTarget(target);
    bare->getComponent<ViewFieldCmp>()->setTarget(target);
    PlaceTarget(glm::vec3(-6.0f, 0.0f, 6.0f));
    // Three seconds with a zero cooldown must throw at least two balls despite the missing parts.
    engine->RunFrames(static_cast<unsigned>(3.0f / DT));
    EXPECT_GE(Count("plain_bullet"), 2) << "a bullet without collider is still thrown";
    EXPECT_FLOAT_EQ(shooterless->bullet_vel, 20.0f) << "a wrong type keeps the default";
    // Killed so that only the unarmed turret placed at the same spot acts from here on.
    shooterless->Kill();
    // Without a bullet archetype it turns and plays its clip but throws nothing.
    std::shared_ptr<Entity> unarmed = Spawn(R"({"name": "unarmed_turret", "cmps": {
        "SphereColliderCmp": {"coll_type": "DYNAMIC", "coll_group": "Enemies"},
        "ViewFieldCmp": {"view_distance": 12.0},
        "AnimationCmp": {"animations": {"Idle": "turret_idle.anim", "Shoot": "turret_shoot.anim"}},
        "ShooterEnemyBehaviorCmp": {"shoot_cooldown": {"time": 0.0}}}})",
                                            S + glm::vec3(-6.0f, 0.0f, 0.0f));
    ASSERT_TRUE(unarmed);
    unarmed->getComponent<ShooterEnemyBehaviorCmp>()->setTarget(target);
    unarmed->getComponent<ViewFieldCmp>()->setTarget(target);
    // Balls already in the level are subtracted out by comparing against this count.
    const int thrown = Count("plain_bullet");
    engine->RunFrames(static_cast<unsigned>(2.5f / DT));
    EXPECT_EQ(Count("plain_bullet"), thrown);

    const std::string log = engine->LogSinceStart();
    // Every missing part must be named once with the turret's name, not on every frame it is
    // needed.
    for (const char* part :
         {"child \"Skull\"", "child \"Jaw\"", "child \"Shield_Left\"", "child \"Shiel_Right\"",
          "child \"Father_model\"", "SphereColliderCmp on its bullet", "RigidBodyCmp;"})
        EXPECT_EQ(CountOf(log, std::string("the shooter \"bare_turret\" has no ") + part), 1) << part;
    EXPECT_EQ(CountOf(log, "\"bullet_vel\" must be a number"), 1);
    EXPECT_EQ(CountOf(log, "the shooter \"unarmed_turret\" has no bullet archetype"), 1);
}
