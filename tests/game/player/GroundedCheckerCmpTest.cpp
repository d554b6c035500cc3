// The ground checker fed with contacts by hand, frame by frame in the engine's order: the logic update
// (which steps the grace timer), then the collision pass (its start, then the contacts it reports).

#include <memory>

#include <gtest/gtest.h>

#include "core/Memory.h"
#include "physics/CollisionEvents.h"
#include "player/GroundedCheckerCmp.h"
#include "support/EngineHarness.h"
#include "world/Entity.h"

namespace
{
constexpr float DT = 1.0f / 60.0f;

class GroundedCheckerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EngineHarness::StartModules();
        self = Memory::MakeShared<Entity>();
        ground = Memory::MakeShared<Entity>();
        checker = Memory::MakeShared<GroundedCheckerCmp>();
    }

    // One frame; `normalY` is the contact's normal y when something is touched.
    void Frame(const std::shared_ptr<Entity>& touched, float normalY = 1.0f)
    {
        checker->Update(DT);
        checker->OnPreCollisionUpdate(PreCollisionUpdateEvent());
        if (touched)
            checker->OnCollisionPersisted(
                CollisionPersistedEvent(self, touched, glm::vec3(0.0f, normalY, 0.0f), 0.01f));
    }

    std::shared_ptr<Entity> self, ground;
    std::shared_ptr<GroundedCheckerCmp> checker;
};
} // namespace

TEST_F(GroundedCheckerTest, OnlyContactsSteeperThanTheLimitSupport)
{
    const struct
    {
        float normalY;
        bool grounded;
    } cases[] = {{1.0f, true}, {0.31f, true}, {0.3f, false}, {-1.0f, false}};
    for (const auto& c : cases)
    {
        checker = Memory::MakeShared<GroundedCheckerCmp>();
        Frame(ground, c.normalY);
        EXPECT_FALSE(checker->isGrounded()) << "a plain contact counts at the next pass";
        Frame(ground, c.normalY);
        EXPECT_EQ(checker->isGrounded(), c.grounded) << c.normalY;
        EXPECT_FALSE(checker->isOnSlopeOrStairs());
    }
}

TEST_F(GroundedCheckerTest, SlopesAndStairsCountAtOnceAndOnlyWhileTheyPersist)
{
    for (const char* tag : {"Stairs", "Slope"})
    {
        checker = Memory::MakeShared<GroundedCheckerCmp>();
        std::shared_ptr<Entity> stairs = Memory::MakeShared<Entity>();
        stairs->getTags().AddTag(tag);
        Frame(stairs, 0.0f);
        EXPECT_TRUE(checker->isGrounded()) << tag;
        EXPECT_TRUE(checker->isOnSlopeOrStairs());
        Frame(ground);
        EXPECT_TRUE(checker->isGrounded());
        EXPECT_FALSE(checker->isOnSlopeOrStairs()) << "cleared at the next pass";
    }
}

TEST_F(GroundedCheckerTest, TheGraceTimerKeepsGroundedAfterTheLastContact)
{
    Json::Value doc(Json::objectValue);
    doc["threshold_timer"]["time"] = 0.2;
    checker->Load(doc);
    Frame(ground);
    Frame(ground);
    ASSERT_TRUE(checker->isGrounded());

    // Off the ledge: the first pass without contact starts the timer; about 0.2 s later it ends.
    int groundedFrames = 0;
    while (checker->isGrounded() && groundedFrames < 100)
    {
        Frame(nullptr);
        ++groundedFrames;
    }
    EXPECT_EQ(groundedFrames, 14)
        << "one pass, 12 frames of 1/60 s to reach 0.2 s, then the pass that sees it";

    // Back on the ground within the time: no interruption.
    Frame(ground);
    Frame(ground);
    for (int i = 0; i < 8; ++i)
    {
        Frame(nullptr);
        ASSERT_TRUE(checker->isGrounded()) << i;
    }
    Frame(ground);
    Frame(ground);
    EXPECT_TRUE(checker->isGrounded());
    EXPECT_FALSE(checker->getGraceTimer().done);
}

TEST_F(GroundedCheckerTest, WithoutAThresholdGroundedEndsAtTheSecondPassWithoutContact)
{
    Frame(ground);
    Frame(ground);
    Frame(nullptr); // this pass still counts the contact reported in the frame before
    Frame(nullptr);
    EXPECT_TRUE(checker->isGrounded());
    Frame(nullptr);
    EXPECT_FALSE(checker->isGrounded());
}
