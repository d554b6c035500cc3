// The cost of one engine frame, run by the application on a fixture level under Xvfb: every system's
// step, one layer cleared and swapped. "Empty" is a scene with one empty space; "IdleEntities" adds
// 10,000 entities without components, so the frame's per-entity overhead (the end-of-frame destruction
// pass over every space) shows. Frames per second are reported as the "fps" counter.
//
// Run: SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" ./bench_frame

#include <cstdio>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "support/EngineHarness.h"
#include "platform/FRC.h"
#include "app/Scene.h"

namespace
{
std::unique_ptr<EngineHarness> gEngine;
unsigned gEntities = 0;

// One running engine at a time, rebuilt when a benchmark asks for another entity count.
EngineHarness* EngineWith(unsigned entities)
{
    if (!EngineHarness::HasDisplay())
        return nullptr;
    if (gEngine && gEntities == entities)
        return gEngine.get();
    gEngine.reset();
    gEngine = std::make_unique<EngineHarness>(std::string(LARKSPUR_TEST_DATA_DIR) + "/app/bench");
    gEntities = entities;
    gEngine->RunFrames(1);
    // Frames are not paced by the display.
    FRC::getInstance().EnableVSync(false);
    std::shared_ptr<Space> world = gEngine->getScene()->getSpace("world");
    for (unsigned i = 0; i < entities; ++i)
        world->InstantiateArchetype("idle.arche");
    gEngine->RunFrames(10);
    return gEngine.get();
}

void RunFrames(benchmark::State& state, unsigned entities)
{
    EngineHarness* engine = EngineWith(entities);
    if (!engine)
    {
        state.SkipWithError("needs a display: run under xvfb-run");
        return;
    }
    for (auto _ : state)
        engine->RunFrames(1);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["entities"] = static_cast<double>(engine->AllEntities().size());
}

void BM_FrameEmpty(benchmark::State& state)
{
    RunFrames(state, 0);
}
BENCHMARK(BM_FrameEmpty)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_FrameIdleEntities10000(benchmark::State& state)
{
    RunFrames(state, 10000);
}
BENCHMARK(BM_FrameIdleEntities10000)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    gEngine.reset();
    EngineHarness::StopModules();
    benchmark::Shutdown();
    return 0;
}
