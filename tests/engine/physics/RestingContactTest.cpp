// Resting contacts: crates standing on the floor and on each other settle instead of bouncing or sinking,
// at the frame steps the game runs at, while fast impacts still bounce; a character-like walker pushed down
// by its snap to the ground stays on top of what it stands on and walks across onto a thin box, and the
// snap does not push in the step right after level ground ends under it.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/CollisionWorldFixture.h"

namespace
{
struct StackCase
{
    const char* name;
    float dt;
};

class CrateStackTest : public CollisionWorldTest, public ::testing::WithParamInterface<StackCase>
{
};

class RestingContactTest : public CollisionWorldTest
{
};

class WalkerTest : public WalkerWorldTest, public ::testing::WithParamInterface<StackCase>
{
};
} // namespace

TEST_P(CrateStackTest, StackOfFiveCratesComesToRest)
{
    const float dt = GetParam().dt;
    std::shared_ptr<Entity> floor =
        MakeBox("floor", glm::vec3(10.0f, 9.0f, 10.0f), glm::vec3(8.0f, 2.0f, 8.0f), {STATIC});
    // Unit crates, each standing exactly on the one below (the floor's top is y = 10).
    std::vector<std::shared_ptr<Entity>> crates;
    for (int i = 0; i < 5; ++i)
    {
        std::shared_ptr<Entity> crate =
            MakeBox(("crate" + std::to_string(i)).c_str(),
                    glm::vec3(10.0f, 10.5f + static_cast<float>(i), 10.0f), glm::vec3(1.0f), {DYNAMIC});
        AddBody(crate, 1.0f)->setAffectedByGravity(true);
        crates.push_back(crate);
    }

    const int settle = static_cast<int>(std::lround(2.0f / dt));
    for (int frame = 0; frame < settle; ++frame)
        Frame(dt);

    std::vector<float> before;
    for (const std::shared_ptr<Entity>& crate : crates)
        before.push_back(Position(crate).y);
    for (int frame = 0; frame < 30; ++frame)
    {
        Frame(dt);
        for (std::size_t i = 0; i < crates.size(); ++i)
        {
            const float y = Position(crates[i]).y;
            EXPECT_LT(std::fabs(y - before[i]), 0.001f) << crates[i]->getName().c_str() << " frame " << frame;
            // Sunk into the crate below (or the floor) by less than a centimetre, and not lifted off it.
            const float below = i == 0 ? 10.0f : Position(crates[i - 1]).y + 0.5f;
            EXPECT_GT(y - 0.5f, below - 0.01f) << crates[i]->getName().c_str();
            EXPECT_LT(y - 0.5f, below + 0.001f) << crates[i]->getName().c_str();
            before[i] = y;
        }
    }

    // Resting is no glue: without the floor the stack falls at once.
    Collider(floor)->setActive(false);
    for (int frame = 0; frame < 3; ++frame)
        Frame(dt);
    for (const std::shared_ptr<Entity>& crate : crates)
        EXPECT_LT(Position(crate).y, before[&crate - crates.data()] - 0.01f) << crate->getName().c_str();
}

TEST_F(RestingContactTest, FastImpactStillBounces)
{
    MakeBox("floor", glm::vec3(10.0f, 9.0f, 10.0f), glm::vec3(8.0f, 2.0f, 8.0f), {STATIC});
    std::shared_ptr<Entity> crate =
        MakeBox("crate", glm::vec3(10.0f, 13.0f, 10.0f), glm::vec3(1.0f), {DYNAMIC});
    std::shared_ptr<RigidBodyCmp> body = AddBody(crate, 1.0f);
    body->setAffectedByGravity(true);
    float fastest = 0.0f;
    int frame = 0;
    for (; frame < 120 && body->getVelocity().y <= 0.0f; ++frame)
    {
        fastest = std::min(fastest, body->getVelocity().y);
        Frame(1.0f / 60.0f);
    }
    ASSERT_LT(frame, 120) << "the crate never bounced";
    // Restitution 0.5 of the impact speed (drag and one step of gravity aside).
    EXPECT_GT(body->getVelocity().y, -0.4f * fastest);
}

TEST_P(WalkerTest, WalksFromABoxOntoAThinBoxAtTheSameHeight)
{
    const float dt = GetParam().dt;
    // Both tops at y = 0, a gap of 0.1 between them; the thin box moves as the water's platforms do.
    std::shared_ptr<Entity> shore =
        MakeBox("shore", glm::vec3(0.0f, -0.5f, 4.0f), glm::vec3(4.0f, 1.0f, 8.0f), {STATIC});
    std::shared_ptr<Entity> deck =
        MakeBox("deck", glm::vec3(0.0f, -0.25f, -2.6f), glm::vec3(4.0f, 0.5f, 5.0f), {MOVABLE_STATIC});
    MakeWalker(glm::vec3(0.0f, 0.5f, 2.0f));

    float lowest = 0.5f;
    int frame = 0;
    for (; frame < 300 && Position(walker).z > -3.0f; ++frame)
    {
        body->setVelocity(glm::vec3(0.0f, body->getVelocity().y, -2.5f));
        Frame(dt);
        // Over the gap the sphere may dip between the two edges.
        if (std::fabs(Position(walker).z + 0.05f) > 0.5f)
            lowest = std::min(lowest, Position(walker).y);
    }
    ASSERT_LT(frame, 300) << "stuck at " << Position(walker);
    EXPECT_GT(lowest, 0.49f) << "sank into the ground while walking";
    body->setVelocity(glm::vec3(0.0f));
    for (int rest = 0; rest < 30; ++rest)
        Frame(dt);
    EXPECT_NEAR(Position(walker).y, 0.5f, 0.01f) << "stands on the thin box";
}

