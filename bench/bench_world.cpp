// World speed: loading a space of 10,000 archetype instances (three components each, with property
// overrides) from JSON text, next to the bare JSON parse of the same text; and one frame of game-logic
// updates over 10,000 components. The document is generated when the program starts.

#include <ctime>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <json/reader.h>
#include <json/value.h>

#include <benchmark/benchmark.h>

#include "core/Factory.h"
#include "core/Memory.h"
#include "core/Messaging.h"
#include "core/Property.h"
#include "core/PropertySystem.h"
#include "core/TypeSerializer.h"
#include "world/Archetype.h"
#include "world/Component.h"
#include "world/Entity.h"
#include "world/EntityReference.h"
#include "world/EntitySystem.h"
#include "world/GameLogicCmp.h"
#include "world/GameLogicSystem.h"
#include "world/ResourceManager.h"
#include "world/Space.h"
#include "world/Transform3D.h"

#include "support/SpaceTestAccess.h"
#include "support/WorldModules.h"

namespace
{
constexpr int kEntities = 10000;
constexpr int kComponents = 10000;

// Three small components of the kind a level is made of: a mover (game logic), a health value and a
// label. Each has one registered property that the space document overrides.
class BenchMoverCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;
    BenchMoverCmp() : GameLogicCmp(Gameplay) {}
    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "BenchMoverCmp"; }
    void Load(const Json::Value& value) override { TypeSerializer::Load(value["speed"], speed); }
    void Update(float dt) override { position += speed * dt; }
    float speed = 1.0f;
    float position = 0.0f;
};

class BenchHealthCmp : public Component
{
public:
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;
    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "BenchHealthCmp"; }
    void Load(const Json::Value& value) override { TypeSerializer::Load(value["health"], health); }
    int health = 3;
};

class BenchLabelCmp : public Component
{
public:
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;
    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "BenchLabelCmp"; }
    void Load(const Json::Value& value) override { TypeSerializer::Load(value["text"], text); }
    Memory::String text;
};
} // namespace

RTTI_DEFINE_TYPE(BenchMoverCmp, "class BenchMoverCmp", GameLogicCmp);
RTTI_DEFINE_TYPE(BenchHealthCmp, "class BenchHealthCmp", Component);
RTTI_DEFINE_TYPE(BenchLabelCmp, "class BenchLabelCmp", Component);
PROPERTIES_BEGIN(BenchMoverCmp)
PROPERTY("speed", speed);
PROPERTIES_END
PROPERTIES_BEGIN(BenchHealthCmp)
PROPERTY("health", health);
PROPERTIES_END
PROPERTIES_BEGIN(BenchLabelCmp)
PROPERTY("text", text);
PROPERTIES_END

namespace
{
const char* const kArchetype = R"({"entity": {
    "name": "bench_object",
    "transform": {"translation": [0, 0, 0], "scale": [1, 1, 1]},
    "cmps": {"BenchMoverCmp": {"speed": 1.0}, "BenchHealthCmp": {"health": 3}, "BenchLabelCmp": {"text": "x"}}
}})";

// One space entry: `count` instances, each renamed, given a file identifier and a position, and with
// two of its three components overridden.
std::string MakeSpaceText(int count)
{
    std::ostringstream text;
    text << "{\"name\": \"bench\", \"archetype\": \"bench_root.arche\", \"objects\": [\n";
    for (int i = 0; i < count; ++i)
    {
        text << (i ? ",\n" : "") << "{\"archetype\": \"bench_object.arche\", \"properties\": {"
             << "\"class Entity\": {\"name\": \"object_" << i << "\", \"id\": " << i
             << ", \"transform\": {\"translation\": [" << i % 100 << ", " << i / 100 << ", 0]}}, "
             << "\"class BenchMoverCmp\": {\"speed\": " << (i % 7) * 0.5 << "}, "
             << "\"class BenchHealthCmp\": {\"health\": " << i % 5 << "}}}";
    }
    text << "\n]}";
    return text.str();
}

// The engine modules a space needs, started once for the whole program.
struct World
{
    std::string spaceText;

    World()
    {
        StartWorldModules();
        BenchMoverCmp::_Register_Properties_Checker();
        BenchHealthCmp::_Register_Properties_Checker();
        BenchLabelCmp::_Register_Properties_Checker();
        Factory& factory = ISingleton<Factory>::getInstance();
        factory.AddCreator<BenchMoverCmp>("BenchMoverCmp");
        factory.AddCreator<BenchHealthCmp>("BenchHealthCmp");
        factory.AddCreator<BenchLabelCmp>("BenchLabelCmp");
        ISingleton<GameLogicSystem>::InitializeInstance();

        AddArchetype("bench_object.arche", kArchetype);
        AddArchetype("bench_root.arche", R"({"entity": {"name": "root"}})");
        spaceText = MakeSpaceText(kEntities);
    }

    static void AddArchetype(const char* name, const char* document)
    {
        Json::Value value;
        Json::Reader().parse(document, value);
        auto archetype = Memory::MakeShared<Archetype>();
        archetype->Load(value);
        ISingleton<ResourceManager>::getInstance().AddResource<Archetype>(name, archetype);
    }
};

World& TheWorld()
{
    static World world;
    return world;
}

