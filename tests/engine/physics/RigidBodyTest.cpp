// Rigid bodies: the integration step, the velocity responses to contacts, the choice between two
// materials, loading, the contact handlers and a body whose entity has no collider.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include <gtest/gtest.h>

#include "core/Property.h"
#include "physics/CollisionEvents.h"
#include "physics/PhysicMaterial.h"
#include "physics/RigidBodyCmp.h"

#include "PhysicsTestHelpers.h"
#include "RigidBodyTestHarness.h"

using PhysicsTest::Near;

namespace
{

// The upward normal of a floor. Negated, it is a ceiling's normal, or the normal a lower body sees
// with another resting on top.
const glm::vec3 UP(0.0f, 1.0f, 0.0f);

// Builds a material from one restitution and one friction, with both priority flags off unless
// asked.
PhysicMaterial Material(float restitution, float friction, bool priorityRestitution = false,
                        bool priorityFriction = false)
{
    PhysicMaterial m;
    m.setRestitution(restitution);
    m.setFriction(friction);
    m.setRestitutionPriority(priorityRestitution);
    m.setFrictionPriority(priorityFriction);
    return m;
}

} // namespace

class RigidBodyTest : public PhysicsWorldTest
{
};

// --- integration ---

TEST_F(RigidBodyTest, IntegrationStepsAtAFixedTimeStep)
{
    // Each row prepares a fresh dynamic body, calls Update(gravity, dt, drag) steps times, then
    // checks velocity, position and an empty force queue.
    struct Case
    {
        const char* name;
        std::function<void(RigidBodyCmp&)> prepare;
        float gravity, dt, drag;
        int steps;
        glm::vec3 velocity;
        glm::vec3 position;
    };
    // One gravity step gives v = -9.8 * 0.02 = -0.196, then y = v * dt = -0.00392, so velocity
    // changes before position. Fifty steps at g = 10 reach v = -10 and y = -10 * 0.0004 * 1275 =
    // -5.1. A force of 60 on mass 2 adds 30 * (1/60) = 0.5 whatever dt is, and adds it once. Two
    // steps of 0.02 then give x = 0.02, and one step of 0.033 gives 0.0165. Drag 0.25 over dt 0.5
    // keeps 0.25^0.5 = 0.5 of the velocity, so 8 becomes 4 and x = 2.
    const Case cases[] = {
        {"gravity, one step",
         [](RigidBodyCmp& b) { b.setAffectedByGravity(true); },
         9.8f,
         0.02f,
         1.0f,
         1,
         {0.0f, -0.196f, 0.0f},
         {0.0f, -0.00392f, 0.0f}},
        // v_k = -g k dt, so y = -g dt^2 (1 + ... + 50)
        {"gravity, fifty steps",
         [](RigidBodyCmp& b) { b.setAffectedByGravity(true); },
         10.0f,
         0.02f,
         1.0f,
         50,
         {0.0f, -10.0f, 0.0f},
         {0.0f, -5.1f, 0.0f}},
        {"force applied once, dt 0.02",
         [](RigidBodyCmp& b)
         {
             b.setMass(2.0f);
             b.ApplyForce({60.0f, 0.0f, 0.0f});
         },
         0.0f,
         0.02f,
         1.0f,
         2,
         {0.5f, 0.0f, 0.0f},
         {0.02f, 0.0f, 0.0f}},
        {"force applied once, dt 0.033",
         [](RigidBodyCmp& b)
         {
             b.setMass(2.0f);
             b.ApplyForce({60.0f, 0.0f, 0.0f});
         },
         0.0f,
         0.033f,
         1.0f,
         1,
         {0.5f, 0.0f, 0.0f},
         {0.0165f, 0.0f, 0.0f}},
        {"drag keeps d^dt of the velocity",
         [](RigidBodyCmp& b) {
             b.setVelocity({8.0f, 0.0f, 0.0f});
         },
         0.0f,
         0.5f,
         0.25f,
         1,
         {4.0f, 0.0f, 0.0f},
         {2.0f, 0.0f, 0.0f}},
        {"no drag when not drag affected",
         [](RigidBodyCmp& b)
         {
             b.setAffectedByDrag(false);
             b.setVelocity({8.0f, 0.0f, 0.0f});
         },
         0.0f,
         0.5f,
         0.25f,
         1,
         {8.0f, 0.0f, 0.0f},
         {4.0f, 0.0f, 0.0f}},
        {"gravity only when gravity affected",
         [](RigidBodyCmp&) {},
         9.8f,
         0.02f,
         1.0f,
         3,
         {0.0f, 0.0f, 0.0f},
         {0.0f, 0.0f, 0.0f}},
        {"lock y stops gravity",
         [](RigidBodyCmp& b)
         {
             b.setAffectedByGravity(true);
             b.setLockY(true);
         },
         9.8f,
         0.02f,
         1.0f,
         5,
         {0.0f, 0.0f, 0.0f},
         {0.0f, 0.0f, 0.0f}},
        {"locks x and z",
         [](RigidBodyCmp& b)
         {
             // Locked axes are zeroed by the step: (1,2,3) becomes (0,2,0), and y moves 2 * 0.5 =
             // 1.
             b.setLockX(true);
             b.setLockZ(true);
             b.setVelocity({1.0f, 2.0f, 3.0f});
         },
         0.0f,
         0.5f,
         1.0f,
         1,
         {0.0f, 2.0f, 0.0f},
         {0.0f, 1.0f, 0.0f}},
        {"mass near zero ignores forces",
         [](RigidBodyCmp& b)
         {
             // 0.00005 is below the 0.0001 mass cutoff, so the inverse mass is 0 and the force
             // adds nothing.
             b.setMass(0.00005f);
             b.ApplyForce({60.0f, 0.0f, 0.0f});
         },
         0.0f,
         0.02f,
         1.0f,
         1,
         {0.0f, 0.0f, 0.0f},
         {0.0f, 0.0f, 0.0f}},
        {"inactive body takes no force",
         [](RigidBodyCmp& b)
         {
             // Neither a force nor AddVelocity takes effect on an inactive body.
             b.setActive(false);
             b.ApplyForce({60.0f, 0.0f, 0.0f});
             b.AddVelocity({1.0f, 0.0f, 0.0f});
         },
         0.0f,
         0.02f,
         1.0f,
         1,
         {0.0f, 0.0f, 0.0f},
         {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::shared_ptr<Entity> entity = MakeBody(DYNAMIC);
        RigidBodyCmp& body = *Body(entity);
        c.prepare(body);
        for (int i = 0; i < c.steps; ++i)
            body.Update(c.gravity, c.dt, c.drag);
        EXPECT_TRUE(Near(body.getVelocity(), c.velocity, 1e-4f));
        EXPECT_TRUE(Near(Position(entity), c.position, 1e-4f));
        // Every row ends with the queue empty, including the rows where nothing moved.
        EXPECT_TRUE(body.getForces().empty());
    }
}

TEST_F(RigidBodyTest, StepRecordsAccelerationAndPreviousVelocityAndMovesChildren)
{
    std::shared_ptr<Entity> entity = Named("body");
    std::shared_ptr<Entity> child = Named("child");
    child->getTransform().getTranlation() = {0.0f, 1.0f, 0.0f};
    entity->AddChild(child);
    EntityTestAccess::InternalInit(*entity);
    AttachBody(entity, DYNAMIC, 2.0f);
    EXPECT_TRUE(Near(child->getWorldTransform().getTranlation(), {0.0f, 1.0f, 0.0f}));

    RigidBodyCmp& body = *Body(entity);
    body.setVelocity({3.0f, 0.0f, 0.0f});
    // The two forces sum to (20,4,0), which over mass 2 is the acceleration (10,2,0). That is
    // applied for 1/60 s, while the position advances by the new velocity times dt = 0.5.
    body.ApplyForce({10.0f, 0.0f, 0.0f});
    body.ApplyForce({10.0f, 4.0f, 0.0f});
    body.Update(0.0f, 0.5f, 1.0f);

    EXPECT_TRUE(Near(body.getAcceleration(), {10.0f, 2.0f, 0.0f}));
    // The previous velocity is the one from before this step.
    EXPECT_TRUE(Near(body.getPrevVelocity(), {3.0f, 0.0f, 0.0f}));
    const glm::vec3 velocity = glm::vec3(3.0f, 0.0f, 0.0f) + glm::vec3(10.0f, 2.0f, 0.0f) * 0.016666668f;
    EXPECT_TRUE(Near(body.getVelocity(), velocity));
    // The child's world transform follows the parent's move.
    EXPECT_TRUE(Near(child->getWorldTransform().getTranlation(), velocity * 0.5f + glm::vec3(0, 1, 0)));
}

TEST_F(RigidBodyTest, StaticColliderKeepsTheBodyStill)
{
    std::shared_ptr<Entity> entity = MakeBody(STATIC);
    RigidBodyCmp& body = *Body(entity);
    EXPECT_TRUE(body.isStatic());
    body.setAffectedByGravity(true);
    body.setVelocity({1.0f, 0.0f, 0.0f});
    body.ApplyForce({5.0f, 0.0f, 0.0f});
    body.Update(9.8f, 0.02f, 1.0f);

    EXPECT_TRUE(Near(body.getVelocity(), glm::vec3(0.0f)));
    EXPECT_TRUE(Near(Position(entity), glm::vec3(0.0f)));
    EXPECT_EQ(body.getForces().size(), 1u) << "a static body's step leaves the forces alone";
}

// setVelocity writes every component even with y locked. The movement direction is the velocity
// over its length, (0,3,4) / 5, and zero for a zero velocity.
TEST_F(RigidBodyTest, SetVelocityIgnoresLocksAndMovementDirIsUnitOrZero)
{
    std::shared_ptr<Entity> entity = MakeBody(DYNAMIC);
    RigidBodyCmp& body = *Body(entity);
    body.setLockY(true);
    body.setVelocity({0.0f, 3.0f, 4.0f});
    EXPECT_TRUE(Near(body.getVelocity(), {0.0f, 3.0f, 4.0f}));
    EXPECT_TRUE(Near(body.getMovementDir(), {0.0f, 0.6f, 0.8f}));
    body.setVelocity(glm::vec3(0.0f));
    EXPECT_TRUE(Near(body.getMovementDir(), glm::vec3(0.0f)));
}

TEST_F(RigidBodyTest, InverseMassFollowsTheMass)
{
    const struct
    {
        float mass, invMass;
    } cases[] = {{2.0f, 0.5f}, {0.00005f, 0.0f}, {-0.00009f, 0.0f}, {0.0001f, 10000.0f}, {-4.0f, -0.25f}};
    std::shared_ptr<Entity> entity = MakeBody(DYNAMIC);
    RigidBodyCmp& body = *Body(entity);
    for (const auto& c : cases)
    {
        body.setMass(c.mass);
        EXPECT_FLOAT_EQ(body.getInvMass(), c.invMass) << "mass " << c.mass;
    }
}

// --- responses ---

TEST_F(RigidBodyTest, ResponseAgainstSomethingThatDoesNotMove)
{
    struct Case
    {
        const char* name;
        glm::vec3 velocity;
        glm::vec3 normal;
        PhysicMaterial material;
        bool jumper;
        glm::vec3 expected;
    };
    // Except for a rising jumper, the normal part of the velocity is reversed and scaled by
    // restitution, and the tangential part is scaled by 1 - friction. On a floor, (4,-2,2) keeps
    // (4,0,2) * 0.5 = (2,0,1) and turns -2 into 1. On the 45-degree slope with e = 1 and f = 0,
    // (0,-2,0) splits into (-1,-1,0) and (1,-1,0), giving (2,0,0). Three cases stay unchanged: a
    // horizontal normal, a body moving away and a body at rest.
    const Case cases[] = {
        {"bounce off a floor", {0, -5, 0}, UP, Material(0.5f, 0.5f), false, {0, 2.5f, 0}},
        {"slide on a floor", {4, -2, 0}, UP, Material(0.0f, 0.25f), false, {3, 0, 0}},
        {"slide and bounce", {4, -2, 2}, UP, Material(0.5f, 0.5f), false, {2, 1, 1}},
        {"hit a ceiling", {0, 6, 0}, -UP, Material(0.5f, 0.0f), false, {0, -3, 0}},
        {"slope", {0, -2, 0}, glm::normalize(glm::vec3(1, 1, 0)), Material(1.0f, 0.0f), false, {2, 0, 0}},
        {"wall: horizontal normal", {3, 0, 0}, {-1, 0, 0}, Material(0.5f, 0.5f), false, {3, 0, 0}},
        {"already moving away", {1, 5, 0}, UP, Material(0.5f, 0.5f), false, {1, 5, 0}},
        {"at rest", {0, 0, 0}, UP, Material(0.5f, 0.5f), false, {0, 0, 0}},
        // The full reflection needs the body to move up against the contact: rising into a slope.
        {"jumper rising into a slope",
         {-3, 1, 0},
         glm::normalize(glm::vec3(1, 1, 0)),
         Material(0.5f, 0.5f),
         true,
         {-1, 3, 0}},
        {"jumper falling onto a floor", {1, -5, 0}, UP, Material(0.5f, 0.5f), true, {0.5f, 2.5f, 0}},
    };
    std::shared_ptr<Entity> entity = MakeBody(DYNAMIC);
    RigidBodyCmp& body = *Body(entity);
    std::shared_ptr<RigidBodyCmp> none;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        body.getMaterial() = c.material;
        // A jumper rising into the slope is mirrored whatever its material: (-3,1,0) -
        // 2(-√2)(1,1,0)/√2 = (-1,3,0). Falling onto a floor, it gets the ordinary (0.5,2.5,0).
        body.setJumper(c.jumper);
        body.setVelocity(c.velocity);
        body.ResolvePhysics(none, c.normal);
        EXPECT_TRUE(Near(body.getVelocity(), c.expected));
    }
}

TEST_F(RigidBodyTest, ResponseBetweenTwoMovingBodies)
{
    // A (mass 1) falls onto B (mass 3) at rest; n points from B towards A.
    std::shared_ptr<Entity> a = MakeBody(DYNAMIC, 1.0f, {0, 1, 0}, "a");
    std::shared_ptr<Entity> b = MakeBody(DYNAMIC, 3.0f, {0, 0, 0}, "b");
    std::shared_ptr<RigidBodyCmp> bodyB = Body(b);
    Body(a)->setVelocity({0, -4, 0});
    // Resolving from A writes B's velocity as well.
    Body(a)->ResolvePhysics(bodyB, UP);
    // uA = -4, uB = 0, e = 0.5: sA = (-4 + 0.5 * 3 * 4) / 4 = 0.5, sB = 0.5 - 4 * 0.5 = -1.5.
    EXPECT_TRUE(Near(Body(a)->getVelocity(), {0, 1.5f, 0}));
    EXPECT_TRUE(Near(bodyB->getVelocity(), {0, -0.5f, 0}));

    // Bodies already separating are left alone.
    Body(a)->setVelocity({0, 2, 0});
    bodyB->setVelocity({0, -1, 0});
    Body(a)->ResolvePhysics(bodyB, UP);
    EXPECT_TRUE(Near(Body(a)->getVelocity(), {0, 2, 0}));
    EXPECT_TRUE(Near(bodyB->getVelocity(), {0, -1, 0}));
}

TEST_F(RigidBodyTest, OnlyTheOtherBodyRespondsWhenThisMassIsNearZero)
{
    std::shared_ptr<Entity> light = MakeBody(DYNAMIC, 0.00005f, {0, 1, 0}, "light");
    std::shared_ptr<Entity> heavy = MakeBody(DYNAMIC, 1.0f, {0, 0, 0}, "heavy");
    std::shared_ptr<RigidBodyCmp> heavyBody = Body(heavy);
    std::shared_ptr<RigidBodyCmp> lightBody = Body(light);
    lightBody->setVelocity({0, -5, 0});
    heavyBody->setVelocity({0, 3, 0});

    // The light body's inverse mass is 0, so its own velocity is kept and only the heavy body
    // responds: 3 becomes -1.5.
    lightBody->ResolvePhysics(heavyBody, UP);
    EXPECT_TRUE(Near(lightBody->getVelocity(), {0, -5, 0}));
    EXPECT_TRUE(Near(heavyBody->getVelocity(), {0, -1.5f, 0}));

    // The other way round: the heavy body is resolved as against a wall that does not move.
    heavyBody->setVelocity({0, 3, 0});
    heavyBody->ResolvePhysics(lightBody, -UP);
    EXPECT_TRUE(Near(lightBody->getVelocity(), {0, -5, 0}));
    EXPECT_TRUE(Near(heavyBody->getVelocity(), {0, -1.5f, 0}));
}

TEST_F(RigidBodyTest, ResponseAgainstAStaticBodyUsesTheChosenMaterial)
{
    std::shared_ptr<Entity> crate = MakeBody(DYNAMIC, 1.0f, {0, 1, 0}, "crate");
    std::shared_ptr<Entity> floor = MakeBody(STATIC, 1.0f, {0, 0, 0}, "floor");
    std::shared_ptr<RigidBodyCmp> crateBody = Body(crate);
    std::shared_ptr<RigidBodyCmp> floorBody = Body(floor);
    crateBody->getMaterial() = Material(0.3f, 0.9f, true, false);
    floorBody->getMaterial() = Material(0.9f, 0.2f);

    // e = 0.3 (priority), f = 0.9 (larger): tangential 2 * 0.1, normal 5 * 0.3.
    crateBody->setVelocity({2, -5, 0});
    crateBody->ResolvePhysics(floorBody, UP);
    EXPECT_TRUE(Near(crateBody->getVelocity(), {0.2f, 1.5f, 0}));
    EXPECT_TRUE(Near(floorBody->getVelocity(), glm::vec3(0.0f)));

    // Resolved from the static side, the moving body still responds, with the normal turned round.
    crateBody->setVelocity({2, -5, 0});
    floorBody->ResolvePhysics(crateBody, -UP);
    EXPECT_TRUE(Near(crateBody->getVelocity(), {0.2f, 1.5f, 0}));
    EXPECT_TRUE(Near(floorBody->getVelocity(), glm::vec3(0.0f)));
}

// The incoming vector is reflected about the normal and normalised: (3,-4,0) becomes (3,4,0),
// length 5, giving (0.6,0.8,0). A zero vector stays zero.
TEST_F(RigidBodyTest, BouncingVector)
{
    EXPECT_TRUE(Near(RigidBodyCmp::ComputeBouncingVector({3, -4, 0}, UP), {0.6f, 0.8f, 0}));
    EXPECT_TRUE(Near(RigidBodyCmp::ComputeBouncingVector({0, 0, 0}, UP), {0, 0, 0}));
}

TEST_F(RigidBodyTest, MaterialChoiceBetweenTwoBodies)
{
    // These rows pin down the choice. When exactly one side has priority, its value wins;
    // otherwise the larger value wins, so both-priority picks 0.9 just as no-priority does. With
    // no other body, friction falls back to this body's own.
    const struct
    {
        float a;
        bool priorityA;
        float b;
        bool priorityB;
        float chosen;
    } cases[] = {
        {0.3f, true, 0.9f, false, 0.3f},
        {0.9f, false, 0.3f, true, 0.3f},
        {0.3f, false, 0.9f, false, 0.9f},
        {0.3f, true, 0.9f, true, 0.9f},
    };
    std::shared_ptr<Entity> a = MakeBody(DYNAMIC, 1.0f, {}, "a");
    std::shared_ptr<Entity> b = MakeBody(DYNAMIC, 1.0f, {}, "b");
    std::shared_ptr<RigidBodyCmp> bodyB = Body(b);
    std::shared_ptr<RigidBodyCmp> none;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.a << (c.priorityA ? "*" : "") << " vs " << c.b << (c.priorityB ? "*" : ""));
        // Restitution and friction get the same value and flag, so one expected value checks both
        // choices.
        Body(a)->getMaterial() = Material(c.a, c.a, c.priorityA, c.priorityA);
        bodyB->getMaterial() = Material(c.b, c.b, c.priorityB, c.priorityB);
        EXPECT_FLOAT_EQ(Body(a)->GetCorrectRestitution(bodyB), c.chosen);
        EXPECT_FLOAT_EQ(Body(a)->GetCorrectFriction(bodyB), c.chosen);
        EXPECT_FLOAT_EQ(Body(a)->GetCorrectFriction(none), c.a);
    }
}

