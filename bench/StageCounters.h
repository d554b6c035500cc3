#pragma once
// Per-stage GPU times of the engine's frames as benchmark counters: RunWithStageTimes switches the
// graphics system's stage times on, runs the timed loop of `frame` calls and reports each stage path
// ("World/Light rendering/Lighting pass") as a counter of milliseconds per frame.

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

template <typename Frame> void RunWithStageTimes(benchmark::State& state, Frame frame)
{
    Gfx::StageTimes& times = ISingleton<Gfx::Graphics>::getInstance().getStageTimes();
    times.setOn(true);
    for (auto _ : state)
        frame();
    ReportStageTimes(state, times);
}
