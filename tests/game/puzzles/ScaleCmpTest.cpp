// Scales in the block test level: a block on the raised platform tilts the beam after the cool-down.

#include <cmath>

#include "BlockTestLevel.h"
#include "app/Scene.h"
#include "physics/CollisionEvents.h"
#include "world/Space.h"
#include "puzzles/BlockCmp.h"
#include "puzzles/ScaleCmp.h"
#include "puzzles/ScalePlatformCmp.h"

// Fixture on BlockTestLevel. It looks up the scale, both platforms and the block once the base
// SetUp has run, and returns early if that setup was skipped.
class ScaleTest : public BlockTestLevel
{
protected:
    void SetUp() override
    {
        BlockTestLevel::SetUp();
        if (IsSkipped())
            return;
        scale = Find("scale");
        left = Find("platform_left");
        right = Find("platform_right");
        block = Find("scale_block");
        ASSERT_TRUE(scale && left && right && block);
    }

    // The beam's tilt is the z Euler angle of the scale's own transform: 15 at the start, -15 once
    // tilted.
    float BeamAngle() const { return scale->getTransform().getEulerAngles().z; }

    // Every axis cancels the beam's angle, so that the platforms hang level.
    void ExpectLevel() const
    {
        // Each axis must turn by minus the beam's angle, so that its platform's world X axis has
        // no Y component.
        for (const char* name : {"axis_left", "axis_right"})
            EXPECT_NEAR(Find(name)->getTransform().getEulerAngles().z, -BeamAngle(), 0.01f) << name;
        for (const std::shared_ptr<Entity>& platform : {left, right})
        {
            const glm::vec3 x = platform->getWorldTransform().getXAxis();
            EXPECT_NEAR(x.y, 0.0f, 1e-4f) << platform->getName().c_str();
        }
    }

    // Drops the block onto the platform from a little above it.
    void DropOn(const std::shared_ptr<Entity>& platform)
    {
        const glm::vec3 p = platform->getWorldTransform().getTranlation();
        // The block's translation is set 0.4 above the platform's world position.
        block->getTransform().getTranlation() = p + glm::vec3(0.0f, 0.4f, 0.0f);
    }

    std::shared_ptr<Entity> scale, left, right, block;
};

TEST_F(ScaleTest, ABlockOnTheRaisedPlatformTiltsTheBeamAfterTheCoolDown)
{
    auto platform = right->getComponent<ScalePlatformCmp>();
    EXPECT_NEAR(BeamAngle(), 15.0f, 0.01f);
    ExpectLevel();
    EXPECT_TRUE(platform->IsRaised());
    EXPECT_FALSE(left->getComponent<ScalePlatformCmp>()->IsRaised());

    DropOn(right);
    // The count starts only when the block lands on the platform.
    ASSERT_TRUE(engine->RunUntil([&] { return !platform->cool_down.blocked; }, 60))
        << "the landing starts the count";
    const unsigned start = engine->getFrameCount();
    ASSERT_TRUE(engine->RunUntil([&] { return BeamAngle() < 0.0f; }, 120));
    // The tilt comes one second after the count started, give or take two frames.
    EXPECT_NEAR((engine->getFrameCount() - start) * DT, 1.0f, 2.0f * DT) << "after the cool-down";
    EXPECT_NEAR(BeamAngle(), -15.0f, 0.01f);
    ExpectLevel();
    // After the tilt the count is blocked again, the right platform is lowered and the left one is
    // raised.
    EXPECT_TRUE(platform->cool_down.blocked);
    EXPECT_FALSE(platform->IsRaised());
    EXPECT_TRUE(left->getComponent<ScalePlatformCmp>()->IsRaised());
}

TEST_F(ScaleTest, RemovingTheBlockBeforeTheCoolDownCancelsTheTilt)
{
    auto platform = right->getComponent<ScalePlatformCmp>();
    DropOn(right);
    ASSERT_TRUE(engine->RunUntil([&] { return !platform->cool_down.blocked; }, 60));
    engine->RunFrames(20);
    // The block is moved far off the platform, which ends its contact.
    block->getTransform().getTranlation() = glm::vec3(60.0f, 0.5f, 10.0f);
    engine->RunFrames(2);
    EXPECT_TRUE(platform->cool_down.blocked);
    EXPECT_FLOAT_EQ(platform->cool_down.elapsed, 0.0f) << "the next contact counts from 0";
    engine->RunFrames(80);
    // Another 80 frames pass and the beam keeps its starting angle.
    EXPECT_NEAR(BeamAngle(), 15.0f, 0.01f);
}

TEST_F(ScaleTest, ADestroyedBlockNoLongerKeepsTheCountRunningOrStaysAlive)
{
    // A block that goes away without a contact end (it never touched the platform's collider).
    auto platform = right->getComponent<ScalePlatformCmp>();
    std::shared_ptr<Entity> spare = engine->getScene()->getSpace("world")->InstantiateArchetype(
        "block.arche", glm::vec3(70.0f, 0.5f, 20.0f));
    ASSERT_TRUE(spare);
    // The contact start is handed straight to the platform. The spare block never touches it, so
    // no contact end will ever arrive.
    CollisionStartedEvent start(right, spare, glm::vec3(0.0f, -1.0f, 0.0f), 0.1f);
    right->HandleEvent(start);
    // The platform counts the spare block and starts its count.
    EXPECT_EQ(platform->getOnPlatformCount(), 1u);
    EXPECT_FALSE(platform->cool_down.blocked);
    engine->RunFrames(10);
    std::weak_ptr<Entity> watched = spare;
    spare->Destroy();
    spare.reset();
    engine->RunFrames(2);
    // watched has expired, so only the test's own handle was holding the spare block.
    EXPECT_TRUE(watched.expired()) << "the platform does not keep it alive";
    EXPECT_EQ(platform->getOnPlatformCount(), 0u);
    EXPECT_TRUE(platform->cool_down.blocked);
    EXPECT_FLOAT_EQ(platform->cool_down.elapsed, 0.0f);
    engine->RunFrames(60);
    EXPECT_NEAR(BeamAngle(), 15.0f, 0.01f) << "no tilt";
}

TEST_F(ScaleTest, ABlockOnTheLoweredPlatformNeverTilts)
{
    auto platform = left->getComponent<ScalePlatformCmp>();
    DropOn(left);
    // The left platform is already lowered. It counts the block, but its count stays blocked and
    // the beam stays at 15.
    ASSERT_TRUE(engine->RunUntil([&] { return platform->getOnPlatformCount() == 1; }, 60));
    engine->RunFrames(90);
    EXPECT_TRUE(platform->cool_down.blocked);
    EXPECT_NEAR(BeamAngle(), 15.0f, 0.01f);
}