// --- loading ---

TEST_F(RigidBodyTest, LoadsItsDocument)
{
    std::shared_ptr<Entity> entity = MakeEntity(R"({"name": "crate", "cmps": {
        "BoxColliderCmp": {"coll_type": "DYNAMIC"},
        "RigidBodyCmp": {"Component": {"active": false}, "mass": 4, "gravity_affected": true, "jumper": true,
                         "drag_affected": false,
                         "material": {"restitution": 0.25, "friction": 1.4, "priority_friction": true}}}})");
    // After initialisation the physics system holds exactly this one body, as checked at the end.
    // Mass 4 gives the inverse mass 0.25.
    EntityTestAccess::Initialize(*entity, true, true);
    std::shared_ptr<RigidBodyCmp> body = Body(entity);
    ASSERT_TRUE(body);
    EXPECT_FALSE(body->isActive());
    EXPECT_FLOAT_EQ(body->getMass(), 4.0f);
    EXPECT_FLOAT_EQ(body->getInvMass(), 0.25f);
    EXPECT_TRUE(body->isAffectbyGravity());
    EXPECT_TRUE(body->isJumper());
    EXPECT_FALSE(body->isAffectedByDrag());
    EXPECT_FLOAT_EQ(body->getMaterial().getRestitution(), 0.25f);
    EXPECT_FLOAT_EQ(body->getMaterial().getFriction(), 1.0f) << "a document's friction is clamped";
    EXPECT_TRUE(body->getMaterial().hasFrictionPriority());
    EXPECT_FALSE(body->getMaterial().hasRestitutionPriority());
    EXPECT_EQ(Physics().getBodies().size(), 1u);
}

