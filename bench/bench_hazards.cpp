// Hazard speed: one frame of game logic for 200 running moving platforms, each carrying a crate that
// rides on top (the crates are bare entities: the carrying itself, not the physics, is measured), and for
// 100 falling tiles under crates, with the contacts the collision system would report each frame.

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include <benchmark/benchmark.h>

#include "core/Memory.h"
#include "gfx/RenderableCmp.h"
#include "hazards/FallingTileCmp.h"
#include "hazards/MovingPlatformCmp.h"
#include "physics/BoxColliderCmp.h"
#include "physics/CollisionSystem.h"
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
        CollisionSystem::InitializeInstance();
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

// A tile with its collider and model, as "falling_tile.arche" builds it.
std::shared_ptr<Entity> FallingTile(const glm::vec3& position, float fallT, float respawnT)
{
    auto entity = Memory::MakeShared<Entity>();
    entity->getTransform().getTranlation() = position;
    entity->getTransform().getScale() = glm::vec3(2.0f, 0.5f, 2.0f);
    auto model = Memory::MakeShared<Entity>();
    model->setName("falling_tile_model");
    model->AddComponent(Memory::MakeShared<RenderableCmp>());
    entity->AddChild(model);
    auto box = Memory::MakeShared<BoxColliderCmp>();
    box->setCollType(STATIC);
    box->setCollGroup("Default");
    entity->AddComponent(box);
    auto tile = Memory::MakeShared<FallingTileCmp>();
    tile->fallT = fallT;
    tile->respawnT = respawnT;
    entity->AddComponent(tile);
    return entity;
}

// 100 tiles, each under a crate (tagged "Block" without a block component, as the demo crates): the
// crate's contact persists every frame while the tile holds it, so the tile warns, breaks fallT later and
// drops it; the crate's contact ends, and it is put back when the tile has returned. Tiles start staggered
// so that every state (whole, warned, broken and waiting, returning) is in the measured frames.
void BM_FallingTilesUnderCrates100(benchmark::State& state)
{
    TheWorld();
    constexpr int kTiles = 100;
    std::vector<std::shared_ptr<Entity>> tiles;
    std::vector<std::shared_ptr<Entity>> crates;
    std::vector<bool> resting(kTiles, false);
    for (int i = 0; i < kTiles; ++i)
    {
        const glm::vec3 at(static_cast<float>(i % 10) * 3.0f, 0.0f, static_cast<float>(i / 10) * 3.0f);
        tiles.push_back(
            FallingTile(at, 0.3f + 0.01f * static_cast<float>(i), 0.5f + 0.01f * static_cast<float>(i)));
        auto crate = Memory::MakeShared<Entity>();
        crate->getTags().AddTag("Block");
        crate->getTransform().getTranlation() = at + glm::vec3(0.0f, 0.75f, 0.0f);
        crates.push_back(crate);
    }
    const glm::vec3 down(0.0f, -1.0f, 0.0f);
    GameLogicSystem& logic = GameLogicSystem::getInstance();
    for (auto _ : state)
    {
        for (int i = 0; i < kTiles; ++i)
        {
            const std::shared_ptr<Entity>& tile = tiles[static_cast<std::size_t>(i)];
            const std::shared_ptr<Entity>& crate = crates[static_cast<std::size_t>(i)];
            const bool broken = tile->getComponent<FallingTileCmp>()->isBroken();
            if (!resting[i] && !broken)
                tile->HandleEvent(CollisionStartedEvent(tile, crate, down, 0.0f));
            else if (resting[i] && !broken)
                tile->HandleEvent(CollisionPersistedEvent(tile, crate, down, 0.0f));
            else if (resting[i])
                tile->HandleEvent(CollisionEndedEvent(tile, crate, down, 0.0f));
            resting[i] = !broken;
        }
        logic.Update(1.0f / 60.0f);
    }
    int broken = 0;
    for (const auto& tile : tiles)
        broken += tile->getComponent<FallingTileCmp>()->isBroken() ? 1 : 0;
    benchmark::DoNotOptimize(broken);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kTiles);
    for (const auto& tile : tiles)
        logic.Unregister(tile->getComponent<FallingTileCmp>());
}
BENCHMARK(BM_FallingTilesUnderCrates100)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
