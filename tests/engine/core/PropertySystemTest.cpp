/*
 * Tests the property system on a small class family. Each class's PROPERTIES table registers named
 * member descriptors in the PropertySystem singleton, keyed by the class's RTTI record.
 * Property::LoadProperties walks a JSON object nested by class name, starting from the most
 * derived class, and converts each member by its C++ type. The fixture starts memory and the
 * property system, then runs every table's checker by hand; the last test lets module start-up do
 * this instead. The cases cover nesting keys, conversions, member structures, arrays, nulls,
 * callback order, double registration and saving, which writes nothing.
 */
#include "core/PropertySystem.h"

#include <gtest/gtest.h>

#include <json/reader.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/TempHome.h"
#include "core/Factory.h"
#include "core/Memory.h"
#include "core/Property.h"
#include "core/Setup.h"
#include "support/JsonText.h"

// A small class family shaped like a collider component: Part -> Collider -> Box, plus member structures.
namespace proptest
{
// Ball is 3, not 1, so loading "shape": 3 as Ball shows that the number is stored as the
// enumerator's value.
enum class Shape : std::uint8_t
{
    Cube = 0,
    Ball = 3
};

// A member structure with a parent-child pair, so Box's material tests the flat layout where a
// structure's ancestor members sit under the ancestor's record name.
struct Material : public ISerializable
{
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;
    float friction = 0.5f;
    float restitution = 0.1f;
};

struct HeavyMaterial : public Material
{
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;
    float density = 1.0f;
};

class Part : public IBase
{
public:
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;
    bool active = true;
};

class Collider : public Part
{
public:
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;
    bool ghost = false;
    int group = 0;
};

// Its ten registered members cover bool, unsigned, enum, glm vectors, a quaternion, the
// memory-system string, a nested structure and two vectors using the memory allocator.
class Box : public Collider
{
public:
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;
    CREATOR_DECLARE;
    bool forceAabb = false;
    unsigned layer = 1;
    Shape shape = Shape::Cube;
    glm::vec3 half{1.0f};
    glm::vec4 colour{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Memory::String tag{"none"};
    HeavyMaterial material;
    std::vector<float, Memory::SizeAllocator<float>> samples;
    std::vector<Material, Memory::SizeAllocator<Material>> layers;
};

// Declares its own registration but inherits Box's record: it must register nothing.
class BoxWithoutRecord : public Box
{
public:
    PROPERTIES_DECLARE;
    int extra = 0;
};

// Each record's name includes the class keyword, and that exact text is the key LoadProperties
// looks for. BoxWithoutRecord gets no record of its own.
RTTI_DEFINE_TYPE(Material, "struct Material", ISerializable);
RTTI_DEFINE_TYPE(HeavyMaterial, "struct HeavyMaterial", Material);
RTTI_DEFINE_TYPE(Part, "class Part", IBase);
RTTI_DEFINE_TYPE(Collider, "class Collider", Part);
RTTI_DEFINE_TYPE(Box, "class Box", Collider);

PROPERTIES_BEGIN(Material)
PROPERTY("friction", friction);
PROPERTY("restitution", restitution);
PROPERTIES_END

PROPERTIES_BEGIN(HeavyMaterial)
PROPERTY("density", density);
PROPERTIES_END

PROPERTIES_BEGIN(Part)
PROPERTY("active", active);
PROPERTIES_END

PROPERTIES_BEGIN(Collider)
PROPERTY("ghost", ghost);
// The JSON name differs from the field name; only the registered string is looked up.
PROPERTY("coll_group", group);
PROPERTIES_END

PROPERTIES_BEGIN(Box)
PROPERTY("force_aabb", forceAabb);
PROPERTY("layer", layer);
PROPERTY("shape", shape);
PROPERTY("half", half);
PROPERTY("colour", colour);
PROPERTY("rotation", rotation);
PROPERTY("tag", tag);
PROPERTY("material", material);
PROPERTY("samples", samples);
PROPERTY("layers", layers);
PROPERTIES_END

CREATOR_REGISTER(Box);

PROPERTIES_BEGIN(BoxWithoutRecord)
PROPERTY("extra", extra);
PROPERTIES_END
} // namespace proptest

using namespace proptest;

namespace
{
// Memory, log in a temporary home, and a property system holding the test classes' tables.
class PropertySystemTest : public ::testing::Test
{
protected:
    // The memory manager starts before the property system and shuts down after it. The checkers
    // are run here because this fixture does not run module start-up.
    void SetUp() override
    {
        Memory::MemoryManager::Initialize();
        ISingleton<PropertySystem>::InitializeInstance();
        for (auto checker :
             {&Material::_Register_Properties_Checker, &HeavyMaterial::_Register_Properties_Checker,
              &Part::_Register_Properties_Checker, &Collider::_Register_Properties_Checker,
              &Box::_Register_Properties_Checker, &BoxWithoutRecord::_Register_Properties_Checker})
            checker();
    }
    void TearDown() override
    {
        ISingleton<PropertySystem>::ShutdownInstance();
        Memory::MemoryManager::Shutdown();
    }