TEST_F(RigidBodyTest, BadValuesAreLoggedAndKept)
{
    std::shared_ptr<RigidBodyCmp> body = Memory::MakeShared<RigidBodyCmp>();
    ConsoleCapture capture;
    // Values of the wrong type are warned about and leave the defaults: mass 1, jumper off,
    // friction 0.5. A valid restitution next to a bad friction is still loaded.
    body->Load(EntityWorldTest::Parse(
        R"({"mass": "heavy", "jumper": [1], "material": {"friction": "x", "restitution": 0.7}})"));
    const std::string log = capture.Take();
    EXPECT_FLOAT_EQ(body->getMass(), 1.0f);
    EXPECT_FALSE(body->isJumper());
    EXPECT_FLOAT_EQ(body->getMaterial().getFriction(), 0.5f);
    EXPECT_FLOAT_EQ(body->getMaterial().getRestitution(), 0.7f);
    EXPECT_NE(log.find("WARNING RigidBodyCmp::Load: \"mass\""), std::string::npos) << log;
    EXPECT_NE(log.find("WARNING RigidBodyCmp::Load: \"jumper\""), std::string::npos) << log;
    EXPECT_NE(log.find("WARNING PhysicMaterial::Load: \"friction\""), std::string::npos) << log;
}

TEST_F(RigidBodyTest, PropertyOverridesSetLocksAndUnclampedFriction)
{
    std::shared_ptr<RigidBodyCmp> body = Memory::MakeShared<RigidBodyCmp>();
    // Through the property path, under "class RigidBodyCmp", "x" and "z" set the axis locks, and
    // friction 1.4 is kept as it is, unlike a document load.
    Property::LoadProperties(*body, EntityWorldTest::Parse(R"({"class RigidBodyCmp": {
        "mass": 3, "x": true, "z": true, "gravity_affected": true,
        "material": {"friction": 1.4, "priority_restitution": true}}})"),
                             false);
    EXPECT_FLOAT_EQ(body->getMass(), 3.0f);
    EXPECT_TRUE(body->isLockedX());
    EXPECT_FALSE(body->isLockedY());
    EXPECT_TRUE(body->isLockedZ());
    EXPECT_TRUE(body->isAffectbyGravity());
    EXPECT_FLOAT_EQ(body->getMaterial().getFriction(), 1.4f);
    EXPECT_TRUE(body->getMaterial().hasRestitutionPriority());
}

