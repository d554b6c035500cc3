/*
 * Measures each frame's time step from a millisecond tick counter, clamps it to at most 1/30 s,
 * and keeps the frame count, total time and rates. It also switches v-sync. The tick counter and
 * the swap-interval switch live in function-local slots that tests can replace, and an empty slot
 * falls back to SDL. Initialize turns v-sync on and zeroes the counters.
 */
#include "platform/FRC.h"

#include <utility>

#include <SDL_timer.h>
#include <SDL_video.h>

RTTI_DEFINE_TYPE(LogicUpdateEvent, "class LogicUpdateEvent", Messaging::Event);
RTTI_DEFINE_SINGLETON_TYPE(FRC, "class ISingleton<class FRC>");
RTTI_DEFINE_TYPE(FRC, "class FRC", ISingleton<FRC>);

namespace
{
// The float nearest to 1/30: the longest step the simulation takes.
constexpr float kMaxTimeStep = 0.033333335f;
constexpr float kMinFrameRate = 30.0f;

FRC::Clock& ClockSlot()
{
    static FRC::Clock clock;
    return clock;
}

FRC::SwapInterval& SwapIntervalSlot()
{
    static FRC::SwapInterval swapInterval;
    return swapInterval;
}

std::uint32_t ReadTicks()
{
    const FRC::Clock& clock = ClockSlot();
    return clock ? clock() : SDL_GetTicks();
}

void SetSwapInterval(int interval)
{
    const FRC::SwapInterval& swapInterval = SwapIntervalSlot();
    if (swapInterval)
        swapInterval(interval);
    else
        SDL_GL_SetSwapInterval(interval);
}
} // namespace

void FRC::setClock(Clock clock)
{
    ClockSlot() = std::move(clock);
}

void FRC::setSwapInterval(SwapInterval swapInterval)
{
    SwapIntervalSlot() = std::move(swapInterval);
}

void FRC::Initialize()
{
    mbVSync = true;
    SetSwapInterval(1);
    Reset();
}

LogicUpdateEvent FRC::Update()
{
    const std::uint32_t now = ReadTicks();
    const std::uint32_t delta = now - mLastTicks; // unsigned: a wrapped counter still gives the delta
    mLastTicks = now;

    float step = static_cast<float>(delta) * 0.001f;
    // A slow frame is clamped: a 50 ms delta gives 1/0.05 = 20 fps, below 30, so the step becomes
    // 0.033333335. A zero delta stays 0.
    if (step > 0.0f && 1.0f / step < kMinFrameRate)
        step = kMaxTimeStep;
    mTimeStep = step;

    mFrameRate = step > 0.0f ? 1.0f / step : 0.0f;
    // The average uses the count and time from before this frame, so the first update reports 0.
    mFrameRateAverage = mTotalTime > 0.0f ? static_cast<float>(mFrameCount) / mTotalTime : 0.0f;

    ++mFrameCount;
    mTotalTime += step;
    return LogicUpdateEvent(mTimeStep, mFrameCount, mTotalTime);
}

void FRC::Reset()
{
    mFrameCount = 0;
    mTotalTime = 0.0f;
    mFrameRate = 0.0f;
    mFrameRateAverage = 0.0f;
}

void FRC::EnableVSync(bool enable)
{
    // An unchanged value makes no swap-interval call.
    if (enable == mbVSync)
        return;
    mbVSync = enable;
    SetSwapInterval(enable ? 1 : 0);
}
