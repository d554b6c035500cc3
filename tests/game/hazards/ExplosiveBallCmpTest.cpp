// The explosive ball: what sets it off, what its explosion sends, chain reactions, respawning, and the
// magnetic field's pull, orbit, throw and push-back, on the hazard test level with balls placed high above
// the floor (tests/data/hazards: "explosive_ball.arche", a "magnet.arche" carrying the magnetic power and a
// ghost "ball_zone.arche"). Contacts are delivered by hand; field events are sent as the power sends them.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "HazardTestLevel.h"
#include "core/Listener.h"
#include "core/Messaging.h"
#include "framework/HazardEvents.h"
#include "framework/WailerCmp.h"
#include "gfx/RenderableCmp.h"
#include "hazards/ExplosiveBallCmp.h"
#include "physics/CollisionCmp.h"
#include "physics/RigidBodyCmp.h"
#include "player/MagneticPowerLogicCmp.h"
#include "player/PowerEvents.h"
#include "sound/Voice.h"
#include "support/JsonText.h"
#include "world/Space.h"

namespace
{
// Records the explosions announced while it lives.
class ExplosionProbe : public Messaging::Listener
{
public:
    // Registers On as a global handler, so each ExplosionEvent triggered from any source while the
    // probe exists is appended to seen.
    ExplosionProbe() { get_event_handler().register_global_handler(this, &ExplosionProbe::On); }
    struct Seen
    {
        float deadly, effective;
        glm::vec3 position;
        std::uint32_t damage;
        // Locked from the event's weak reference when the event arrives; null when the event was
        // sent with no source, as the tests do with nullptr.
        std::shared_ptr<Entity> source;
    };
    std::vector<Seen> seen;

private:
    void On(const ExplosionEvent& e)
    {
        // One entry per event, in arrival order, so seen.size() counts announced explosions.
        seen.push_back({e.deadly_range, e.effective_range, e.position, e.damage, e.source.lock()});
    }
};
} // namespace

class ExplosiveBallTest : public HazardTestLevel
{
protected:
    // High above the hazard level's floor and platforms.
    const glm::vec3 HERE{0.0f, 20.0f, 0.0f};

    // A ball that has had its first update (its arming timer of 0 has run out).
    std::shared_ptr<Entity> Ball(const glm::vec3& at)
    {
        std::shared_ptr<Entity> ball = Make("explosive_ball.arche", at);
        EXPECT_TRUE(ball);
        engine->RunFrames(1);
        return ball;
    }
    // Looks the component up again on each call, so it gives null once the ball has lost it.
    static std::shared_ptr<ExplosiveBallCmp> Cmp(const std::shared_ptr<Entity>& ball)
    {
        return ball->getComponent<ExplosiveBallCmp>();
    }
    // Makes a ghost collider from ball_zone.arche and adds the tag when one is given; a null tag
    // leaves it untagged.
    std::shared_ptr<Entity> Zone(const glm::vec3& at, const char* tag)
    {
        std::shared_ptr<Entity> zone = Make("ball_zone.arche", at);
        if (zone && tag != nullptr)
            zone->getTags().AddTag(tag);
        return zone;
    }
    // World translation, so the result matches the positions the field and explosion events use.
    static glm::vec3 At(const std::shared_ptr<Entity>& entity)
    {
        return entity->getWorldTransform().getTranlation();
    }
};

