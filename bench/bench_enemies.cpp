// Enemy speed: one frame of logic and probe rays for 100 area-patrolling enemies in a walled yard, each
// with its seek-and-avoid behaviour kept on (the costly case: three rays a frame per enemy) beside its
// pattern, which plans legs with up to 93 rays. The bodies integrate their forces; the physics step
// (contacts) is not part of the frame measured. A second case measures 100 view fields whose target stands
// within range in the same yard: one sight ray each a frame. A third runs 50 spear enemies patrolling the
// yard (area patrol with seek-and-avoid) with their view fields on a target in one corner, the whole
// enemies' and gameplay buckets a frame.

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include <benchmark/benchmark.h>

#include "core/Memory.h"
#include "enemies/AreaPatrolingPatternCmp.h"
#include "enemies/SeekAvoidBehaviorCmp.h"
#include "enemies/SpearEnemyBehaviorCmp.h"
#include "enemies/ViewFieldCmp.h"
#include "physics/BoxColliderCmp.h"
#include "physics/CollisionSystem.h"
#include "physics/Ray.h"
#include "physics/RayCastResult.h"
#include "physics/RigidBodyCmp.h"
#include "physics/SphereColliderCmp.h"
#include "world/Entity.h"
#include "world/GameLogicSystem.h"

#include "support/WorldModules.h"

namespace
{
constexpr int kEnemies = 100;
constexpr float kStep = 1.0f / 60.0f;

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

std::shared_ptr<Entity> Box(const glm::vec3& position, const glm::vec3& scale, const char* group = "Default")
{
    auto entity = Memory::MakeShared<Entity>();
    entity->getTransform().getTranlation() = position;
    entity->getTransform().getScale() = scale;
    auto box = Memory::MakeShared<BoxColliderCmp>();
    box->setCollType(STATIC);
    box->setCollGroup(group);
    entity->AddComponent(box);
    return entity;
}

// The yard: 40 x 40 inside four walls, with a pillar between every four enemies.
void AddYard(std::vector<std::shared_ptr<Entity>>& entities)
{
    entities.push_back(Box(glm::vec3(0.0f, 1.0f, 20.0f), glm::vec3(40.0f, 2.0f, 1.0f)));
    entities.push_back(Box(glm::vec3(0.0f, 1.0f, -20.0f), glm::vec3(40.0f, 2.0f, 1.0f)));
    entities.push_back(Box(glm::vec3(20.0f, 1.0f, 0.0f), glm::vec3(1.0f, 2.0f, 40.0f)));
    entities.push_back(Box(glm::vec3(-20.0f, 1.0f, 0.0f), glm::vec3(1.0f, 2.0f, 40.0f)));
    for (int i = 0; i < 25; ++i)
        entities.push_back(Box(glm::vec3(-16.0f + 8.0f * (i % 5), 1.0f, -16.0f + 8.0f * (i / 5)) +
                                   glm::vec3(2.0f, 0.0f, 2.0f),
                               glm::vec3(1.0f, 2.0f, 1.0f)));
}

void Unregister(const std::vector<std::shared_ptr<Entity>>& entities)
{
    for (const auto& entity : entities)
        for (const std::shared_ptr<Component>& component : entity->getComponents())
            component->Unregister();
}

void BM_AreaPatrolsWithSeekAvoid100(benchmark::State& state)
{
    TheWorld();
    std::vector<std::shared_ptr<Entity>> entities;
    AddYard(entities);

    std::vector<std::shared_ptr<AreaPatrolingPatternCmp>> patterns;
    std::vector<std::shared_ptr<SeekAvoidBehaviorCmp>> steering;
    std::vector<std::shared_ptr<RigidBodyCmp>> bodies;
    for (int i = 0; i < kEnemies; ++i)
    {
        auto entity = Memory::MakeShared<Entity>();
        const glm::vec3 home(-18.0f + 3.6f * (i % 10), 1.0f, -18.0f + 3.6f * (i / 10));
        entity->getTransform().getTranlation() = home;
        auto body = Memory::MakeShared<RigidBodyCmp>();
        body->setAffectedByDrag(false);
        auto sphere = Memory::MakeShared<SphereColliderCmp>();
        sphere->setCollType(DYNAMIC);
        sphere->setCollGroup("Enemies");
        auto seekAvoid = Memory::MakeShared<SeekAvoidBehaviorCmp>();
        auto pattern = Memory::MakeShared<AreaPatrolingPatternCmp>();
        pattern->max_rad = 3.0f;
        pattern->move_vel = 3.0f;
        // AddComponent registers and initialises at once: the pattern comes last, to find its steering.
        entity->AddComponent(body);
        entity->AddComponent(sphere);
        entity->AddComponent(seekAvoid);
        entity->AddComponent(pattern);
        seekAvoid->target = home + glm::vec3(3.0f, 0.0f, 3.0f);
        patterns.push_back(pattern);
        steering.push_back(seekAvoid);
        bodies.push_back(body);
        entities.push_back(entity);
    }

    GameLogicSystem& logic = GameLogicSystem::getInstance();
    const auto frame = [&]
    {
        for (const auto& pattern : patterns)
            pattern->UpdatePattern(kStep);
        for (const auto& behaviour : steering)
            behaviour->setActive(true);
        logic.UpdateAllOf(GameLogicCmp::Gameplay, kStep);
        for (const auto& body : bodies)
            body->Update(0.0f, kStep, 1.0f);
    };
    int moving = 0;
    for (int i = 0; i < 120; ++i)
        frame();
    for (const auto& body : bodies)
        moving += body->getVelocity() != glm::vec3(0.0f) ? 1 : 0;
    if (moving == 0)
        state.SkipWithError("no enemy is steered");
    if (CollisionSystem::getInstance()
            .CastInstantRay(Ray(glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0, 0, 1)), 50.0f)
            .getHitNum() == 0)
        state.SkipWithError("the rays see no wall");
    for (auto _ : state)
        frame();
    benchmark::DoNotOptimize(entities.back()->getTransform().getTranlation());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kEnemies);
    Unregister(entities);
}
BENCHMARK(BM_AreaPatrolsWithSeekAvoid100)->Unit(benchmark::kMicrosecond);

