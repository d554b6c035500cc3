// The physics system: registration, the per-frame step over the bodies, a level's constants reaching it,
// and a crate falling onto a floor through physics and collision together.

#include <cmath>
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include <gtest/gtest.h>

#include "physics/CollisionSystem.h"
#include "physics/PhysicsSystem.h"
#include "physics/RigidBodyCmp.h"
#include "app/LevelSettingCmp.h"

#include "PhysicsTestHelpers.h"
#include "RigidBodyTestHarness.h"

using PhysicsTest::Near;

class PhysicsSystemTest : public PhysicsWorldTest
{
};

TEST_F(PhysicsSystemTest, StartsWithTheEngineConstants)
{
    EXPECT_FLOAT_EQ(Physics().getGravityForce(), 20.8f);
    EXPECT_FLOAT_EQ(Physics().getDrag(), 0.2975532f); // 0.98 to the 60th
    EXPECT_TRUE(Physics().isActive());
    EXPECT_TRUE(Physics().getBodies().empty());
}

TEST_F(PhysicsSystemTest, RegistrationKeepsOrderAndWarnsAboutUnknownBodies)
{
    std::shared_ptr<Entity> a = MakeBody(DYNAMIC, 1.0f, {}, "a");
    std::shared_ptr<Entity> b = MakeBody(DYNAMIC, 1.0f, {}, "b");
    std::shared_ptr<Entity> c = MakeBody(DYNAMIC, 1.0f, {}, "c");
    ASSERT_EQ(Physics().getBodies().size(), 3u);

    Physics().Unregister(Body(b));
    ASSERT_EQ(Physics().getBodies().size(), 2u);
    EXPECT_EQ(Physics().getBodies()[0], Body(a));
    EXPECT_EQ(Physics().getBodies()[1], Body(c));

    // Duplicates are kept; unregistering removes one entry at a time.
    Physics().Register(Body(a));
    Physics().Unregister(Body(a));
    ASSERT_EQ(Physics().getBodies().size(), 2u);
    EXPECT_EQ(Physics().getBodies()[0], Body(c));

    ConsoleCapture capture;
    Physics().Unregister(Body(b));
    const std::string log = capture.Take();
    EXPECT_NE(
        log.find("WARNING PhysicsSystem::Unregister: Trying to unregister a cmp that is not in the list."),
        std::string::npos)
        << log;
    EXPECT_EQ(Physics().getBodies().size(), 2u);
}

TEST_F(PhysicsSystemTest, UpdateStepsActiveBodiesWithTheSystemConstants)
{
    std::shared_ptr<Entity> falling = MakeBody(DYNAMIC, 1.0f, {}, "falling");
    std::shared_ptr<Entity> sleeping = MakeBody(DYNAMIC, 1.0f, {}, "sleeping");
    Body(falling)->setAffectedByGravity(true);
    Body(falling)->setAffectedByDrag(false);
    Body(sleeping)->setAffectedByGravity(true);
    Body(sleeping)->setActive(false);
    Physics().setGravityForce(5.0f);

    Physics().Update(0.1f);
    EXPECT_TRUE(Near(Body(falling)->getVelocity(), {0, -0.5f, 0}));
    EXPECT_TRUE(Near(Position(falling), {0, -0.05f, 0}));
    EXPECT_TRUE(Near(Body(sleeping)->getVelocity(), {0, 0, 0}));

    // Drag is the system's: half the velocity kept after one second.
    Body(falling)->setAffectedByGravity(false);
    Body(falling)->setAffectedByDrag(true);
    Body(falling)->setVelocity({8, 0, 0});
    Physics().setDrag(0.5f);
    Physics().Update(1.0f);
    EXPECT_TRUE(Near(Body(falling)->getVelocity(), {4, 0, 0}));

    // Switched off (the pause menu), nothing moves.
    Physics().setActive(false);
    const glm::vec3 before = Position(falling);
    Physics().Update(1.0f);
    EXPECT_TRUE(Near(Position(falling), before));
}

TEST_F(PhysicsSystemTest, LevelGravityAndDragReachTheSystemAndTheBodies)
{
    std::shared_ptr<Entity> level = MakeEntity(R"({"name": "level", "cmps": {
        "LevelSettingCmp": {"Physics": {"gravity": 10, "drag": 0.5}}}})");
    std::shared_ptr<Entity> crate = MakeEntity(R"({"name": "crate", "cmps": {
        "BoxColliderCmp": {"coll_type": "DYNAMIC"},
        "RigidBodyCmp": {"gravity_affected": true}}})");
    EntityTestAccess::Initialize(*level, true, true);
    EntityTestAccess::Initialize(*crate, true, true);
    EXPECT_FLOAT_EQ(Physics().getGravityForce(), 10.0f);
    EXPECT_FLOAT_EQ(Physics().getDrag(), 0.5f);

    Body(crate)->setVelocity({4, 0, 0});
    Physics().Update(1.0f);
    // Drag first (4 -> 2), then gravity (-10 over one second).
    EXPECT_TRUE(Near(Body(crate)->getVelocity(), {2, -10, 0}));
}

// Physics and collision run together, frame after frame, as the scene's frame runs them.
class PhysicsAndCollisionTest : public PhysicsWorldTest
{
protected:
    void SetUp() override
    {
        PhysicsWorldTest::SetUp();
        CollisionSystem::InitializeInstance();
    }
    void TearDown() override
    {
        CollisionSystem::ShutdownInstance();
        PhysicsWorldTest::TearDown();
    }
    static void RunFrames(int count, float dt)
    {
        for (int i = 0; i < count; ++i)
        {
            PhysicsSystem::getInstance().Update(dt);
            CollisionSystem::getInstance().Update(dt);
        }
    }
};

TEST_F(PhysicsAndCollisionTest, CrateFallsOntoTheFloorAndComesToRest)
{
    const float dt = 1.0f / 60.0f;
    // Floor: a static 10 x 1 x 10 box whose top is at y = 0. Crate: a unit box 3 units above it.
    std::shared_ptr<Entity> floor = Named("floor");
    floor->getTransform().getTranlation() = {0, -0.5f, 0};
    floor->getTransform().getScale() = {10, 1, 10};
    AttachBody(floor, STATIC);
    std::shared_ptr<Entity> crate = MakeBody(DYNAMIC, 1.0f, {0, 3.5f, 0}, "crate");
    std::shared_ptr<RigidBodyCmp> body = Body(crate);
    body->setAffectedByGravity(true);
    body->setVelocity({2, 0, 0});

    // Free fall first: nothing touches for the first frames.
    RunFrames(10, dt);
    EXPECT_LT(Position(crate).y, 3.5f);
    EXPECT_LT(body->getVelocity().y, -3.0f);

    RunFrames(290, dt);
    // Resting on the floor's top: the crate's centre half a unit above it, the horizontal motion eaten by
    // friction, the vertical velocity left with at most the jitter of one frame's gravity.
    EXPECT_NEAR(Position(crate).y, 0.5f, 0.01f);
    EXPECT_NEAR(body->getVelocity().x, 0.0f, 1e-3f);
    EXPECT_LT(std::fabs(body->getVelocity().y), Physics().getGravityForce() * dt);
    const float restX = Position(crate).x;
    RunFrames(60, dt);
    EXPECT_NEAR(Position(crate).y, 0.5f, 0.01f);
    EXPECT_NEAR(Position(crate).x, restX, 1e-3f);
    // The floor never moved.
    EXPECT_TRUE(Near(Position(floor), {0, -0.5f, 0}));
}
