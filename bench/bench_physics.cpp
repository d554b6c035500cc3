// Collision speed: one collision update over n moving boxes of mixed sizes (n = 1,000, 5,000, 20,000),
// next to Bullet's dynamic-tree broad phase (btDbvtBroadphase) plus its exact box overlap test over the
// same boxes moved the same way; and one physics-and-collision frame over the same boxes with rigid
// bodies. Before timing, each scene checks that both sides find the same overlapping pairs.
//
// The boxes keep one density at every size (the scene's side grows with the cube root of n), so a step
// that grows like n log n shows as a nearly constant time per box.

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include "core/Factory.h"
#include "core/Memory.h"
#include "core/Messaging.h"
#include "physics/BoxColliderCmp.h"
#include "physics/CollisionSystem.h"
#include "physics/PhysicsSystem.h"
#include "physics/RigidBodyCmp.h"
#include "world/Entity.h"
#include "world/EntitySystem.h"

namespace
{

constexpr float kDensity = 20000.0f / (300.0f * 300.0f * 300.0f); // boxes per cubic unit
constexpr float kStep = 1.0f / 60.0f;

// The boxes: a resting place, a size, and a motion about the resting place.
struct BoxScene
{
    struct Box
    {
        glm::vec3 base;
        glm::vec3 size;
        glm::vec3 amplitude;
        float phase;
        float speed;
    };

    explicit BoxScene(int count)
    {
        const float side = std::cbrt(static_cast<float>(count) / kDensity);
        std::mt19937 random(1234u + static_cast<unsigned>(count));
        std::uniform_real_distribution<float> coordinate(-0.5f * side, 0.5f * side);
        std::uniform_real_distribution<float> extent(0.5f, 4.0f);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        boxes.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
        {
            Box box;
            box.base = glm::vec3(coordinate(random), coordinate(random) - 10.0f, coordinate(random));
            // Mixed sizes: mostly small, some large.
            const float scale = unit(random) < 0.05f ? 2.5f : 1.0f;
            box.size = glm::vec3(extent(random), extent(random), extent(random)) * scale;
            box.amplitude = glm::vec3(unit(random), unit(random), unit(random)) * 3.0f;
            box.phase = unit(random) * 6.2831853f;
            box.speed = 0.5f + unit(random);
            boxes.push_back(box);
        }
    }

    glm::vec3 PositionAt(std::size_t i, float time) const
    {
        const Box& box = boxes[i];
        return box.base + box.amplitude * std::sin(box.speed * time + box.phase);
    }
    glm::vec3 VelocityAt(std::size_t i, float time) const
    {
        const Box& box = boxes[i];
        return box.amplitude * (box.speed * std::cos(box.speed * time + box.phase));
    }

    std::vector<Box> boxes;
};

using PairSet = std::set<std::pair<std::uint32_t, std::uint32_t>>;

std::pair<std::uint32_t, std::uint32_t> Ordered(std::uint32_t a, std::uint32_t b)
{
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}

// The engine modules the collision system needs, started once for the whole program.
void StartEngine()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    Memory::MemoryManager::Initialize();
    Messaging::EventDispatcher::InitializeInstance();
    Messaging::detail::EventSystem::InitializeInstance();
    ISingleton<Factory>::InitializeInstance();
    ISingleton<EntitySystem>::InitializeInstance();
    PhysicsSystem::InitializeInstance();
}

// The boxes as entities with box colliders (and rigid bodies when asked for) in a fresh collision system.
class EngineBoxes
{
public:
    EngineBoxes(const BoxScene& scene, bool bodies) : mScene(scene)
    {
        StartEngine();
        CollisionSystem::InitializeInstance();
        mEntities.reserve(scene.boxes.size());
        for (std::size_t i = 0; i < scene.boxes.size(); ++i)
        {
            std::shared_ptr<Entity> entity = Memory::MakeShared<Entity>();
            entity->getTransform().getTranlation() = scene.PositionAt(i, 0.0f);
            entity->getTransform().getScale() = scene.boxes[i].size;
            std::shared_ptr<BoxColliderCmp> box = Memory::MakeShared<BoxColliderCmp>();
            box->setCollType(DYNAMIC);
            entity->AddComponent(box);
            if (bodies)
            {
                std::shared_ptr<RigidBodyCmp> body = Memory::MakeShared<RigidBodyCmp>();
                body->setAffectedByDrag(false);
                entity->AddComponent(body);
                mBodies.push_back(body);
            }
            mIndex[entity.get()] = static_cast<std::uint32_t>(i);
            mEntities.push_back(std::move(entity));
        }
    }
    ~EngineBoxes()
    {
        for (const std::shared_ptr<Entity>& entity : mEntities)
            for (const std::shared_ptr<Component>& component : entity->getComponents())
                component->Unregister();
        mEntities.clear();
        mBodies.clear();
        CollisionSystem::ShutdownInstance();
    }

    // The boxes where the motion puts them at `time`, then one collision update.
    void CollisionStep(float time)
    {
        for (std::size_t i = 0; i < mEntities.size(); ++i)
            mEntities[i]->getTransform().getTranlation() = mScene.PositionAt(i, time);
        CollisionSystem::getInstance().Update(kStep);
    }

    // The bodies driven by the motion's velocity, one physics step, then one collision update.
    void PhysicsAndCollisionStep(float time)
    {
        for (std::size_t i = 0; i < mBodies.size(); ++i)
            mBodies[i]->setVelocity(mScene.VelocityAt(i, time));
        PhysicsSystem::getInstance().Update(kStep);
        CollisionSystem::getInstance().Update(kStep);
    }

