// The cost of shadowed frames, run by the application under Xvfb on the shadow test yard (a floor, four
// blocks, a point light, a spot light and a cascaded sun; tests/data/gfx_scenes/shadows), copied with the
// game's shaders into a temporary folder.
//
// - BM_ShadowedYard/<width>/<quality>: whole frames with the three lights casting shadows, at 640 x 360
//   and 1280 x 720, shadow quality 0 (no shadows: the baseline), 1 (128-texel maps) and 2 (512).
// - BM_CubeShadowForm/<form>: the point-light cube shadows alone: eight shadowed point lights over 200
//   casters at 640 x 360, quality 2; form 0 routes each triangle to its six faces with a loop in the
//   geometry shader (the game's cube_shadow.geom), form 1 with six geometry-shader invocations.
// Frames per second (wall clock: llvmpipe draws on its own threads) are reported as the "fps" counter.
//
// Run: LP_NUM_THREADS=8 SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" ./bench_shadows

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <json/value.h>

#include "app/Scene.h"
#include "core/Utils.h"
#include "gfx/Graphics.h"
#include "gfx/RenderableCmp.h"
#include "gfx/lighting/PointLightCmp.h"
#include "platform/FRC.h"
#include "world/Entity.h"
#include "world/Space.h"

#include "support/EngineHarness.h"

namespace
{

// The invocations form of cube_shadow.geom, for comparison only.
const char* const scInvocationsGeometry = R"(#version 430 core
layout(triangles, invocations = 6) in;
layout(triangle_strip, max_vertices = 3) out;

uniform mat4 shadow_mtx[6];
uniform int layer_offset;
layout(location = 10) uniform uint shadow_flags[7];

out vec3 world_position;

void main()
{
    int face = gl_InvocationID;
    if (shadow_flags[1 + face] == 0u)
        return;
    gl_Layer = layer_offset + face;
    for (int i = 0; i < 3; ++i)
    {
        world_position = gl_in[i].gl_Position.xyz;
        gl_Position = shadow_mtx[face] * gl_in[i].gl_Position;
        EmitVertex();
    }
    EndPrimitive();
}
)";

std::unique_ptr<EngineHarness> gEngine;
std::string gFolder;
std::string gKey;
bool gPopulated = false;

void DropEngine()
{
    gEngine.reset();
    std::error_code ignored;
    if (!gFolder.empty())
        std::filesystem::remove_all(gFolder, ignored);
    gFolder.clear();
    gKey.clear();
    gPopulated = false;
}

// One running engine at a time, rebuilt when a benchmark asks for another set-up.
EngineHarness* EngineFor(int width, int quality, bool invocations)
{
    if (!EngineHarness::HasDisplay())
        return nullptr;
    const std::string key =
        std::to_string(width) + "/" + std::to_string(quality) + "/" + std::to_string(invocations);
    if (gEngine && gKey == key)
        return gEngine.get();
    DropEngine();
    EngineHarness::StartModules();
    const int height = width * 9 / 16;
    std::ofstream(Utils::getUserDataFolder() + "murak_configuration")
        << R"({ "window_mode": 0, "resolution": [)" << width << ", " << height
        << R"(], "v_sync": false, "bloom_enabled": false, "shadow_quality": )" << quality
        << R"(, "ssao_quality": 0, "reflections_quality": 0, "light_quality": 1.0 })";
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "larkspur-bench-shadows-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return nullptr;
    gFolder = pattern;
    fs::copy(std::string(LARKSPUR_TEST_DATA_DIR) + "/gfx_scenes/shadows", gFolder);
    fs::copy(std::string(LARKSPUR_SOURCE_DIR) + "/data/shaders", gFolder + "/shaders");
    if (invocations)
        std::ofstream(gFolder + "/shaders/cube_shadow.geom", std::ios::trunc) << scInvocationsGeometry;
    gEngine = std::make_unique<EngineHarness>(gFolder);
    gKey = key;
    gEngine->RunFrames(1);
    FRC::getInstance().EnableVSync(false);
    ISingleton<Gfx::Graphics>::getInstance().isSkyboxEnabled() = false;
    return gEngine.get();
}

void SetLightsActive(EngineHarness& engine, bool lamp, bool others)
{
    for (const char* name : {"lamp", "spot", "sun"})
        for (const auto& component : engine.FindByName(name)->getComponents())
            component->setActive(std::string(name) == "lamp" ? lamp : others);
}

void Measure(benchmark::State& state, EngineHarness& engine)
{
    engine.RunFrames(3);
    for (auto _ : state)
        engine.RunFrames(1);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ShadowedYard(benchmark::State& state)
{
    EngineHarness* engine = EngineFor(int(state.range(0)), int(state.range(1)), false);
    if (!engine)
    {
        state.SkipWithError("needs a display: run under xvfb-run");
        return;
    }
    SetLightsActive(*engine, true, true);
    Measure(state, *engine);
}
BENCHMARK(BM_ShadowedYard)
    ->Args({640, 0})
    ->Args({640, 1})
    ->Args({640, 2})
    ->Args({1280, 0})
    ->Args({1280, 1})
    ->Args({1280, 2})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_CubeShadowForm(benchmark::State& state)
{
    EngineHarness* engine = EngineFor(640, 2, state.range(0) == 1);
    if (!engine)
    {
        state.SkipWithError("needs a display: run under xvfb-run");
        return;
    }
    SetLightsActive(*engine, true, false);
    std::shared_ptr<Space> yard = engine->getScene()->getSpace("yard");
    if (!gPopulated)
    {
        gPopulated = true;
        for (int i = 0; i < 7; ++i)
        {
            std::shared_ptr<Entity> entity = yard->InstantiateArchetype("root.arche");
            entity->getTransform().getTranlation() = glm::vec3(-9.0f + 3.0f * float(i), 2.5f, 1.0f);
            auto light = Memory::MakeShared<PointLightCmp>();
            Json::Value document;
            document["layer_name"] = "World";
            document["static"] = false;
            document["diffuse_color"].append(0.3);
            document["attenuation"]["max_distance"] = 8.0;
            light->Load(document);
            entity->AddComponent(light);
        }
        for (int i = 0; i < 200; ++i)
        {
            std::shared_ptr<Entity> entity = yard->InstantiateArchetype("block.arche");
            entity->getTransform().getTranlation() =
                glm::vec3(-10.0f + float(i % 20), 0.6f, -4.0f + float(i / 20));
            entity->getTransform().getScale() = glm::vec3(0.4f);
        }
    }
    Measure(state, *engine);
}
BENCHMARK(BM_CubeShadowForm)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    DropEngine();
    benchmark::Shutdown();
    return 0;
}