TEST_F(ExplosiveBallTest, TouchingARestingBallSetsItOffWithParticlesSoundAndOneExplosion)
{
    ExplosionProbe probe;
    // Made with Make, not Ball, so it has had no update yet and is not armed.
    std::shared_ptr<Entity> fresh = Make("explosive_ball.arche", HERE);
    ASSERT_TRUE(fresh);
    std::shared_ptr<Entity> toucher = Make("ball_zone.arche", HERE + glm::vec3(3.0f, 0.0f, 0.0f));
    // A solid collider tagged "Player" stands in for the protagonist touching it.
    toucher->getComponent<CollisionCmp>()->setGhost(false);
    toucher->getTags().AddTag("Player");
    Contact<CollisionStartedEvent>(fresh, toucher);
    engine->RunFrames(1);
    EXPECT_TRUE(Cmp(fresh)->isInState("Idle")) << "a ball ignores contacts before its first update";
    EXPECT_FLOAT_EQ(fresh->getComponent<RigidBodyCmp>()->getMass(), 0.0f) << "resting: immovable";
    EXPECT_FALSE(fresh->getComponent<CollisionCmp>()->isGhost()) << "resting: solid";

    // Now one frame has passed, so the same contact sets it off.
    Contact<CollisionStartedEvent>(fresh, toucher);
    engine->RunFrames(1);
    ASSERT_EQ(probe.seen.size(), 1u);
    // Deadly range 3, effective range 5 and damage 2 are the values the ball carries, since
    // nothing overrides them here.
    EXPECT_FLOAT_EQ(probe.seen[0].deadly, 3.0f);
    EXPECT_FLOAT_EQ(probe.seen[0].effective, 5.0f);
    EXPECT_EQ(probe.seen[0].damage, 2u);
    EXPECT_NEAR(glm::length(probe.seen[0].position - HERE), 0.0f, 1e-4f);
    EXPECT_EQ(probe.seen[0].source, fresh);
    EXPECT_EQ(Count("explosion_particles"), 1);
    std::shared_ptr<Entity> wailer = Find("wailer");
    ASSERT_TRUE(wailer && wailer->getComponent<WailerCmp>());
    EXPECT_TRUE(wailer->getComponent<WailerCmp>()->getVoice()) << "\"fireball_explosion_magnetic\" plays";
    // The ball is removed one frame after exploding, because it does not respawn.
    engine->RunFrames(1);
    EXPECT_EQ(Count("test_ball"), 0) << "a ball that does not respawn is gone";
}

TEST_F(ExplosiveBallTest, WhatAContactSetsOff)
{
    const struct
    {
        const char* what;
        bool ghost;
        const char* tag;
        bool attracted;
        bool explodes;
        bool announced;
    } cases[] = {
        {"a solid wall", false, nullptr, false, true, true},
        {"an untagged ghost", true, nullptr, false, false, false},
        {"a ghost tagged \"ExplosiveBall\"", true, "ExplosiveBall", false, true, true},
        {"a ghost tagged \"BallExploder\"", true, "BallExploder", false, true, true},
        {"an \"AntiExplosiveBall\" zone", true, "AntiExplosiveBall", false, true, false},
        {"the player while the field pulls the ball", false, "Player", true, false, false},
        {"the player", false, "Player", false, true, true},
    };
    // A new probe per case, so each case counts only its own announcement.
    for (const auto& c : cases)
    {
        ExplosionProbe probe;
        std::shared_ptr<Entity> ball = Ball(HERE);
        std::shared_ptr<Entity> other = Zone(HERE + glm::vec3(3.0f, 0.0f, 0.0f), c.tag);
        ASSERT_TRUE(ball && other) << c.what;
        // The zone is a ghost by default; each case sets the ghost flag it needs.
        other->getComponent<CollisionCmp>()->setGhost(c.ghost);
        Cmp(ball)->attracted = c.attracted;
        Contact<CollisionStartedEvent>(ball, other);
        engine->RunFrames(1);
        // A ball that exploded is either already removed or still in "Explode" during the frame it
        // is carried out.
        EXPECT_EQ(Count("test_ball") == 0 || Cmp(ball)->isInState("Explode"), c.explodes) << c.what;
        EXPECT_EQ(probe.seen.size(), c.announced ? 1u : 0u) << c.what;
        // Both entities are destroyed and a frame is run so the next case starts with no ball left
        // over.
        ball->Destroy();
        other->Destroy();
        engine->RunFrames(1);
    }
}