    PairSet Pairs() const
    {
        PairSet pairs;
        for (const Collisions::CollisionPair& pair :
             CollisionSystem::getInstance().getAlgorithm().getCurrentPairs())
            pairs.insert(Ordered(mIndex.at(pair.A.lock().get()), mIndex.at(pair.B.lock().get())));
        return pairs;
    }
    std::size_t PairCount() const
    {
        return CollisionSystem::getInstance().getAlgorithm().getCurrentPairs().size();
    }

private:
    const BoxScene& mScene;
    std::vector<std::shared_ptr<Entity>> mEntities;
    std::vector<std::shared_ptr<RigidBodyCmp>> mBodies;
    std::unordered_map<const Entity*, std::uint32_t> mIndex;
};

// The same boxes in Bullet's dynamic-tree broad phase.
class BulletBoxes
{
public:
    explicit BulletBoxes(const BoxScene& scene) : mScene(scene), mDispatcher(&mConfiguration)
    {
        mProxies.reserve(scene.boxes.size());
        for (std::size_t i = 0; i < scene.boxes.size(); ++i)
        {
            btVector3 min, max;
            Bounds(i, 0.0f, min, max);
            mProxies.push_back(mBroadphase.createProxy(
                min, max, BOX_SHAPE_PROXYTYPE, reinterpret_cast<void*>(static_cast<std::uintptr_t>(i)),
                btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter, &mDispatcher));
        }
    }
    ~BulletBoxes()
    {
        for (btBroadphaseProxy* proxy : mProxies)
            mBroadphase.destroyProxy(proxy, &mDispatcher);
    }

    // The boxes where the motion puts them, the broad phase's pairs, then the exact box test of each
    // pair; returns the number of overlapping pairs.
    std::size_t Step(float time, PairSet* pairs = nullptr)
    {
        for (std::size_t i = 0; i < mProxies.size(); ++i)
        {
            btVector3 min, max;
            Bounds(i, time, min, max);
            mBroadphase.setAabb(mProxies[i], min, max, &mDispatcher);
        }
        mBroadphase.calculateOverlappingPairs(&mDispatcher);
        btBroadphasePairArray& candidates = mBroadphase.getOverlappingPairCache()->getOverlappingPairArray();
        std::size_t overlapping = 0;
        for (int i = 0; i < candidates.size(); ++i)
        {
            const btBroadphaseProxy* a = candidates[i].m_pProxy0;
            const btBroadphaseProxy* b = candidates[i].m_pProxy1;
            if (!TestAabbAgainstAabb2(a->m_aabbMin, a->m_aabbMax, b->m_aabbMin, b->m_aabbMax))
                continue;
            ++overlapping;
            if (pairs != nullptr)
                pairs->insert(
                    Ordered(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(a->m_clientObject)),
                            static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(b->m_clientObject))));
        }
        return overlapping;
    }

private:
    void Bounds(std::size_t i, float time, btVector3& min, btVector3& max) const
    {
        const glm::vec3 centre = mScene.PositionAt(i, time);
        const glm::vec3 half = mScene.boxes[i].size * 0.5f;
        min = btVector3(centre.x - half.x, centre.y - half.y, centre.z - half.z);
        max = btVector3(centre.x + half.x, centre.y + half.y, centre.z + half.z);
    }

    const BoxScene& mScene;
    btDefaultCollisionConfiguration mConfiguration;
    btCollisionDispatcher mDispatcher;
    btDbvtBroadphase mBroadphase;
    std::vector<btBroadphaseProxy*> mProxies;
};

const BoxScene& SceneOf(int count)
{
    static std::unordered_map<int, std::unique_ptr<BoxScene>> scenes;
    std::unique_ptr<BoxScene>& scene = scenes[count];
    if (!scene)
        scene = std::make_unique<BoxScene>(count);
    return *scene;
}

// Both sides at the same moment find the same pairs; returns the number of pairs, or -1 on a mismatch.
long CheckSamePairs(int count)
{
    const BoxScene& scene = SceneOf(count);
    EngineBoxes engine(scene, false);
    BulletBoxes bullet(scene);
    const float time = 1.25f;
    engine.CollisionStep(time);
    PairSet ours = engine.Pairs();
    PairSet theirs;
    bullet.Step(time, &theirs);
    return ours == theirs && ours.size() == engine.PairCount() ? static_cast<long>(ours.size()) : -1;
}

void BM_CollisionStep(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const long pairs = CheckSamePairs(count);
    if (pairs < 0)
    {
        state.SkipWithError("the collision system and Bullet found different pairs");
        return;
    }
    EngineBoxes engine(SceneOf(count), false);
    float time = 0.0f;
    for (auto _ : state)
    {
        time += kStep;
        engine.CollisionStep(time);
    }
    state.counters["pairs"] = static_cast<double>(pairs);
    state.counters["ns_per_box"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CollisionStep)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_BulletDbvtStep(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    BulletBoxes bullet(SceneOf(count));
    float time = 0.0f;
    std::size_t pairs = 0;
    for (auto _ : state)
    {
        time += kStep;
        pairs = bullet.Step(time);
        benchmark::DoNotOptimize(pairs);
    }
    state.counters["pairs"] = static_cast<double>(pairs);
    state.counters["ns_per_box"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BulletDbvtStep)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_PhysicsAndCollisionStep(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    EngineBoxes engine(SceneOf(count), true);
    float time = 0.0f;
    for (auto _ : state)
    {
        time += kStep;
        engine.PhysicsAndCollisionStep(time);
    }
    state.counters["pairs"] = static_cast<double>(engine.PairCount());
    state.counters["ns_per_box"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsAndCollisionStep)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