TEST_F(RigidBodyTest, CloneCopiesTheBody)
{
    std::shared_ptr<Entity> other = MakeBody(DYNAMIC, 1.0f, {}, "other");
    std::shared_ptr<Entity> entity = MakeBody(DYNAMIC, 2.0f);
    RigidBodyCmp& body = *Body(entity);
    body.setVelocity({1, 2, 3});
    body.ApplyForce({4, 0, 0});
    body.setLockY(true);
    body.getMaterial() = Material(0.1f, 0.2f, true, false);
    // A persisted contact whose normal points straight down makes other the body on top, a link
    // the clone must carry.
    body.OnCollisionPersisted(CollisionPersistedEvent(entity, other, -UP, 0.1f));

    std::shared_ptr<RigidBodyCmp> copy = std::static_pointer_cast<RigidBodyCmp>(body.Clone());
    EXPECT_TRUE(Near(copy->getVelocity(), {1, 2, 3}));
    EXPECT_EQ(copy->getForces().size(), 1u);
    EXPECT_FLOAT_EQ(copy->getInvMass(), 0.5f);
    EXPECT_TRUE(copy->isLockedY());
    EXPECT_FLOAT_EQ(copy->getMaterial().getFriction(), 0.2f);
    EXPECT_TRUE(copy->getMaterial().hasRestitutionPriority());
    EXPECT_EQ(copy->getBodyOnTop(), other);
}

