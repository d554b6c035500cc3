// The first level ("nexus.scene") played at the default render quality (bloom, ambient occlusion,
// 128-texel shadow maps, reflections, the light buffer at 0.75 of the frame) at 640 x 360 and
// 1280 x 720: the protagonist walks while the mouse turns the camera, one frame per iteration, each ended
// by glFinish, for 20 s of real time. "fps" is the frames a second a player would see; BM_FirstLevelStages
// repeats a shorter run with the per-stage GPU times on; BM_FirstLevelRenderAllocations counts the C++
// allocations (global operator new) of the graphics system's render step alone, after each played frame.
//
// Run: LP_NUM_THREADS=8 SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" ./bench_level

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "StageCounters.h"
#include "core/Utils.h"
#include "frontend/PauseMenuCmp.h"
#include "gfx/Graphics.h"
#include "platform/GLFunctions.h"
#include "support/EngineHarness.h"
#include "support/ScriptedInput.h"
#include "support/TempDataFolder.h"

// Every C++ allocation of the process (the engine's library included) counts here. The replacements pair
// malloc with free, which the compiler cannot see through the operators.
std::atomic<unsigned long> gAllocations{0};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t bytes)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(bytes == 0 ? 1 : bytes))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
#pragma GCC diagnostic pop

namespace
{

struct Level
{
    std::unique_ptr<TempDataFolder> folder;
    std::unique_ptr<EngineHarness> engine;
    int width = 0;
    int height = 0;
    unsigned frame = 0;
};
std::unique_ptr<Level> gLevel;

Level* LevelAt(int width, int height)
{
    if (!EngineHarness::HasDisplay())
        return nullptr;
    if (gLevel && gLevel->width == width && gLevel->height == height)
        return gLevel.get();
    if (gLevel)
        ScriptedInput::KeyUp(SDLK_w);
    gLevel.reset();
    EngineHarness::StartModules();
    PauseMenuCmp::setPauseOnFocusLoss(false);
    // The default configuration, in a window of the size, without v-sync.
    std::ofstream(Utils::getUserDataFolder() + "murak_configuration")
        << "{ \"window_mode\": 0, \"resolution\": [" << width << ", " << height << "], \"v_sync\": false }";
    auto level = std::make_unique<Level>();
    level->width = width;
    level->height = height;
    // The game's data starting on the level (through the intro the level would keep the intro's black tone).
    level->folder = std::make_unique<TempDataFolder>("bench-level");
    level->folder->Copy(TempDataFolder::GameData(""), "", std::filesystem::copy_options::recursive);
    std::ofstream(*level->folder / "Application.json") << R"({ "first_scene": "Nexus.scene" })";
    level->engine = std::make_unique<EngineHarness>(level->folder->path(), 17);
    level->engine->RunFrames(30);
    ScriptedInput::KeyDown(SDLK_w);
    gLevel = std::move(level);
    return gLevel.get();
}

// One frame of play: walking on, the camera turning one way for a while, then the other.
void PlayFrame(Level& level)
{
    const int turn = (level.frame / 120) % 2 == 0 ? 4 : -4;
    ScriptedInput::MouseMotion(level.width / 2, level.height / 2, turn, 0);
    level.engine->RunFrames(1);
    glFinish();
    ++level.frame;
}

void BM_FirstLevel(benchmark::State& state)
{
    Level* level = LevelAt(int(state.range(0)), int(state.range(1)));
    if (!level)
    {
        state.SkipWithError("needs a display: run under xvfb-run");
        return;
    }
    for (auto _ : state)
        PlayFrame(*level);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FirstLevelStages(benchmark::State& state)
{
    Level* level = LevelAt(int(state.range(0)), int(state.range(1)));
    if (!level)
    {
        state.SkipWithError("needs a display: run under xvfb-run");
        return;
    }
    RunWithStageTimes(state, [level] { PlayFrame(*level); });
}

// The allocations of one render step (all layers, the swap) after each frame of play.
void BM_FirstLevelRenderAllocations(benchmark::State& state)
{
    Level* level = LevelAt(int(state.range(0)), int(state.range(1)));
    if (!level)
    {
        state.SkipWithError("needs a display: run under xvfb-run");
        return;
    }
    Gfx::Graphics& graphics = ISingleton<Gfx::Graphics>::getInstance();
    unsigned long allocations = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        PlayFrame(*level);
        state.ResumeTiming();
        const unsigned long before = gAllocations.load(std::memory_order_relaxed);
        graphics.RenderScene();
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        glFinish();
    }
    state.counters["allocations"] =
        benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_FirstLevel)->Args({640, 360})->MinTime(20.0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FirstLevelStages)->Args({640, 360})->MinTime(3.0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FirstLevelRenderAllocations)
    ->Args({640, 360})
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_FirstLevel)->Args({1280, 720})->MinTime(20.0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FirstLevelStages)->Args({1280, 720})->MinTime(3.0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    if (gLevel)
        ScriptedInput::KeyUp(SDLK_w);
    gLevel.reset();
    EngineHarness::StopModules();
    benchmark::Shutdown();
    return 0;
}
