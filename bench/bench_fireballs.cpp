// Fireball speed: one frame of game logic for 20 launchers (damaging and deadly, shooting every second at
// staggered times, each charging for the last second) with 200 fireballs in flight, on the fireball test
// level (tests/data/fireballs) run by the engine harness. One iteration is one GameLogicSystem::Update at
// 1/60 s: the launchers' timers, charge particles and sounds, the shots (instantiation of a ball and of a
// wailer) and the fireballs' tumble. Outside the timing, the balls shot and the wailers made in that frame
// are destroyed again, so that 200 balls stay in flight.
//
// Run: SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" ./bench_fireballs

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include <benchmark/benchmark.h>

#include "core/Memory.h"
#include "hazards/FireBallSpawnerCmp.h"
#include "physics/RigidBodyCmp.h"
#include "sound/SoundEmitterCmp.h"
#include "support/EngineHarness.h"
#include "support/JsonText.h"
#include "support/SpaceTestAccess.h"
#include "support/TempDataFolder.h"
#include "world/Entity.h"
#include "world/GameLogicSystem.h"
#include "world/Space.h"

namespace
{
constexpr int kLaunchers = 20;
constexpr int kFireballs = 200;

void BM_FireballLaunchers20With200InFlight(benchmark::State& state)
{
    EngineHarness::StartModules();
    if (!EngineHarness::HasDisplay())
    {
        state.SkipWithError("needs an X display (xvfb-run)");
        return;
    }
    TempDataFolder folder("bench-fireballs");
    folder.AddTestLevel("checkpoints", {"Checkpoint_base.model"});
    folder.Copy(TempDataFolder::TestData("fireballs"), "data",
                std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    EngineHarness engine(folder / "data", 17);
    engine.RunFrames(1);
    std::shared_ptr<Space> space = engine.FindByName("floor")->getSpace();

    std::shared_ptr<Entity> prototype = Memory::MakeShared<Entity>();
    prototype->Load(ParseJson(R"({"name": "launcher", "cmps": {
        "SoundEmitterCmp": {"sounds": {"charge_damager": "low_hum.wav", "charge_deadly": "low_hum.wav"}},
        "FireBallSpawnerCmp": {"ball_vel_magnitude": 4.0}}})"));
    for (int i = 0; i < kLaunchers; ++i)
    {
        std::shared_ptr<FireBallSpawnerCmp> launcher = prototype->getComponent<FireBallSpawnerCmp>();
        launcher->time_for_first = 0.05f * static_cast<float>(i);
        launcher->spawn_sequence = {1.0f};
        launcher->fireball_is_damager = (i % 2) == 0;
        space->InstantiateClone(prototype, glm::vec3(-30.0f + 3.0f * static_cast<float>(i), 30.0f, -30.0f));
    }
    std::set<const Entity*> kept;
    for (int i = 0; i < kFireballs; ++i)
    {
        const char* archetype = (i % 2) == 0 ? "damager_fireball.arche" : "deadly_fireball.arche";
        std::shared_ptr<Entity> ball = space->InstantiateArchetype(
            archetype, glm::vec3(-30.0f + 0.3f * static_cast<float>(i), 40.0f, 30.0f));
        ball->getComponent<RigidBodyCmp>()->setVelocity(glm::vec3(0.0f, 0.0f, -4.0f));
        kept.insert(ball.get());
    }
    for (const std::shared_ptr<Entity>& object : space->getAllObjects("launcher"))
        kept.insert(object.get());
    // The balls and launchers join the logic system in the next update.
    GameLogicSystem& logic = GameLogicSystem::getInstance();
    logic.Update(1.0f / 60.0f);

    std::vector<std::shared_ptr<Entity>> made;
    for (auto _ : state)
    {
        logic.Update(1.0f / 60.0f);
        state.PauseTiming();
        for (const char* name : {"damager_fireball", "deadly_fireball", "wailer"})
            for (const std::shared_ptr<Entity>& entity : space->getAllObjects(name))
                if (kept.count(entity.get()) == 0)
                    entity->Destroy();
        SpaceTestAccess::ClearDestroyedEntities(*space);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * (kLaunchers + kFireballs));
}
BENCHMARK(BM_FireballLaunchers20With200InFlight)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
