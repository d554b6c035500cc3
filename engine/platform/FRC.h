#pragma once
// The frame-rate controller and the frame's LogicUpdateEvent.

#include <cstdint>
#include <functional>

#include "core/Event.h"
#include "core/ISingleton.h"
#include "core/Listener.h"

// The time step of one frame, in seconds (at most 0.033333335), with the frame count and total time
// after that frame. The frame dispatches it at once after its first event flush.
class LogicUpdateEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    LogicUpdateEvent(float dt, unsigned long frame, float time) : mDt(dt), mFrame(frame), mTime(time) {}
    LogicUpdateEvent(const LogicUpdateEvent&) = default;
    LogicUpdateEvent& operator=(const LogicUpdateEvent&) = default;

    float getDt() const { return mDt; }
    unsigned long getFrame() const { return mFrame; }
    float getTime() const { return mTime; }

private:
    float mDt;
    unsigned long mFrame;
    float mTime;
};

// FRC measures the time between frames from a millisecond tick counter and produces each frame's
// LogicUpdateEvent. A frame longer than 1/30 s is clamped to 0.033333335 s, so the simulation never takes
// a larger step. It also switches v-sync, the only pacing of the main loop.
//
// Created by the application before graphics; Update runs first thing in every frame. The tick counter
// is SDL's (SDL_GetTicks) and the swap interval SDL's (SDL_GL_SetSwapInterval) unless a test installs its
// own. Main thread only.
class FRC : public ISingleton<FRC>, public Messaging::Listener
{
public:
    RTTI_DECLARE_TYPE;

    // A millisecond tick counter; it may wrap past 2^32.
    using Clock = std::function<std::uint32_t()>;

    // Sets the swap interval of the current OpenGL context (1 v-sync on, 0 off).
    using SwapInterval = std::function<int(int interval)>;

    // Replaces the tick counter (tests run at a fixed step); an empty clock restores SDL_GetTicks.
    static void setClock(Clock clock);
    // Replaces the swap-interval switch (tests watch it); an empty one restores SDL_GL_SetSwapInterval.
    static void setSwapInterval(SwapInterval swapInterval);

    // Measures the time since the last update, clamps it, and returns the frame's event.
    LogicUpdateEvent Update();
    // Frame count, total time, frame rate and average back to 0; the tick reference stays.
    void Reset();

    float getDt() const { return mTimeStep; }
    unsigned long getFrame() const { return mFrameCount; }
    float getTime() const { return mTotalTime; }
    // 1 / the last time step; 0 while the step is 0.
    float getFrameRate() const { return mFrameRate; }
    // Frames / total time as they stood before the last update; 0 while the total time is 0.
    float getFrameRateAverage() const { return mFrameRateAverage; }

    // Sets the swap interval (1 on, 0 off) only when the value differs from the current one.
    void EnableVSync(bool enable);
    bool isVSyncEnabled() const { return mbVSync; }

private:
    // V-sync on (swap interval 1), counters to 0.
    void Initialize() override;
    void Shutdown() override {}

    unsigned long mFrameCount = 0;
    float mTotalTime = 0.0f;
    float mFrameRate = 0.0f;
    float mFrameRateAverage = 0.0f;
    std::uint32_t mLastTicks = 0;
    float mTimeStep = 0.0f;
    bool mbVSync = false;
};
