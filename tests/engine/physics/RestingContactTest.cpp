// Resting contacts: crates standing on the floor and on each other settle instead of bouncing or sinking,
// at the frame steps the game runs at, while fast impacts still bounce.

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

class RestingContactTest : public CollisionWorldTest
{
protected:
    // One frame as the scene runs it: physics, then collision.
    static void Frame(float dt)
    {
        PhysicsSystem::getInstance().Update(dt);
        Collision().Update(dt);
    }
};

class CrateStackTest : public RestingContactTest, public ::testing::WithParamInterface<StackCase>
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

INSTANTIATE_TEST_SUITE_P(FrameSteps, CrateStackTest,
                         ::testing::Values(StackCase{"Sixtieth", 1.0f / 60.0f},
                                           StackCase{"Thirtieth", 1.0f / 30.0f}),
                         [](const ::testing::TestParamInfo<StackCase>& info)
                         { return std::string(info.param.name); });