    // Returns zero both when the type has no list and when its list is empty.
    static std::size_t Count(const RTTI& type)
    {
        const PropertySystem::PropertyList* list =
            ISingleton<PropertySystem>::getInstance().getProperties(type);
        return list == nullptr ? 0 : list->size();
    }

    TempHome mHome;
};
} // namespace

TEST_F(PropertySystemTest, CheckerRegistersOnlyForAClassWithItsOwnRecord)
{
    // Counts are per class, not cumulative: Collider's list holds only its own two members, and
    // Box's ten exclude the inherited ones.
    EXPECT_EQ(Count(Part::scType), 1u);
    EXPECT_EQ(Count(Collider::scType), 2u);
    EXPECT_EQ(Count(Box::scType), 10u) << "BoxWithoutRecord must not add its member to Box's list";
    EXPECT_EQ(Count(IBase::scType), 0u);

    const PropertySystem::PropertyList& list =
        *ISingleton<PropertySystem>::getInstance().getProperties(Collider::scType);
    EXPECT_STREQ(list[0]->getName(), "ghost");
    EXPECT_STREQ(list[1]->getName(), "coll_group");
    // Each descriptor records the class that registered it and the member's byte offset within an
    // object of that class.
    EXPECT_EQ(&list[1]->getOwnerRTTI(), &Collider::scType);
    Collider collider;
    EXPECT_EQ(list[1]->getOffset(),
              reinterpret_cast<char*>(&collider.group) - reinterpret_cast<char*>(&collider));
}

TEST_F(PropertySystemTest, OverridesNestUnderEachClassKeyFromTheMostDerived)
{
    // At the top level only the most derived class's key is read. Each base's members are read
    // from the base's key nested inside the level of the class derived from it, so one missing
    // level cuts off every base below it. A null own level counts as absent.
    struct Case
    {
        const char* what;
        const char* json;
        bool active, ghost, forceAabb;
    } const cases[] = {
        {"a bare base key changes nothing", R"({"class Part": {"active": false}})", true, false, false},
        {"base key beside the own key is not read",
         R"({"class Box": {"force_aabb": true}, "class Part": {"active": false}})", true, false, true},
        {"a skipped level stops the walk",
         R"({"class Box": {"force_aabb": true, "class Part": {"active": false}}})", true, false, true},
        {"the full chain reaches the base",
         R"({"class Box": {"force_aabb": true, "class Collider": {"ghost": true, "class Part": {"active": false}}}})",
         false, true, true},
        {"only the base level, reached through the chain",
         R"({"class Box": {"class Collider": {"class Part": {"active": false}}}})", false, false, false},
        {"a null own level changes nothing", R"({"class Box": null, "class Collider": {"ghost": true}})",
         true, false, false},
        {"keys are the records' names, spelled exactly", R"({"Box": {"force_aabb": true}})", true, false,
         false},
    };
    for (const Case& c : cases)
    {
        Box box;
        Property::LoadProperties(box, ParseJson(c.json), true);
        EXPECT_EQ(box.active, c.active) << c.what;
        EXPECT_EQ(box.ghost, c.ghost) << c.what;
        EXPECT_EQ(box.forceAabb, c.forceAabb) << c.what;
    }
}

TEST_F(PropertySystemTest, MembersConvertByTheirType)
{
    Box box;
    // A one-element array fills every vec3 component, and a three-element colour leaves alpha at
    // 1. Rotation degrees [0, 0, 90] become a quaternion whose z and w are the sine and cosine of
    // 45 degrees, about 0.7071. A fractional number stored into an int truncates, so 2.9 gives 2.
    Property::LoadProperties(box, ParseJson(R"({"class Box": {
        "layer": 4, "shape": 3, "half": [2.5], "colour": [0.2, 0.4, 0.6], "rotation": [0, 0, 90],
        "tag": "door", "class Collider": {"coll_group": 2.9}}})"),
                             true);
    EXPECT_EQ(box.layer, 4u);
    EXPECT_EQ(box.shape, Shape::Ball);
    EXPECT_EQ(box.half, glm::vec3(2.5f));
    EXPECT_EQ(box.colour, glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_NEAR(box.rotation.z, 0.70710678f, 1e-5f);
    EXPECT_NEAR(box.rotation.w, 0.70710678f, 1e-5f);
    EXPECT_EQ(box.tag, "door");
    EXPECT_EQ(box.group, 2);

    // A value the JSON library refuses reaches the caller.
    EXPECT_THROW(Property::LoadProperties(box, ParseJson(R"({"class Box": {"tag": 5}})"), true),
                 std::exception);
    EXPECT_THROW(Property::LoadProperties(box, ParseJson(R"({"class Box": {"layer": "four"}})"), true),
                 std::exception);
}