// 100 watching enemies, each with its own target 2 units away within its range of 5: every frame casts
// one sight ray per view field (some blocked by a pillar, most seeing their target).
void BM_ViewFieldsWithTargetInRange100(benchmark::State& state)
{
    TheWorld();
    std::vector<std::shared_ptr<Entity>> entities;
    AddYard(entities);
    std::vector<std::shared_ptr<ViewFieldCmp>> views;
    for (int i = 0; i < kEnemies; ++i)
    {
        const glm::vec3 home(-18.0f + 3.6f * (i % 10), 1.0f, -18.0f + 3.6f * (i / 10));
        auto enemy = Memory::MakeShared<Entity>();
        enemy->getTransform().getTranlation() = home;
        auto sphere = Memory::MakeShared<SphereColliderCmp>();
        sphere->setCollType(DYNAMIC);
        sphere->setCollGroup("Enemies");
        auto view = Memory::MakeShared<ViewFieldCmp>();
        enemy->AddComponent(sphere);
        enemy->AddComponent(view);
        std::shared_ptr<Entity> target = Box(home + glm::vec3(0.0f, 0.0f, 2.0f), glm::vec3(0.5f), "Player");
        view->setTarget(target);
        views.push_back(view);
        entities.push_back(enemy);
        entities.push_back(target);
    }

    GameLogicSystem& logic = GameLogicSystem::getInstance();
    const auto frame = [&] { logic.UpdateAllOf(GameLogicCmp::Enemies, kStep); };
    frame();

    int seen = 0;
    for (const auto& view : views)
        seen += view->seen ? 1 : 0;
    if (seen == 0 || seen == kEnemies)
        state.SkipWithError("the sight rays do not tell seen from hidden");
    for (auto _ : state)
        frame();
    state.counters["seen"] = seen;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kEnemies);
    Unregister(entities);
}
BENCHMARK(BM_ViewFieldsWithTargetInRange100)->Unit(benchmark::kMicrosecond);
// 50 spears on area patrols with seek-and-avoid steering, each watching the same target in a corner of
// the yard: the spears near it turn and run at it, the others patrol; the bodies integrate their forces.
void BM_SpearsPatrollingWithViewFields50(benchmark::State& state)
{
    constexpr int kSpears = 50;
    TheWorld();
    std::vector<std::shared_ptr<Entity>> entities;
    AddYard(entities);
    std::shared_ptr<Entity> target = Box(glm::vec3(-17.0f, 1.0f, -17.0f), glm::vec3(0.5f), "Player");
    entities.push_back(target);

    std::vector<std::shared_ptr<SpearEnemyBehaviorCmp>> spears;
    std::vector<std::shared_ptr<RigidBodyCmp>> bodies;
    for (int i = 0; i < kSpears; ++i)
    {
        auto entity = Memory::MakeShared<Entity>();
        const glm::vec3 home(-18.0f + 3.6f * (i % 10), 1.0f, -18.0f + 7.2f * (i / 10));
        entity->getTransform().getTranlation() = home;
        auto body = Memory::MakeShared<RigidBodyCmp>();
        body->setAffectedByGravity(false);
        auto sphere = Memory::MakeShared<SphereColliderCmp>();
        sphere->setCollType(DYNAMIC);
        sphere->setCollGroup("Spear_Enemy");
        auto seekAvoid = Memory::MakeShared<SeekAvoidBehaviorCmp>();
        auto view = Memory::MakeShared<ViewFieldCmp>();
        auto pattern = Memory::MakeShared<AreaPatrolingPatternCmp>();
        pattern->max_rad = 3.0f;
        pattern->move_vel = 2.0f;
        pattern->cuadratic_factor = 8.0f;
        auto spear = Memory::MakeShared<SpearEnemyBehaviorCmp>();
        // The behaviour comes last, to find its view field and pattern at its set-up.
        entity->AddComponent(body);
        entity->AddComponent(sphere);
        entity->AddComponent(seekAvoid);
        entity->AddComponent(view);
        entity->AddComponent(pattern);
        entity->AddComponent(spear);
        view->setTarget(target);
        spear->setTarget(target);
        spears.push_back(spear);
        bodies.push_back(body);
        entities.push_back(entity);
    }

    GameLogicSystem& logic = GameLogicSystem::getInstance();
    const auto frame = [&]
    {
        logic.UpdateAllOf(GameLogicCmp::Enemies, kStep);
        logic.UpdateAllOf(GameLogicCmp::Gameplay, kStep);
        for (const auto& body : bodies)
            body->Update(0.0f, kStep, 0.3f);
    };
    for (int i = 0; i < 300; ++i)
        frame();
    int moving = 0, charging = 0;
    for (std::size_t i = 0; i < spears.size(); ++i)
    {
        moving += entities[entities.size() - spears.size() + i]->getTransform().getTranlation() !=
                          glm::vec3(-18.0f + 3.6f * (i % 10), 1.0f, -18.0f + 7.2f * (i / 10))
                      ? 1
                      : 0;
        charging += spears[i]->isInState("Idle") ? 0 : 1;
    }
    if (moving == 0)
        state.SkipWithError("no spear patrols");
    for (auto _ : state)
        frame();
    state.counters["moved"] = moving;
    state.counters["not_idle"] = charging;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSpears);
    Unregister(entities);
}
BENCHMARK(BM_SpearsPatrollingWithViewFields50)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
