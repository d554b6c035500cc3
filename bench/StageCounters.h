#pragma once
// Per-stage GPU times of the engine's frames as benchmark counters: switch the graphics system's stage
// times on before the timed loop and call ReportStageTimes after it; each stage path ("World/Light
// rendering/Lighting pass") becomes a counter of milliseconds per frame.

#include <benchmark/benchmark.h>

#include "gfx/Graphics.h"

inline void ReportStageTimes(benchmark::State& state, Gfx::StageTimes& times)
{
    unsigned frames = 0;
    const std::vector<Gfx::StageTimes::Total> totals = times.TakeTotals(&frames);
    times.setOn(false);
    if (frames == 0)
        return;
    for (const Gfx::StageTimes::Total& total : totals)
        state.counters[total.path] = benchmark::Counter(total.milliseconds / double(frames));
}