TEST_F(PropertySystemTest, MemberStructuresUseTheFlatLayout)
{
    // A nested structure's own members sit at its top level. Each ancestor's members sit under the
    // ancestor's record name at that same level, not in a chain. Unknown or null ancestor keys are
    // ignored.
    struct Case
    {
        const char* what;
        const char* json;
        float density, friction;
    } const cases[] = {
        {"own members at the top level", R"({"density": 3})", 3.0f, 0.5f},
        {"ancestor members under the ancestor's key",
         R"({"density": 3, "struct Material": {"friction": 0.9}})", 3.0f, 0.9f},
        {"ancestor members at the top level are not the ancestor's", R"({"friction": 0.9})", 1.0f, 0.5f},
        {"an unknown ancestor key is ignored", R"({"struct Unknown": {"friction": 0.9}, "density": 2})", 2.0f,
         0.5f},
        {"a null ancestor level is skipped", R"({"struct Material": null, "density": 2})", 2.0f, 0.5f},
    };
    for (const Case& c : cases)
    {
        Box box;
        Property::LoadProperties(
            box, ParseJson(std::string(R"({"class Box": {"material": )") + c.json + "}}"), true);
        EXPECT_EQ(box.material.density, c.density) << c.what;
        EXPECT_EQ(box.material.friction, c.friction) << c.what;
    }
}

TEST_F(PropertySystemTest, ExplicitNullLeavesTheMemberAndRunsNoCallback)
{
    // The callbacks record what they saw: the before-load one sees the old value.
    std::vector<std::string> calls;
    // Adds a descriptor named watched for Box's half member. The third argument runs after the
    // load and the fourth before it, as the recorded order below shows.
    Property::detail::RegisterProperty(Property::MakeProperty<Box>(
        "watched", &Box::half, [&](Box& box) { calls.push_back("after:" + std::to_string(box.half.x)); },
        [&](Box& box) { calls.push_back("before:" + std::to_string(box.half.x)); }));

    Box box;
    box.samples = {1.0f, 2.0f};
    // Every member gets null, including the whole Collider level. Nulls leave each value, each
    // vector's size and the nested structure as they were, and the watched descriptor's callbacks
    // do not run.
    Property::LoadProperties(box, ParseJson(R"({"class Box": {"watched": null, "tag": null, "half": null,
        "material": null, "samples": null, "layers": null, "rotation": null, "class Collider": null}})"),
                             true);
    EXPECT_EQ(box.half, glm::vec3(1.0f));
    EXPECT_EQ(box.tag, "none");
    EXPECT_EQ(box.material.density, 1.0f);
    EXPECT_EQ(box.samples.size(), 2u);
    EXPECT_TRUE(calls.empty());

    // A real value runs the before-callback, which sees the old 1.0, then loads, then runs the
    // after-callback, which sees 4.0.
    Property::LoadProperties(box, ParseJson(R"({"class Box": {"watched": [4]}})"), true);
    EXPECT_EQ(box.half, glm::vec3(4.0f));
    EXPECT_EQ(calls, (std::vector<std::string>{"before:1.000000", "after:4.000000"}));
}

TEST_F(PropertySystemTest, OverriddenMembersLoadInRegistrationOrderWhateverTheirOrderInTheData)
{
    // Fewer members than descriptors: the members find their descriptors, which still run in the order
    // they were registered (a name registered twice runs twice), never in the data's (sorted) order.
    std::vector<std::string> calls;
    // The lambda is generic so that it accepts pointers to members of different types. Each call
    // registers one more descriptor whose after-callback records its name.
    const auto watch = [&](const char* name, auto member)
    {
        Property::detail::RegisterProperty(
            Property::MakeProperty<Box>(name, member, [&calls, name](Box&) { calls.push_back(name); }));
    };
    watch("zeta", &Box::half);
    watch("alpha", &Box::colour);
    // A second descriptor for zeta: both descriptors load and record, in registration order.
    watch("zeta", &Box::half);

    Box box;
    Property::LoadProperties(box, ParseJson(R"({"class Box": {"alpha": [1, 2, 3, 4], "zeta": [2]}})"), true);
    EXPECT_EQ(calls, (std::vector<std::string>{"zeta", "alpha", "zeta"}));
    EXPECT_EQ(box.half, glm::vec3(2.0f));
    EXPECT_EQ(box.colour, glm::vec4(1.0f, 2.0f, 3.0f, 4.0f));
}