// --- contact handlers ---

TEST_F(RigidBodyTest, StartedContactRecordsTheSurfaceDirection)
{
    struct Case
    {
        const char* name;
        glm::vec3 velocity;
        glm::vec3 normal;
        bool otherGhost;
        glm::vec3 expected;
    };
    const glm::vec3 slope = glm::normalize(glm::vec3(1, 1, 0));
    const float h = 0.70710677f;
    // Falling onto the 45-degree slope gives the down-slope (h,-h,0), and rising gives its
    // opposite. On a flat floor the direction is the normalised velocity, vertical part included,
    // and zero at rest. A horizontal normal or a ghost other leaves the direction as it was;
    // {9,9,9} marks those rows.
    const Case cases[] = {
        {"falling onto a slope: down the slope", {0, -1, 0}, slope, false, {h, -h, 0}},
        {"rising along a slope: up the slope", {0, 1, 0}, slope, false, {-h, h, 0}},
        {"flat floor: the direction of motion", {2, -1, 0}, UP, false, glm::normalize(glm::vec3(2, -1, 0))},
        {"flat floor at rest", {0, 0, 0}, UP, false, {0, 0, 0}},
        {"wall: ignored", {1, -1, 0}, {1, 0, 0}, false, {9, 9, 9}},
        {"ghost: ignored", {0, -1, 0}, slope, true, {9, 9, 9}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::shared_ptr<Entity> entity = MakeBody(DYNAMIC);
        std::shared_ptr<Entity> other = MakeBody(STATIC, 1.0f, {}, "other");
        RigidBodyCmp& body = *Body(entity);
        // A marker that tells "left alone" from a written zero.
        body.OnCollisionStarted(CollisionStartedEvent(entity, other, glm::normalize(glm::vec3(9, 9, 9)), 0));
        const glm::vec3 marker = body.getSurfaceDir();
        other->getComponent<CollisionCmp>()->setGhost(c.otherGhost);
        body.setVelocity(c.velocity);
        // Sent through the entity, so the handler is reached by event dispatch rather than the
        // direct call used for the marker.
        entity->HandleEvent(CollisionStartedEvent(entity, other, c.normal, 0.1f));
        EXPECT_TRUE(Near(body.getSurfaceDir(), c.expected == glm::vec3(9, 9, 9) ? marker : c.expected));
    }
}

TEST_F(RigidBodyTest, PersistedContactAppliesFrictionAndStopsFalling)
{
    const glm::vec3 slope = glm::normalize(glm::vec3(1, 1, 0));
    std::shared_ptr<Entity> entity = MakeBody(DYNAMIC, 2.0f);
    std::shared_ptr<Entity> ground = MakeBody(STATIC, 1.0f, {}, "ground");
    RigidBodyCmp& body = *Body(entity);
    body.getMaterial() = Material(0.5f, 0.25f);
    Body(ground)->getMaterial() = Material(0.5f, 0.5f);
    // The friction force below is scaled by this gravity value.
    Physics().setGravityForce(10.0f);

    // Not gravity affected: no force.
    body.setVelocity({0, -1, 0});
    entity->HandleEvent(CollisionPersistedEvent(entity, ground, slope, 0.1f));
    EXPECT_TRUE(body.getForces().empty());

    // On a slope: mass * friction (the larger, 0.5) * gravity * s, s = (-0.5, 0.5, 0) for a falling body.
    body.setAffectedByGravity(true);
    // The larger friction is 0.5, so 2 * 0.5 * 10 = 10, and times s = (-0.5,0.5,0) this gives
    // (-5,5,0).
    entity->HandleEvent(CollisionPersistedEvent(entity, ground, slope, 0.1f));
    ASSERT_EQ(body.getForces().size(), 1u);
    EXPECT_TRUE(Near(body.getForces()[0], {-5.0f, 5.0f, 0}));
    EXPECT_FLOAT_EQ(body.getVelocity().y, -1.0f) << "n.y is not above 0.9";
    // The surface direction is the owner's Z axis on the contact plane.
    EXPECT_TRUE(Near(body.getSurfaceDir(), {0, 0, 1}));

    // On flat ground a falling body stops falling.
    body.ClearForces();
    body.setVelocity({1, -3, 0});
    // UP has y = 1, above 0.9, so the falling part is zeroed and the horizontal part kept.
    entity->HandleEvent(CollisionPersistedEvent(entity, ground, UP, 0.1f));
    EXPECT_TRUE(Near(body.getVelocity(), {1, 0, 0}));
}

TEST_F(RigidBodyTest, BodyOnTopIsTrackedAndCountsInTheTotalMass)
{
    std::shared_ptr<Entity> bottom = MakeBody(DYNAMIC, 2.0f, {0, 0, 0}, "bottom");
    std::shared_ptr<Entity> middle = MakeBody(DYNAMIC, 3.0f, {0, 1, 0}, "middle");
    std::shared_ptr<Entity> top = MakeBody(DYNAMIC, 4.0f, {0, 2, 0}, "top");
    std::shared_ptr<Entity> plain = Named("plain");

    // Only a body resting right on top (normal straight down) counts; an entity without a body does not.
    bottom->HandleEvent(CollisionPersistedEvent(bottom, middle, glm::normalize(glm::vec3(0.1f, -1, 0)), 0));
    EXPECT_FALSE(Body(bottom)->getBodyOnTop());
    bottom->HandleEvent(CollisionPersistedEvent(bottom, plain, -UP, 0));
    EXPECT_FALSE(Body(bottom)->getBodyOnTop());

    bottom->HandleEvent(CollisionPersistedEvent(bottom, middle, -UP, 0));
    middle->HandleEvent(CollisionPersistedEvent(middle, top, -UP, 0));
    EXPECT_EQ(Body(bottom)->getBodyOnTop(), middle);
    // The total follows the chain: 2 + 3 + 4 = 9.
    EXPECT_FLOAT_EQ(Body(bottom)->getTotalMass(), 9.0f);

    // A stale link that closes a loop still counts each body once.
    top->HandleEvent(CollisionPersistedEvent(top, bottom, -UP, 0));
    EXPECT_FLOAT_EQ(Body(bottom)->getTotalMass(), 9.0f);

    // Ending a contact with another entity keeps the link; ending it with the body on top clears it.
    bottom->HandleEvent(CollisionEndedEvent(bottom, top, UP, 0));
    EXPECT_EQ(Body(bottom)->getBodyOnTop(), middle);
    bottom->HandleEvent(CollisionEndedEvent(bottom, middle, UP, 0));
    EXPECT_FALSE(Body(bottom)->getBodyOnTop());
    // With the link cleared, the total is the bottom body's own mass of 2.
    EXPECT_FLOAT_EQ(Body(bottom)->getTotalMass(), 2.0f);
}

// --- a body without a collider ---

TEST_F(RigidBodyTest, BodyWithoutColliderWarnsOnceAndMoves)
{
    std::shared_ptr<Entity> entity = Named("loose");
    std::shared_ptr<RigidBodyCmp> body = Memory::MakeShared<RigidBodyCmp>();
    ConsoleCapture capture;
    entity->AddComponent(body);
    body->setAffectedByGravity(true);
    // One step of g = 10 over 0.1 s gives velocity -1 and moves y by -0.1, the position checked
    // below.
    body->Update(10.0f, 0.1f, 1.0f);
    body->setVelocity({1, 0, 0});
    std::shared_ptr<RigidBodyCmp> none;
    body->setVelocity({0, -5, 0});
    // With no other body and a floor normal, -5 becomes 2.5, so a body lacking a collider still
    // responds.
    body->ResolvePhysics(none, UP);
    body->OnCollisionStarted(CollisionStartedEvent(entity, Named("x"), UP, 0.1f));
    const std::string log = capture.Take();

    // The warning appears once across Update, ResolvePhysics and OnCollisionStarted, and no other
    // warning is logged.
    EXPECT_EQ(
        Count(log, "WARNING RigidBodyCmp::LogicInit: Entity \"loose\" has a rigid body but no collider"), 1)
        << log;
    EXPECT_EQ(Count(log, "WARNING"), 1) << log;
    // Without a collider the body does not count as static.
    EXPECT_FALSE(body->isStatic());
    EXPECT_TRUE(Near(Position(entity), {0, -0.1f, 0}));
    EXPECT_TRUE(Near(body->getVelocity(), {0, 2.5f, 0}));
}
