// Sparks at the foot of a moving wall: placed by the wall's scale on the chosen side, emitting exactly while
// the wall's platform travels and following it.

#include "feedback/MovingWallDustCmp.h"

#include "FeedbackEffectsLevel.h"
#include "gfx/ParticleSystemCmp.h"
#include "hazards/DirectionalMovementCmp.h"
#include "hazards/MovingPlatformCmp.h"

namespace
{
// Whether the spark entity's particle emitter is emitting right now.
bool Emitting(const std::shared_ptr<Entity>& spark)
{
    return spark->getComponent<ParticleSystemCmp>()->getEmitter()->isEmitting();
}
} // namespace

class MovingWallDustCmpTest : public FeedbackEffectsLevel
{
};

TEST_F(MovingWallDustCmpTest, SparksSitAtTheLowerEdgeOfTheChosenSide)
{
    // The spark lands at 10.9 for wall and at 9.1 for left_wall, 0.9 either side of x 10, both at
    // height 3.2, and neither emits before its wall moves.
    for (const auto& [wall, x] : {std::pair{"wall", 10.9f}, std::pair{"left_wall", 9.1f}})
    {
        SCOPED_TRACE(wall);
        std::shared_ptr<MovingWallDustCmp> dust = Cmp<MovingWallDustCmp>(wall);
        ASSERT_TRUE(dust);
        std::shared_ptr<Entity> spark = dust->getSparkEntity();
        ASSERT_TRUE(spark);
        EXPECT_EQ(spark->getTransform().getTranlation(), glm::vec3(x, 3.2f, 0.0f));
        EXPECT_FALSE(Emitting(spark)) << "still until the wall moves";
    }
}

TEST_F(MovingWallDustCmpTest, SparksEmitAndFollowExactlyWhileThePlatformTravels)
{
    std::shared_ptr<Entity> wall = Find("wall");
    std::shared_ptr<Entity> spark = wall->getComponent<MovingWallDustCmp>()->getSparkEntity();
    std::shared_ptr<MovingPlatformCmp> platform = wall->getComponent<MovingPlatformCmp>();
    // The signal starts the platform; 75 frames cover 1.5 s, longer than the slide, so the loop
    // sees the start, the whole travel and the stop.
    Signal(wall);
    unsigned moving = 0;
    for (unsigned frame = 0; frame < 75; ++frame)
    {
        engine->RunFrames(1);
        const bool travels = platform->isActive();
        moving += travels;
        // The platform is listed first on the wall, so the sparks see this frame's state.
        EXPECT_EQ(Emitting(spark), travels) << "frame " << frame;
        if (travels)
        {
            // While travelling, the spark keeps 0.9 to the right of the wall, the same offset it
            // had at rest.
            EXPECT_NEAR(spark->getTransform().getTranlation().x,
                        wall->getTransform().getTranlation().x + 0.9f, 0.001f);
        }
    }
    // At least 45 travelling frames out of the 50 that 1 s makes at 0.02 s; afterwards the spark
    // stays at 12.9, where the wall stopped plus the offset, at its starting height.
    EXPECT_GE(moving, 45u) << "the 1 s slide";
    EXPECT_FALSE(platform->isActive()) << "stopped at its end";
    EXPECT_FALSE(Emitting(spark));
    EXPECT_NEAR(spark->getTransform().getTranlation().x, 12.9f, 0.001f) << "left where the wall stopped";
    EXPECT_FLOAT_EQ(spark->getTransform().getTranlation().y, 3.2f);
}

TEST_F(MovingWallDustCmpTest, AWallThatCannotMoveIsWarnedOnceAndNeverSparks)
{
    // A wall with no movement component still gets its spark, on the left at −10.9 as its document
    // asks; over 25 updates it never emits and the missing component is warned about once.
    std::shared_ptr<Entity> spark = Cmp<MovingWallDustCmp>("still_wall")->getSparkEntity();
    ASSERT_TRUE(spark);
    EXPECT_EQ(spark->getTransform().getTranlation(), glm::vec3(-10.9f, 3.2f, 0.0f))
        << "left side from its document";
    RunSeconds(0.5f);
    EXPECT_FALSE(Emitting(spark));
    EXPECT_EQ(LogCount("the wall \"still_wall\" has no movement component"), 1u);
}

TEST_F(MovingWallDustCmpTest, AWallMovedBySignalSparksExactlyWhileItsMoveRuns)
{
    std::shared_ptr<Entity> wall = Find("signal_wall");
    std::shared_ptr<Entity> spark = wall->getComponent<MovingWallDustCmp>()->getSparkEntity();
    std::shared_ptr<DirectionalMovementCmp> mover = wall->getComponent<DirectionalMovementCmp>();
    ASSERT_TRUE(spark && mover);
    // 0.2 s without a signal shows that the directional mover does not start on its own.
    RunSeconds(0.2f);
    EXPECT_FALSE(Emitting(spark)) << "still before its signal";
    Signal(wall);
    unsigned moving = 0;
    for (unsigned frame = 0; frame < 75; ++frame)
    {
        engine->RunFrames(1);
        moving += mover->isMoving();
        // Emission is checked only on frames where the mover moves; at least 40 of the 75 frames
        // move, and afterwards the spark is quiet and left at 12.9.
        if (mover->isMoving())
        {
            EXPECT_TRUE(Emitting(spark)) << "frame " << frame;
        }
    }
    EXPECT_GE(moving, 40u) << "the 1 s move";
    EXPECT_FALSE(Emitting(spark)) << "quiet once it arrived";
    EXPECT_NEAR(spark->getTransform().getTranlation().x, 12.9f, 0.001f) << "left where the wall stopped";
}