void BM_ParseSpaceText(benchmark::State& state)
{
    const std::string& text = TheWorld().spaceText;
    for (auto _ : state)
    {
        Json::Value document;
        Json::Reader reader;
        benchmark::DoNotOptimize(reader.parse(text, document));
        benchmark::DoNotOptimize(document);
        state.PauseTiming(); // freeing the document is not part of the parse
        document = Json::Value();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseSpaceText)->Unit(benchmark::kMillisecond);

void BM_LoadSpace10000(benchmark::State& state)
{
    const std::string& text = TheWorld().spaceText;
    for (auto _ : state)
    {
        Json::Value document;
        Json::Reader reader;
        reader.parse(text, document);
        std::shared_ptr<Space> space = Memory::MakeShared<Space>();
        Space::IdentifierMap identifiers;
        SpaceTestAccess::Load(*space, document, identifiers);
        benchmark::DoNotOptimize(space->getRoot()->getChildNum());

        state.PauseTiming(); // taking the space apart again is not part of the load
        if (space->getRoot()->getChildNum() != static_cast<std::size_t>(kEntities))
            state.SkipWithError("the space did not load every entity");
        space->DestroyAllObjects();
        SpaceTestAccess::ClearDestroyedEntities(*space);
        space.reset();
        document = Json::Value();
        state.ResumeTiming();
    }
    state.counters["entities"] = kEntities;
}
BENCHMARK(BM_LoadSpace10000)->Unit(benchmark::kMillisecond);

// The processor time of the calling thread, in seconds.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The two above measured in pairs: each iteration times a bare parse and a parse with the load of the same
// text one right after the other (in turn which comes first), so that a change of the machine's speed during
// the run reaches both alike. The counter "load_over_parse" is the ratio of their sums over the run; the
// iteration's time is the pair's.
void BM_LoadOverParse10000(benchmark::State& state)
{
    const std::string& text = TheWorld().spaceText;
    double parsing = 0.0;
    double loading = 0.0;
    const auto parse = [&text, &parsing]
    {
        Json::Value document;
        Json::Reader reader;
        const double start = ThreadSeconds();
        benchmark::DoNotOptimize(reader.parse(text, document));
        benchmark::DoNotOptimize(document);
        parsing += ThreadSeconds() - start;
    };
    const auto load = [&text, &loading, &state]
    {
        Json::Value document;
        Json::Reader reader;
        const double start = ThreadSeconds();
        std::shared_ptr<Space> space = Memory::MakeShared<Space>();
        Space::IdentifierMap identifiers;
        reader.parse(text, document);
        SpaceTestAccess::Load(*space, document, identifiers);
        benchmark::DoNotOptimize(space->getRoot()->getChildNum());
        loading += ThreadSeconds() - start;
        if (space->getRoot()->getChildNum() != static_cast<std::size_t>(kEntities))
            state.SkipWithError("the space did not load every entity");
        space->DestroyAllObjects();
        SpaceTestAccess::ClearDestroyedEntities(*space);
    };
    bool parseFirst = true;
    for (auto _ : state)
    {
        const double before = parsing + loading;
        if (parseFirst)
            parse();
        load();
        if (!parseFirst)
            parse();
        parseFirst = !parseFirst;
        state.SetIterationTime(parsing + loading - before);
    }
    state.counters["load_over_parse"] = parsing > 0.0 ? loading / parsing : 0.0;
}
BENCHMARK(BM_LoadOverParse10000)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

// Writes through a buffer larger than the processor's caches, so what follows starts cold.
void EvictCaches()
{
    static std::vector<char> buffer(64u << 20);
    for (std::size_t i = 0; i < buffer.size(); i += 64)
        buffer[i] = static_cast<char>(buffer[i] + 1);
    benchmark::DoNotOptimize(buffer.data());
}

// Tear-down of a loaded space of n entities: every object queued, then the destruction pass (destruction
// events, components unregistered, entities taken out of the root and the entity system) and the
// space's release. The time should grow linearly with n. Second argument 0: right after the load, so a
// small space is still in the caches (a 10k space fits, a 20k one no longer does); 1: with cold caches,
// as when a scene ends long after it was loaded.
void BM_DestroySpace(benchmark::State& state)
{
    TheWorld();
    const int count = static_cast<int>(state.range(0));
    const bool cold = state.range(1) != 0;
    Json::Value document;
    Json::Reader().parse(MakeSpaceText(count), document);
    for (auto _ : state)
    {
        state.PauseTiming();
        std::shared_ptr<Space> space = Memory::MakeShared<Space>();
        Space::IdentifierMap identifiers;
        SpaceTestAccess::Load(*space, document, identifiers);
        if (space->getRoot()->getChildNum() != static_cast<std::size_t>(count))
            state.SkipWithError("the space did not load every entity");
        SpaceTestAccess::InternalInit(*space); // components registered, as in a running scene
        identifiers.clear();
        if (cold)
            EvictCaches();
        state.ResumeTiming();

        space->DestroyAllObjects();
        SpaceTestAccess::ClearDestroyedEntities(*space);
        space.reset();
    }
    state.counters["entities"] = count;
}
BENCHMARK(BM_DestroySpace)
    ->Args({10000, 0})
    ->Args({20000, 0})
    ->Args({40000, 0})
    ->Args({10000, 1})
    ->Args({20000, 1})
    ->Args({40000, 1})
    ->Unit(benchmark::kMillisecond);

void BM_GameLogicFrame10000(benchmark::State& state)
{
    TheWorld();
    GameLogicSystem& logic = GameLogicSystem::getInstance();
    std::vector<std::shared_ptr<BenchMoverCmp>> components;
    components.reserve(kComponents);
    for (int i = 0; i < kComponents; ++i)
    {
        components.push_back(Memory::MakeShared<BenchMoverCmp>());
        components.back()->speed = static_cast<float>(i % 7);
        logic.Register(components.back());
    }
    for (auto _ : state)
        logic.Update(1.0f / 60.0f);
    benchmark::DoNotOptimize(components.front()->position);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kComponents);
    for (const auto& cmp : components)
        logic.Unregister(cmp);
}
BENCHMARK(BM_GameLogicFrame10000)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