TEST_P(WalkerTest, ARestingBodyPushedDownDoesNotSinkIntoAThinBox)
{
    const float dt = GetParam().dt;
    std::shared_ptr<Entity> deck =
        MakeBox("deck", glm::vec3(0.0f, -0.1f, 0.0f), glm::vec3(4.0f, 0.2f, 4.0f), {MOVABLE_STATIC});
    MakeWalker(glm::vec3(0.0f, 0.5f, 0.0f));
    for (int frame = 0; frame < 10; ++frame)
        Frame(dt);
    ASSERT_NEAR(Position(walker).y, 0.5f, 0.01f);

    // Two contacts ending at once: twice the snap.
    body->ApplyForce(glm::vec3(0.0f, -2400.0f, 0.0f));
    Frame(dt);
    EXPECT_GT(Position(walker).y, 0.49f);
    for (int frame = 0; frame < 30; ++frame)
        Frame(dt);
    EXPECT_NEAR(Position(walker).y, 0.5f, 0.01f);
}

TEST_P(WalkerTest, TheSnapDoesNotPushRightAfterLevelGroundEndsButDoesOffASlope)
{
    const float dt = GetParam().dt;
    struct Ground
    {
        const char* name;
        float
            tiltDegrees; // about x: 10 degrees still hold the walker (normal y 0.985) but are no level ground
        bool steepRampBeside; // a ramp of 45 degrees touching the walker as well
        bool pushed;
    };
    MakeWalker(glm::vec3(0.0f, 0.5f, 0.0f));
    float x = 0.0f;
    for (const Ground& g : {Ground{"level", 0.0f, false, false}, Ground{"slope", 10.0f, false, true},
                            Ground{"rampFoot", 0.0f, true, true}})
    {
        SCOPED_TRACE(g.name);
        x += 100.0f;
        const glm::vec3 centre(x, 0.0f, 0.0f);
        const auto makeGround =
            [this](const char* name, const glm::vec3& at, const glm::vec3& size, float tiltDegrees)
        {
            std::shared_ptr<Entity> ground = Named(name);
            Position(ground) = at;
            ground->getTransform().getScale() = size;
            ground->getTransform().setOrientation(
                glm::angleAxis(glm::radians(tiltDegrees), glm::vec3(1.0f, 0.0f, 0.0f)));
            std::shared_ptr<BoxColliderCmp> box = Memory::MakeShared<BoxColliderCmp>();
            box->setForceAABB(false);
            AttachCollider(ground, box, {STATIC});
        };
        makeGround(g.name, centre, glm::vec3(4.0f, 1.0f, 8.0f), g.tiltDegrees);
        const glm::vec3 normal = glm::angleAxis(glm::radians(g.tiltDegrees), glm::vec3(1.0f, 0.0f, 0.0f)) *
                                 glm::vec3(0.0f, 1.0f, 0.0f);
        Position(walker) = centre + normal * 0.999f;
        if (g.steepRampBeside)
        {
            const glm::vec3 rampNormal = glm::normalize(glm::vec3(0.0f, 1.0f, 1.0f));
            makeGround("ramp", Position(walker) - rampNormal * 0.699f, glm::vec3(4.0f, 0.4f, 8.0f), 45.0f);
        }
        body->setVelocity(glm::vec3(0.0f));
        Frame(dt);
        Frame(dt);
        ASSERT_TRUE(body->isSupported());

        // Lifted clear: the contacts end and the snap pulls.
        Position(walker) += 0.05f * normal;
        body->setVelocity(glm::vec3(0.0f));
        Frame(dt);
        ASSERT_FALSE(body->isSupported());
        PhysicsSystem::getInstance().Update(dt);
        if (g.pushed)
            EXPECT_LT(body->getVelocity().y, -10.0f);
        else
            EXPECT_GT(body->getVelocity().y, -1.0f) << "gravity alone";
    }
}

INSTANTIATE_TEST_SUITE_P(FrameSteps, WalkerTest,
                         ::testing::Values(StackCase{"Sixtieth", 1.0f / 60.0f},
                                           StackCase{"Thirtieth", 1.0f / 30.0f}),
                         [](const ::testing::TestParamInfo<StackCase>& info)
                         { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(FrameSteps, CrateStackTest,
                         ::testing::Values(StackCase{"Sixtieth", 1.0f / 60.0f},
                                           StackCase{"Thirtieth", 1.0f / 30.0f}),
                         [](const ::testing::TestParamInfo<StackCase>& info)
                         { return std::string(info.param.name); });
