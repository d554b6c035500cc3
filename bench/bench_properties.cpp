// Loading 1,000 objects through the property system, beside the same loads written by hand (the ratio
// is the cost of loading by name through descriptors).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include <json/value.h>

#include "core/Memory.h"
#include "core/Property.h"
#include "core/PropertySystem.h"
#include "core/TypeSerializer.h"

namespace benchprops
{
// Member structure loaded as Crate's "surface" property, and loaded alone, with a flat document,
// in BM_LoadFlatStructures.
struct Surface : public ISerializable
{
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;
    float friction = 0.5f;
    float restitution = 0.1f;
};

// Node, Body and Crate form a three-level chain, and each level declares only its own properties.
// MakeDocuments nests each base's members inside the level derived from it.
class Node : public IBase
{
public:
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;
    bool active = true;
};

class Body : public Node
{
public:
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;
    bool ghost = false;
    int group = 0;
    float mass = 1.0f;
};

// Crate's members cover vectors, a quaternion, a string, a nested structure and a float vector on
// the pool's SizeAllocator. Together they give the loader a spread of property kinds.
class Crate : public Body
{
public:
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;
    glm::vec3 position{0.0f};
    glm::vec3 scale{1.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec4 colour{1.0f};
    Memory::String tag;
    Surface surface;
    std::vector<float, Memory::SizeAllocator<float>> weights;
};

// The type strings here are the keys MakeDocuments writes and LoadByHand reads for each level:
// "class Crate", then "class Body", then "class Node".
RTTI_DEFINE_TYPE(Surface, "struct Surface", ISerializable);
RTTI_DEFINE_TYPE(Node, "class Node", IBase);
RTTI_DEFINE_TYPE(Body, "class Body", Node);
RTTI_DEFINE_TYPE(Crate, "class Crate", Body);

PROPERTIES_BEGIN(Surface)
PROPERTY("friction", friction);
PROPERTY("restitution", restitution);
PROPERTIES_END

PROPERTIES_BEGIN(Node)
PROPERTY("active", active);
PROPERTIES_END

PROPERTIES_BEGIN(Body)
PROPERTY("ghost", ghost);
// The property name differs from the member name (group). The documents and LoadByHand both use
// "coll_group".
PROPERTY("coll_group", group);
PROPERTY("mass", mass);
PROPERTIES_END

PROPERTIES_BEGIN(Crate)
PROPERTY("position", position);
PROPERTY("scale", scale);
PROPERTY("rotation", rotation);
PROPERTY("colour", colour);
PROPERTY("tag", tag);
PROPERTY("surface", surface);
PROPERTY("weights", weights);
PROPERTIES_END

// The same loads, written by hand against the same documents.
void LoadByHand(Crate& crate, const Json::Value& doc)
{
    // Walks the same nesting the documents use: Crate's own members, then "class Body" inside
    // them, then "class Node" inside that. A missing level ends the load there and leaves the
    // deeper base members as they were.
    const Json::Value& own = doc["class Crate"];
    if (own.isNull())
        return;
    TypeSerializer::Load(own["position"], crate.position);
    TypeSerializer::Load(own["scale"], crate.scale);
    TypeSerializer::Load(own["rotation"], crate.rotation);
    TypeSerializer::Load(own["colour"], crate.colour);
    TypeSerializer::Load(own["tag"], crate.tag);
    const Json::Value& surface = own["surface"];
    TypeSerializer::Load(surface["friction"], crate.surface.friction);
    TypeSerializer::Load(surface["restitution"], crate.surface.restitution);
    const Json::Value& weights = own["weights"];
    // Weights are resized to the array length before the element loads. A missing or non-array
    // entry leaves the previous weights untouched.
    if (weights.isArray())
    {
        crate.weights.resize(weights.size());
        for (Json::ArrayIndex i = 0; i < weights.size(); ++i)
            TypeSerializer::Load(weights[i], crate.weights[i]);
    }
    const Json::Value& body = own["class Body"];
    if (body.isNull())
        return;
    TypeSerializer::Load(body["ghost"], crate.ghost);
    TypeSerializer::Load(body["coll_group"], crate.group);
    TypeSerializer::Load(body["mass"], crate.mass);
    const Json::Value& node = body["class Node"];
    if (node.isNull())
        return;
    TypeSerializer::Load(node["active"], crate.active);
}

// 1,000 different documents, every member present.
std::vector<Json::Value> MakeDocuments()
{
    // Values vary with i so that no two documents are alike. For example, i = 6 gives position [3,
    // 4, 5], rotation [0, 6, 0], ghost true, coll_group 6 and active false.
    std::vector<Json::Value> docs(1000);
    for (int i = 0; i < 1000; ++i)
    {
        Json::Value own;
        for (int k = 0; k < 3; ++k)
        {
            own["position"].append(i * 0.5 + k);
            own["scale"].append(1.0 + k);
        }
        own["rotation"].append(0.0);
        own["rotation"].append(i % 360);
        own["rotation"].append(0.0);
        own["colour"].append(0.2);
        own["colour"].append(0.4);
        own["colour"].append(0.6);
        own["tag"] = "crate_" + std::to_string(i);
        own["surface"]["friction"] = 0.3;
        own["surface"]["restitution"] = 0.2;
        for (int k = 0; k < 4; ++k)
            own["weights"].append(k * 0.25);
        own["class Body"]["ghost"] = (i % 2) == 0;
        own["class Body"]["coll_group"] = i % 23;
        own["class Body"]["mass"] = 2.0;
        own["class Body"]["class Node"]["active"] = (i % 3) != 0;
        // Every member sits under the top-level "class Crate" key. This is the layout both loaders
        // read.
        docs[i]["class Crate"] = own;
    }
    return docs;
}

void BM_LoadThroughProperties(benchmark::State& state)
{
    // Documents and crates are built before timing. Crates are reused, so from the second
    // iteration each load overwrites values loaded before, including resizing weights to the same
    // four entries.
    const std::vector<Json::Value> docs = MakeDocuments();
    std::vector<Crate> crates(docs.size());
    for (auto _ : state)
    {
        for (std::size_t i = 0; i < docs.size(); ++i)
            Property::LoadProperties(crates[i], docs[i], true);
        benchmark::ClobberMemory();
    }
    // One item is one whole document loaded into one crate.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(docs.size()));
}

void BM_LoadByHand(benchmark::State& state)
{
    // Same inputs as BM_LoadThroughProperties, so the ratio of the two times is the cost of the
    // property path.
    const std::vector<Json::Value> docs = MakeDocuments();
    std::vector<Crate> crates(docs.size());
    for (auto _ : state)
    {
        for (std::size_t i = 0; i < docs.size(); ++i)
            LoadByHand(crates[i], docs[i]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(docs.size()));
}

// Member structures alone (the flat layout), 1,000 of them.
void BM_LoadFlatStructures(benchmark::State& state)
{
    // One document shared by all 1,000 surfaces. Its members sit at the top level, with no type
    // key.
    Json::Value doc;
    doc["friction"] = 0.3;
    doc["restitution"] = 0.2;
    std::vector<Surface> surfaces(1000);
    for (auto _ : state)
    {
        for (Surface& surface : surfaces)
            surface.LoadProperties(doc, true);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(surfaces.size()));
}

BENCHMARK(BM_LoadThroughProperties)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadByHand)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadFlatStructures)->Unit(benchmark::kMicrosecond);
} // namespace benchprops

int main(int argc, char** argv)
{
    // The log goes to a scratch home, not the user's Documents folder.
    std::string home = (std::filesystem::temp_directory_path() / "larkspur-bench-XXXXXX").string();
    // HOME is switched only if the scratch folder was made.
    if (::mkdtemp(home.data()) != nullptr)
        ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");

    // Memory manager first, then the property system. Each type's properties are registered before
    // any benchmark loads, bases before the types derived from them.
    Memory::MemoryManager::Initialize();
    ISingleton<PropertySystem>::InitializeInstance();
    benchprops::Surface::_Register_Properties_Checker();
    benchprops::Node::_Register_Properties_Checker();
    benchprops::Body::_Register_Properties_Checker();
    benchprops::Crate::_Register_Properties_Checker();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Teardown runs in the reverse order of startup.
    ISingleton<PropertySystem>::ShutdownInstance();
    Memory::MemoryManager::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return 0;
}