// The cases show the chain delay is distance / range / 12 s: 3 of 3 gives 1/12, 1.5 of 3 gives
// 0.5/12, and a ball beyond range does not wait.
TEST_F(ExplosiveBallTest, NeighboursWithinTheDeadlyRangeFollowAfterATwelfthOfASecondAtMost)
{
    const struct
    {
        float range;
        float distance;
        bool waits;
        float delay;
    } cases[] = {
        {3.0f, 3.0f, true, 1.0f / 12.0f}, // the bound is within
        {3.0f, 1.5f, true, 0.5f / 12.0f}, {3.0f, 0.0f, true, 0.0f},
        {3.0f, 3.01f, false, 0.0f},       {0.0f, 0.0f, true, 0.0f}, // 0 / 0 would be no number
    };
    for (const auto& c : cases)
    {
        // The ball sits c.distance along x from HERE, where the explosion is centred.
        std::shared_ptr<Entity> ball = Ball(HERE + glm::vec3(c.distance, 0.0f, 0.0f));
        std::shared_ptr<ExplosiveBallCmp> cmp = Cmp(ball);
        // Deadly range c.range, effective range 9, damage 1, no source.
        Messaging::trigger_event(ExplosionEvent(c.range, 9.0f, HERE, 1, nullptr));
        engine->RunFrames(1);
        EXPECT_EQ(cmp->isInState("WaitToExplode"), c.waits) << c.range << " " << c.distance;
        if (c.waits)
        {
            // The range 0, distance 0 case must still give a finite delay.
            EXPECT_TRUE(std::isfinite(cmp->chain_delay.time));
            EXPECT_NEAR(cmp->chain_delay.time, c.delay, 1e-5f) << c.distance;
            // Further explosions and requests are ignored while it waits.
            Messaging::trigger_event(ExplosionEvent(c.range, 9.0f, HERE, 1, nullptr));
            cmp->StartMoving();
            // The delay runs out, the next update asks for "Explode", the one after carries it out.
            engine->RunFrames(3 + static_cast<unsigned>(std::ceil(c.delay / DT)));
            EXPECT_TRUE(Count("test_ball") == 0 || cmp->isInState("Explode")) << c.distance;
        }
        ball->Destroy();
        engine->RunFrames(1);
    }
}

