// Hazard speed: one frame of game logic for 200 running moving platforms, each carrying a crate that
// rides on top (the crates are bare entities: the carrying itself, not the physics, is measured).

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include <benchmark/benchmark.h>

#include "core/Memory.h"
#include "hazards/MovingPlatformCmp.h"
#include "physics/CollisionEvents.h"
#include "world/Entity.h"
#include "world/GameLogicSystem.h"

#include "support/WorldModules.h"

namespace
{
constexpr int kPlatforms = 200;

struct World
{
    World()
    {
        StartWorldModules();
        ISingleton<GameLogicSystem>::InitializeInstance();
    }
};

World& TheWorld()
{
    static World world;
    return world;
}

PlatformNode Node(float x, float z)
{
    PlatformNode node;
    node.position = glm::vec3(x, 0.0f, z);
    return node;
}

void BM_PlatformsCarryingCrates200(benchmark::State& state)
{
    TheWorld();
    std::vector<std::shared_ptr<Entity>> entities;
    std::vector<std::shared_ptr<MovingPlatformCmp>> platforms;
    for (int i = 0; i < kPlatforms; ++i)
    {
        const float x = static_cast<float>(i % 20) * 6.0f;
        const float z = static_cast<float>(i / 20) * 6.0f;
        auto platform = Memory::MakeShared<MovingPlatformCmp>();
        // Three nodes, one of them fictional, on a circular path of short segments, so that segments
        // start often.
        platform->nodes = {Node(x, z), Node(x + 2.0f, z), Node(x + 1.0f, z + 2.0f)};
        platform->nodes[1].is_fictional = (i % 2) == 0;
        platform->is_circular = true;
        platform->time_between_nodes_to_right = {0.5f, 0.7f, 0.9f};
        platform->time_between_nodes_to_left = {0.5f, 0.7f, 0.9f};
        platform->starts_inactive = false;
        auto entity = Memory::MakeShared<Entity>();
        entity->AddComponent(platform);
        auto crate = Memory::MakeShared<Entity>();
        crate->getTransform().getTranlation() = glm::vec3(x, 1.0f, z);
        entity->HandleEvent(CollisionStartedEvent(entity, crate, glm::vec3(0.0f, -1.0f, 0.0f), 0.0f));
        if (platform->getCarriedCount() != 1)
            state.SkipWithError("the crate does not ride");
        entities.push_back(entity);
        entities.push_back(crate);
        platforms.push_back(platform);
    }
    GameLogicSystem& logic = GameLogicSystem::getInstance();
    for (auto _ : state)
        logic.Update(1.0f / 60.0f);
    benchmark::DoNotOptimize(entities.back()->getTransform().getTranlation());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPlatforms);
    for (const auto& platform : platforms)
        logic.Unregister(platform);
}
BENCHMARK(BM_PlatformsCarryingCrates200)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
