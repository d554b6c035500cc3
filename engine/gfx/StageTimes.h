#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/GLFunctions.h"

namespace Gfx
{

// StageTimes: the GPU time of each render stage, measured with OpenGL timestamp queries around the
// stages while it is switched on (Graphics::getStageTimes().setOn(true); the benchmarks do). Switched
// off, a stage only tests the switch. Stages nest (a layer's "Light rendering" holds the lighting
// system's passes), so each section is named by its path, "World/Light rendering/Lighting pass". The
// graphics system collects a frame's queries after the swap (waiting for them) and adds them to the
// totals, which a reader takes and resets with TakeTotals. Main thread only, with the GL context current.
class StageTimes
{
public:
    struct Total
    {
        std::string path;
        double milliseconds = 0.0; // summed over the frames since the last TakeTotals
        unsigned count = 0;        // sections measured under this path
    };

    StageTimes() = default;
    StageTimes(const StageTimes&) = delete;
    StageTimes& operator=(const StageTimes&) = delete;
    ~StageTimes();

    bool isOn() const { return mbOn; }
    void setOn(bool on);

    // Opens and closes a named section inside the open ones; only called while on.
    void Begin(const std::string& name);
    void End();

    // Reads the finished frame's queries into the totals (the graphics system calls it after the swap).
    void Collect();
    // The totals in the order their paths were first seen, and frames collected; both start again at 0.
    std::vector<Total> TakeTotals(unsigned* frames = nullptr);

private:
    struct Open
    {
        std::string path;
        std::size_t pathLength; // of the enclosing path, restored at End
        GLuint query;
    };
    struct Pending
    {
        std::size_t total;
        GLuint begin;
        GLuint end;
    };

    GLuint NewQuery();
    std::size_t TotalFor(const std::string& path);

    bool mbOn = false;
    std::string mPath;
    std::vector<Open> mOpen;
    std::vector<Pending> mPending;
    std::vector<GLuint> mFree;
    std::vector<GLuint> mAll;
    std::vector<Total> mTotals;
    unsigned mFrames = 0;
};

// Measures one section from construction to destruction while the times are on; nothing otherwise.
class ScopedStageTime
{
public:
    ScopedStageTime(StageTimes* times, const char* name) : mpTimes(times && times->isOn() ? times : nullptr)
    {
        if (mpTimes)
            mpTimes->Begin(name);
    }
    ~ScopedStageTime()
    {
        if (mpTimes)
            mpTimes->End();
    }
    ScopedStageTime(const ScopedStageTime&) = delete;
    ScopedStageTime& operator=(const ScopedStageTime&) = delete;

private:
    StageTimes* mpTimes;
};

} // namespace Gfx