TEST_F(ExplosiveBallTest, ARespawnableBallComesBackAtItsSpawnPointAndOnlyAnOverrideMakesOneRespawn)
{
    std::shared_ptr<Entity> loaded = Ball(HERE + glm::vec3(0.0f, 0.0f, 5.0f));
    // Load reads only the ball's own settings: respawnable is not taken from it, and invalid
    // values keep their defaults.
    Cmp(loaded)->Load(ParseJson(R"({"respawnable": true, "damage": -3, "deadly_range": "far"})"));
    EXPECT_FALSE(Cmp(loaded)->respawnable) << "the document does not reach it";
    // -3 is rejected, so the damage stays at 2.
    EXPECT_EQ(Cmp(loaded)->damage, 2u);
    // A string for a number is rejected, so the range stays at 3.
    EXPECT_FLOAT_EQ(Cmp(loaded)->deadly_range, 3.0f);
    EXPECT_EQ(LogCount("ExplosiveBallCmp::Load: \"damage\" must be"), 1u);
    EXPECT_EQ(LogCount("ExplosiveBallCmp::Load: \"deadly_range\" must be a number"), 1u);

    std::shared_ptr<Entity> ball = Ball(HERE);
    // A property override keyed by the component's class name is the only way here to set
    // respawnable.
    ball->LoadProperties(ParseJson(R"({"class ExplosiveBallCmp": {"respawnable": true}})"), false);
    std::shared_ptr<ExplosiveBallCmp> cmp = Cmp(ball);
    ASSERT_TRUE(cmp->respawnable);
    // It is set moving away from its spawn point, so the later position check shows a real return.
    cmp->StartMoving();
    ball->getComponent<RigidBodyCmp>()->setVelocity(glm::vec3(2.0f, 0.0f, 0.0f));
    engine->RunFrames(10);
    ASSERT_GT(At(ball).x, HERE.x + 0.2f);

    ExplosionProbe probe;
    // Forcing "Explode" directly; the second frame carries it out.
    cmp->machine.setState("Explode");
    engine->RunFrames(2);
    EXPECT_EQ(probe.seen.size(), 1u);
    EXPECT_TRUE(cmp->isInState("Respawn"));
    // Respawning puts it back at HERE, hidden and with collision off.
    EXPECT_NEAR(glm::length(At(ball) - HERE), 0.0f, 1e-4f) << "back at its spawn point";
    EXPECT_FALSE(ball->getChild("test_ball_model")->getComponent<RenderableCmp>()->isVisible());
    EXPECT_FALSE(ball->getComponent<CollisionCmp>()->isActive());
    Contact<CollisionStartedEvent>(ball, Find("floor"));
    Messaging::trigger_event(ExplosionEvent(3.0f, 9.0f, HERE, 1, nullptr));
    engine->RunFrames(1);
    EXPECT_TRUE(cmp->isInState("Respawn")) << "a respawning ball ignores contacts and explosions";
    // The count rises only because of the ExplosionEvent this test triggers itself.
    EXPECT_EQ(probe.seen.size(), 2u) << "the test's own explosion";

    // After 0.6 s it is back in "Idle": visible, solid, and immovable with mass 0.
    RunSeconds(0.6f);
    EXPECT_TRUE(cmp->isInState("Idle"));
    EXPECT_TRUE(ball->getChild("test_ball_model")->getComponent<RenderableCmp>()->isVisible());
    EXPECT_TRUE(ball->getComponent<CollisionCmp>()->isActive());
    EXPECT_FLOAT_EQ(ball->getComponent<RigidBodyCmp>()->getMass(), 0.0f);

    // An anti-explosive zone: no explosion announced, and the next one is armed again.
    std::shared_ptr<Entity> zone = Zone(HERE + glm::vec3(3.0f, 0.0f, 0.0f), "AntiExplosiveBall");
    Contact<CollisionStartedEvent>(ball, zone);
    // The anti-explosive zone sets it off silently, and it stays armed.
    engine->RunFrames(2);
    EXPECT_EQ(probe.seen.size(), 2u) << "none announced";
    EXPECT_TRUE(cmp->armed);
    // 0.6 s, the respawn wait seen above, then a floor contact is announced as the third
    // explosion.
    RunSeconds(0.6f);
    Contact<CollisionStartedEvent>(ball, Find("floor"));
    engine->RunFrames(1);
    EXPECT_EQ(probe.seen.size(), 3u);
}