TEST_F(PropertySystemTest, ArraysTakeTheDataSizeAndNullElementsKeepTheirValue)
{
    struct Case
    {
        const char* what;
        const char* json;
        std::vector<float> samples;
        std::vector<float> frictions;
    } const cases[] = {
        {"empty arrays empty the vectors", R"({"samples": [], "layers": []})", {}, {}},
        {"a null element keeps its value",
         R"({"samples": [7, null, 9], "layers": [{"friction": 1}, null, {}]})",
         {7, 2, 9},
         {1, 0.25f, 0.5f}},
        {"a longer array appends default elements",
         R"({"samples": [7, null, null, null], "layers": [null, null, null, {"friction": 2}]})",
         {7, 2, 3, 0},
         {0.75f, 0.25f, 0.5f, 2}},
        {"a shorter array drops the tail", R"({"samples": [null], "layers": [null]})", {1}, {0.75f}},
        {"a non-array value leaves the vectors",
         R"({"samples": 5, "layers": {"friction": 3}})",
         {1, 2, 3},
         {0.75f, 0.25f, 0.5f}},
    };
    for (const Case& c : cases)
    {
        Box box;
        // The starting values are samples 1, 2, 3 and layer frictions 0.75, 0.25 and the default
        // 0.5.
        box.samples = {1, 2, 3};
        box.layers.resize(3);
        box.layers[0].friction = 0.75f;
        box.layers[1].friction = 0.25f;
        Property::LoadProperties(box, ParseJson(std::string(R"({"class Box": )") + c.json + "}"), true);
        EXPECT_EQ(std::vector<float>(box.samples.begin(), box.samples.end()), c.samples) << c.what;
        std::vector<float> frictions;
        for (const Material& m : box.layers)
            frictions.push_back(m.friction);
        EXPECT_EQ(frictions, c.frictions) << c.what;
    }
}

TEST_F(PropertySystemTest, RegisteringTwiceLoadsTheSameValues)
{
    // Running Box's checker again appends a second copy of each descriptor, giving 20. Loading
    // then runs each descriptor twice, and each member still ends as if it were loaded once.
    Box::_Register_Properties_Checker();
    EXPECT_EQ(Count(Box::scType), 20u);
    Box box;
    Property::LoadProperties(box, ParseJson(R"({"class Box": {"samples": [1, 2], "half": [3, 4, 5]}})"),
                             true);
    EXPECT_EQ(box.samples.size(), 2u);
    EXPECT_EQ(box.half, glm::vec3(3, 4, 5));
}

TEST_F(PropertySystemTest, SavesWriteNothing)
{
    Box box;
    // Neither a structure nor an object writes anything: the structure returns a null value, and
    // an existing target keeps its content.
    EXPECT_TRUE(box.material.SaveProperties().isNull());
    Json::Value target = ParseJson(R"({"kept": 1})");
    Property::SaveProperties(box, target);
    EXPECT_EQ(target, ParseJson(R"({"kept": 1})"));
}

// The registration idiom end to end: the module registry creates the factory and the property system and
// runs every class's creator and property table.
TEST(PropertyRegistrationTest, ModuleStartUpRunsCreatorsAndPropertyTables)
{
    TempHome home;
    detail::Setup::InitializeModules();
    ASSERT_TRUE(ISingleton<PropertySystem>::hasInstance());
    const PropertySystem::PropertyList* list =
        ISingleton<PropertySystem>::getInstance().getProperties(Box::scType);
    ASSERT_NE(list, nullptr);
    // Ten, as in the fixture, so module start-up registered Box's table exactly once.
    EXPECT_EQ(list->size(), 10u);

    // Create finds the creator by the name that CREATOR_REGISTER(Box) gave it.
    std::shared_ptr<Box> box = ISingleton<Factory>::getInstance().Create<Box>("Box");
    ASSERT_NE(box, nullptr);
    // The last argument is false here, while the fixture tests pass true; the nested Part level is
    // still read.
    Property::LoadProperties(
        *box, ParseJson(R"({"class Box": {"class Collider": {"class Part": {"active": false}}}})"), false);
    EXPECT_FALSE(box->active);
    // The object is released before shutdown, and both singletons are gone once shutdown returns.
    box.reset();
    detail::Setup::ShutdownModules();
    EXPECT_FALSE(ISingleton<PropertySystem>::hasInstance());
    EXPECT_FALSE(ISingleton<Factory>::hasInstance());
}
