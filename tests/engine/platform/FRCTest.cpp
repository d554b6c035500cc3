// Frame timing: the clamped time step, frame counts, averages and a wrapping tick counter, run on a
// scripted clock.

#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "InputTestFixture.h"
#include "platform/FRC.h"

namespace
{
// Fixture that puts the frame-rate controller on the scripted clock mNow and records every swap
// interval it sets. Both hooks are installed before InitializeInstance, because the vsync test
// expects the interval 1 set at start-up to be recorded.
class FRCTest : public EngineBusTest
{
protected:
    void SetUp() override
    {
        EngineBusTest::SetUp();
        FRC::setClock([this] { return mNow; });
        FRC::setSwapInterval(
            [this](int interval)
            {
                mSwapIntervals.push_back(interval);
                return 0;
            });
        FRC::InitializeInstance();
    }
    void TearDown() override
    {
        FRC::ShutdownInstance();
        // The hooks are reset to empty ones after shutdown because the installed lambdas capture
        // this, which dies with the fixture.
        FRC::setClock(FRC::Clock());
        FRC::setSwapInterval(FRC::SwapInterval());
        EngineBusTest::TearDown();
    }

    // Advances the clock and measures one frame.
    LogicUpdateEvent Step(std::uint32_t milliseconds)
    {
        // mNow is a 32-bit unsigned value, so the addition wraps modulo 2^32, which the wrapping
        // test relies on.
        mNow += milliseconds;
        return frc().Update();
    }
    static FRC& frc() { return FRC::getInstance(); }

    std::uint32_t mNow = 0;
    std::vector<int> mSwapIntervals;
};
} // namespace

TEST_F(FRCTest, TimeStepIsClampedToOneThirtiethOfASecond)
{
    struct Case
    {
        std::uint32_t delta;
        float dt;
        float rate;
    };
    // Each case steps on from the last one. 16 ms gives 0.016 s and 1 / 0.016 = 62.5 frames a
    // second. 34 ms is above 1/30 s and comes back as 0.033333335, the float nearest 1/30, and so
    // does 5000 ms.
    const Case cases[] = {
        {0, 0.0f, 0.0f},                         // no time passed: no step and no rate, never infinity
        {16, 0.016f, 62.5f},                     //
        {33, 0.033f, 1.0f / 0.033f},             // 30.3 frames a second: kept
        {34, 0.033333335f, 1.0f / 0.033333335f}, // 29.4: clamped
        {5000, 0.033333335f, 1.0f / 0.033333335f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.delta);
        const LogicUpdateEvent event = Step(c.delta);
        EXPECT_FLOAT_EQ(event.getDt(), c.dt);
        EXPECT_FLOAT_EQ(frc().getDt(), c.dt);
        EXPECT_FLOAT_EQ(frc().getFrameRate(), c.rate);
    }
    // Exact comparison: the clamped step is that very float, not merely close to it.
    EXPECT_EQ(Step(34).getDt(), 0.033333335f);
}

TEST_F(FRCTest, FirstUpdateMeasuresFromStartAndAverageStartsAtZero)
{
    // The clock was at 0 when the instance was made, so this first step measures 500 ms and is
    // clamped.
    const LogicUpdateEvent first = Step(500);
    EXPECT_EQ(first.getDt(), 0.033333335f);
    EXPECT_EQ(first.getFrame(), 1u);
    EXPECT_EQ(frc().getFrameRateAverage(), 0.0f); // 0 frames over 0 s reads 0, not NaN

    const LogicUpdateEvent second = Step(16);
    EXPECT_EQ(second.getFrame(), 2u);
    EXPECT_FLOAT_EQ(second.getTime(), 0.033333335f + 0.016f);
    // The average lags one frame: after two updates it is one frame over the first, clamped step,
    // 1 / 0.033333335, about 30.
    EXPECT_FLOAT_EQ(frc().getFrameRateAverage(), 1.0f / 0.033333335f);
}

TEST_F(FRCTest, TwoFramesOfSixteenMillisecondsAverageSixtyTwoAndAHalf)
{
    // An update with no time passed fixes the tick reference at 0, and Reset then zeroes the
    // counters. Only the two 16 ms steps are timed: 0.032 s in all, frame 2, 62.5 frames a second.
    frc().Update(); // tick reference at 0
    frc().Reset();
    Step(16);
    const LogicUpdateEvent event = Step(16);
    EXPECT_FLOAT_EQ(frc().getFrameRateAverage(), 62.5f);
    EXPECT_FLOAT_EQ(frc().getTime(), 0.032f);
    EXPECT_FLOAT_EQ(event.getTime(), 0.032f);
    EXPECT_EQ(frc().getFrame(), 2u);
}

TEST_F(FRCTest, ResetKeepsTheTickReference)
{
    Step(16);
    Step(20);
    frc().Reset();
    EXPECT_EQ(frc().getFrame(), 0u);
    EXPECT_EQ(frc().getTime(), 0.0f);
    EXPECT_EQ(frc().getFrameRate(), 0.0f);
    EXPECT_EQ(frc().getFrameRateAverage(), 0.0f);

    // Reset came at mNow = 36, so advancing to 46 gives 10 ms.
    const LogicUpdateEvent event = Step(10); // measured from the last update, not from 0
    EXPECT_FLOAT_EQ(event.getDt(), 0.010f);
    EXPECT_EQ(event.getFrame(), 1u);
}

TEST_F(FRCTest, WrappingTickCounterStillGivesTheDelta)
{
    // 0xFFFFFFF8 + 16 wraps to 8, and the unsigned difference 8 - 0xFFFFFFF8 is still 16 modulo
    // 2^32.
    mNow = 0xFFFFFFF8u;
    frc().Update();
    const LogicUpdateEvent event = Step(16); // the counter wraps past 2^32
    EXPECT_EQ(mNow, 8u);
    EXPECT_FLOAT_EQ(event.getDt(), 0.016f);
}

TEST_F(FRCTest, VSyncTouchesTheSwapIntervalOnlyOnChange)
{
    EXPECT_EQ(mSwapIntervals, std::vector<int>{1}); // on at start-up
    EXPECT_TRUE(frc().isVSyncEnabled());

    // Asking for the state already in force records nothing, here and with the second false below.
    frc().EnableVSync(true);
    EXPECT_EQ(mSwapIntervals, std::vector<int>{1});
    frc().EnableVSync(false);
    frc().EnableVSync(false);
    EXPECT_EQ(mSwapIntervals, (std::vector<int>{1, 0}));
    EXPECT_FALSE(frc().isVSyncEnabled());
    frc().EnableVSync(true);
    EXPECT_EQ(mSwapIntervals, (std::vector<int>{1, 0, 1}));
}