TEST_F(ExplosiveBallTest, TheFieldPullsABallLevelWithItOrbitsItAndThrowsItAway)
{
    std::shared_ptr<Entity> magnet = Make("magnet.arche", HERE);
    ASSERT_TRUE(magnet);
    std::shared_ptr<MagneticPowerLogicCmp> power = magnet->getComponent<MagneticPowerLogicCmp>();
    std::shared_ptr<Entity> high = Ball(HERE + glm::vec3(3.0f, 0.5f, 0.0f));
    std::shared_ptr<Entity> far = Ball(HERE + glm::vec3(0.0f, 0.0f, 3.0f));
    // The field is centred on the magnet; its last value, 1.5, is the orbit radius checked below.
    const auto field = [&]
    { Messaging::trigger_event(ActiveMagneticFieldEvent(HERE, 4.0f, 60.0f, 1.5f, magnet)); };

    field();
    engine->RunFrames(1);
    // Only 0.5 above the field's centre is already enough for it to stay "Idle".
    EXPECT_TRUE(Cmp(high)->isInState("Idle")) << "0.5 above the field's centre";
    EXPECT_TRUE(Cmp(far)->isInState("Move")) << "level with the field: pulled";
    EXPECT_TRUE(Cmp(far)->attracted);
    EXPECT_TRUE(far->getComponent<CollisionCmp>()->isGhost());
    // Being pulled turns it into a ghost with mass 2, so the rigid body can move it.
    EXPECT_FLOAT_EQ(far->getComponent<RigidBodyCmp>()->getMass(), 2.0f);
    EXPECT_LT(far->getComponent<RigidBodyCmp>()->getVelocity().z, 0.0f) << "toward the centre";

    // Pulled in until the orbit range: held on the circle, listed by the power.
    for (int frame = 0; frame < 200 && !Cmp(far)->isInState("Orbit"); ++frame)
    {
        field();
        engine->RunFrames(1);
    }
    ASSERT_TRUE(Cmp(far)->isInState("Orbit"));
    EXPECT_EQ(power->getAttractedCount(), 1u);
    const glm::vec3 onCircle = At(far) - HERE;
    // Only the horizontal distance to the centre is held at the 1.5 radius.
    EXPECT_NEAR(std::hypot(onCircle.x, onCircle.z), 1.5f, 0.05f);
    magnet->getTags().AddTag("Player"); // touching the protagonist now changes nothing
    Contact<CollisionStartedEvent>(far, magnet);
    engine->RunFrames(1);
    EXPECT_TRUE(Cmp(far)->isInState("Orbit"));

    // It follows the magnet.
    const glm::vec3 before = At(far);
    // The attachment update moves it by the magnet's offset, here 1 on x, with no frame needed.
    far->HandleEvent(MagneticAttachmentUpdateEvent(glm::vec3(1.0f, 0.0f, 0.0f), HERE));
    EXPECT_NEAR(At(far).x, before.x + 1.0f, 1e-4f);
    // Writes through the translation reference to put the ball back where it was before the test
    // moved it.
    far->getTransform().getTranlation() = before;

    // Field off: thrown straight away at the power's speed, and deaf to the field from then on.
    const glm::vec3 away = glm::normalize(glm::vec3(before.x - HERE.x, 0.0f, before.z - HERE.z));
    // The value 6 is the throw speed, as the velocity check below shows.
    far->HandleEvent(MagneticFieldDeactivationEvent(HERE, 6.0f));
    engine->RunFrames(1);
    EXPECT_TRUE(Cmp(far)->isInState("Move"));
    EXPECT_TRUE(Cmp(far)->released);
    const glm::vec3 v = far->getComponent<RigidBodyCmp>()->getVelocity();
    EXPECT_NEAR(glm::length(v - away * 6.0f), 0.0f, 1e-3f);
    // A released ball ignores the field: its velocity is still the throw.
    field();
    engine->RunFrames(1);
    EXPECT_NEAR(glm::length(far->getComponent<RigidBodyCmp>()->getVelocity() - away * 6.0f), 0.0f, 1e-3f);
}

TEST_F(ExplosiveBallTest, AResetBallReachedInsideTheOrbitGoesStraightToOrbitAndAnInterruptPushesBack)
{
    std::shared_ptr<Entity> magnet = Make("magnet.arche", HERE);
    // It starts 1 from the centre, inside the 1.5 orbit radius.
    std::shared_ptr<Entity> near = Ball(HERE + glm::vec3(1.0f, 0.0f, 0.0f));
    Messaging::trigger_event(ActiveMagneticFieldEvent(HERE, 4.0f, 60.0f, 1.5f, magnet));
    engine->RunFrames(1);
    EXPECT_TRUE(Cmp(near)->isInState("Orbit"));
    EXPECT_FLOAT_EQ(near->getComponent<RigidBodyCmp>()->getMass(), 0.0f) << "it keeps the resting mass";
    const glm::vec3 offset = At(near) - HERE;
    EXPECT_NEAR(std::hypot(offset.x, offset.z), 1.5f, 1e-3f) << "placed on the orbit circle";
    // It is moved out along its own +x direction onto the circle, not to any other point on it.
    EXPECT_GT(offset.x, 1.45f) << "on its own side of the magnet";

    // A ball being pulled, pushed back along its path when the action is released.
    std::shared_ptr<Entity> moving = Ball(HERE + glm::vec3(0.0f, 0.0f, 3.0f));
    Cmp(moving)->StartMoving();
    engine->RunFrames(1);
    // It moves toward the centre at 2 units per second along -z.
    moving->getComponent<RigidBodyCmp>()->setVelocity(glm::vec3(0.0f, 0.0f, -2.0f));
    Messaging::trigger_event(MagneticInterruptEvent(HERE, 6.0f, 4.0f));
    // Checked without running a frame: the interrupt reverses its path at once, to speed 6 along
    // +z.
    EXPECT_NEAR(moving->getComponent<RigidBodyCmp>()->getVelocity().z, 6.0f, 1e-4f);
    EXPECT_TRUE(Cmp(moving)->released);

    // At rest it has no path: nothing is pushed, nothing released.
    std::shared_ptr<Entity> still = Ball(HERE + glm::vec3(0.0f, 0.0f, -3.0f));
    Cmp(still)->StartMoving();
    engine->RunFrames(1);
    // At rest it has no direction to reverse, so the push leaves the velocity finite and zero.
    still->getComponent<RigidBodyCmp>()->setVelocity(glm::vec3(0.0f));
    Messaging::trigger_event(MagneticInterruptEvent(HERE, 6.0f, 4.0f));
    const glm::vec3 v = still->getComponent<RigidBodyCmp>()->getVelocity();
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.z));
    EXPECT_FLOAT_EQ(glm::length(v), 0.0f);
    EXPECT_FALSE(Cmp(still)->released);
}

TEST_F(ExplosiveBallTest, AnOrbitingBallLeavesTheMagnetsListUnlessThrownAndReturnsToMoveWithoutMagnet)
{
    const struct
    {
        const char* what;
        int how; // 0 a contact, 1 a chain explosion, 2 the field going off
        // How many balls the power still lists after the case.
        std::size_t listed;
    } cases[] = {
        {"set off by a contact", 0, 0u},
        {"set off by a chain explosion", 1, 0u},
        {"thrown (the power empties its list itself)", 2, 1u},
    };
    for (const auto& c : cases)
    {
        // A new magnet and ball per case, so the list count starts at 1 each time.
        std::shared_ptr<Entity> magnet = Make("magnet.arche", HERE);
        std::shared_ptr<MagneticPowerLogicCmp> power = magnet->getComponent<MagneticPowerLogicCmp>();
        std::shared_ptr<Entity> ball = Ball(HERE + glm::vec3(1.0f, 0.0f, 0.0f));
        Messaging::trigger_event(ActiveMagneticFieldEvent(HERE, 4.0f, 60.0f, 1.5f, magnet));
        engine->RunFrames(1);
        ASSERT_TRUE(Cmp(ball)->isInState("Orbit")) << c.what;
        ASSERT_EQ(power->getAttractedCount(), 1u) << c.what;
        if (c.how == 0)
            Contact<CollisionStartedEvent>(ball, Find("floor"));
        else if (c.how == 1)
            Messaging::trigger_event(
                ExplosionEvent(3.0f, 9.0f, HERE + glm::vec3(3.0f, 0.0f, 0.0f), 1, nullptr));
        else
            ball->HandleEvent(MagneticFieldDeactivationEvent(HERE, 6.0f));
        engine->RunFrames(1);
        EXPECT_FALSE(Cmp(ball)->isInState("Orbit")) << c.what;
        EXPECT_EQ(power->getAttractedCount(), c.listed) << c.what;
        // Cleanup with a frame, so no ball or magnet carries over to the next case.
        ball->Destroy();
        magnet->Destroy();
        engine->RunFrames(1);
    }

    // The magnet gone while the ball orbits: it flies on.
    std::shared_ptr<Entity> magnet = Make("magnet.arche", HERE);
    std::shared_ptr<Entity> ball = Ball(HERE + glm::vec3(1.0f, 0.0f, 0.0f));
    Messaging::trigger_event(ActiveMagneticFieldEvent(HERE, 4.0f, 60.0f, 1.5f, magnet));
    engine->RunFrames(1);
    ASSERT_TRUE(Cmp(ball)->isInState("Orbit"));
    magnet->Destroy();
    // Dropping the test's own pointer as well as destroying the magnet.
    magnet.reset();
    // Within three frames the orbiting ball notices the magnet is gone and returns to "Move".
    engine->RunFrames(3);
    EXPECT_TRUE(Cmp(ball)->isInState("Move"));
}
