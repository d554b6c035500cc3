/*
 * Exercises the per-class type records: each class gets a static scType record holding a name, a
 * std::type_index, a size and one parent record, filled in through the declare/define macros or
 * declared by hand. The tests check that records are ready before this file's own globals are
 * initialized, and that names are trimmed. They check ancestry queries that follow the recorded
 * parent chain (not the C++ bases), comparison by object identity and the order of chain
 * traversal. They also check that objects answer through IBase::getRTTI with the record of their
 * dynamic type.
 */
#include "core/RTTI.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "core/IBase.h"

namespace
{

// A small family shaped like the engine's: IBase -> IClonable -> Part -> Wheel, a value type whose record
// skips its direct base (like EntityReference), and a second root of its own.
struct Part : public IClonable
{
    RTTI_DECLARE_TYPE;
    std::shared_ptr<IClonable> Clone() override { return nullptr; }
};
struct Wheel : public Part
{
    RTTI_DECLARE_TYPE;
    double radius = 0.0;
};
class Handle : public ISerializable
{
public:
    RTTI_DECLARE_TYPE;
};
struct Volume
{
    // Declared by hand rather than with RTTI_DECLARE_TYPE; the definition below makes it a root
    // whose record has no parent.
    static const RTTI scType;
};
struct Box : public Volume
{
    static const RTTI scType;
};

} // namespace

RTTI_DEFINE_TYPE(Part, "struct Part", IClonable);
RTTI_DEFINE_TYPE(Wheel, "struct Wheel", Part);
// The record names IBase, not ISerializable, as the parent, so queries skip ISerializable entirely
// (see the ISerializable / Handle case below).
RTTI_DEFINE_TYPE(Handle, "class Handle", IBase);
// Box's chain ends here, so IBase is not counted as a base of Box even though both have records.
RTTI_DEFINE_ROOT_TYPE(Volume, "struct Collisions::IBoundingVolume");
RTTI_DEFINE_TYPE(Box, "struct Collisions::BoundingBox", Volume);

namespace
{

// Read while the test program is still being loaded: records of other files must already be complete.
const char* const gNameSeenAtLoad = IClonable::scType.name();
// Dynamic initialization order across translation units is unspecified, so this only holds if the
// other records are complete before any dynamic initializer runs.
const RTTI* const gParentSeenAtLoad = ISerializable::scType.getBaseType();

TEST(RTTITest, RecordsAreCompleteBeforeAnyCodeRuns)
{
    EXPECT_STREQ(gNameSeenAtLoad, "struct IClonable");
    EXPECT_EQ(gParentSeenAtLoad, &IBase::scType);
}

TEST(RTTITest, RecordHoldsItsNameTypeSizeAndParent)
{
    EXPECT_STREQ(Wheel::scType.name(), "struct Wheel");
    EXPECT_EQ(Wheel::scType.getTypeIndex(), std::type_index(typeid(Wheel)));
    // The record also converts to std::type_index directly, giving the same value as getTypeIndex.
    EXPECT_EQ(static_cast<std::type_index>(Part::scType), std::type_index(typeid(Part)));
    EXPECT_EQ(Wheel::scType.size(), sizeof(Wheel));
    EXPECT_EQ(Wheel::scType.getBaseType(), &Part::scType);
    // IBase is the root of the engine family, so its chain stops at a null parent.
    EXPECT_EQ(IBase::scType.getBaseType(), nullptr);
    EXPECT_STREQ(IBase::scType.name(), "class IBase");
    EXPECT_STREQ(ISerializable::scType.name(), "class ISerializable");
}

TEST(RTTITest, PrettyNames)
{
    struct Case
    {
        const char* name;
        const char* pretty;
        const char* veryPretty;
    };
    // pretty_name drops only a leading "class " or "struct "; very_pretty_name keeps what follows
    // the last "::". For "class ISingleton<class Gfx::Graphics>" the last "::" sits inside the
    // template argument, giving "Graphics>"; names with no keyword or "::" come back unchanged.
    const Case cases[] = {
        {"class Gfx::Layer", "Gfx::Layer", "Layer"},
        {"class Entity", "Entity", "Entity"},
        {"struct Messaging::Event", "Messaging::Event", "Event"},
        {"struct LevelSettingCmp::Physics", "LevelSettingCmp::Physics", "Physics"},
        {"class ISingleton<class Gfx::Graphics>", "ISingleton<class Gfx::Graphics>", "Graphics>"},
        {"class Interpolator<float>::KeyFrame", "Interpolator<float>::KeyFrame", "KeyFrame"},
        {"Plain", "Plain", "Plain"},
        {"Outer::Inner", "Outer::Inner", "Inner"},
    };
    for (const Case& c : cases)
    {
        const RTTI record(c.name, typeid(int), 4, nullptr);
        EXPECT_STREQ(record.pretty_name(), c.pretty) << c.name;
        EXPECT_STREQ(record.very_pretty_name(), c.veryPretty) << c.name;
    }
}

TEST(RTTITest, BaseAndDerivedRelations)
{
    struct Case
    {
        const RTTI& base;
        const RTTI& derived;
        bool related;
    };
    // A record counts as its own base, and a base/derived answer is checked in both directions for
    // every pair.
    const Case cases[] = {
        {Wheel::scType, Wheel::scType, true},
        {IBase::scType, IBase::scType, true},
        {IBase::scType, Wheel::scType, true},
        {IClonable::scType, Wheel::scType, true},
        {Part::scType, Wheel::scType, true},
        {Wheel::scType, Part::scType, false},
        {IBase::scType, Handle::scType, true},
        {ISerializable::scType, Handle::scType, false}, // its record names IBase as its parent
        {Volume::scType, Box::scType, true},
        {IBase::scType, Box::scType, false},
        {Volume::scType, Wheel::scType, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.base.isBaseOf(c.derived), c.related) << c.base.name() << " / " << c.derived.name();
        EXPECT_EQ(c.derived.isDerivedOf(c.base), c.related) << c.base.name() << " / " << c.derived.name();
    }
}

TEST(RTTITest, RecordsCompareByIdentity)
{
    // Same name, type, size and parent, but a separate object: comparison is by address, so it
    // does not equal Wheel's record.
    const RTTI lookalike("struct Wheel", typeid(Wheel), sizeof(Wheel), &Part::scType);
    EXPECT_TRUE(Wheel::scType == Wheel::scType);
    EXPECT_TRUE(Wheel::scType.isSameType(Wheel::scType));
    EXPECT_TRUE(Wheel::scType != lookalike);
    EXPECT_FALSE(Wheel::scType.isSameType(lookalike));
}

TEST(RTTITest, ForEachTypeWalksFromMostDerivedToRoot)
{
    std::vector<const RTTI*> seen;
    // The callback gets the record itself first, then each parent up to the root.
    Wheel::scType.ForEachType([&seen](const RTTI& type) { seen.push_back(&type); });
    EXPECT_EQ(seen,
              (std::vector<const RTTI*>{&Wheel::scType, &Part::scType, &IClonable::scType, &IBase::scType}));

    // An empty std::function is invoked as-is, so the call throws std::bad_function_call instead
    // of being skipped.
    EXPECT_THROW(Wheel::scType.ForEachType(std::function<void(const RTTI&)>()), std::bad_function_call);
}

TEST(RTTITest, ObjectsAnswerWithTheirOwnRecord)
{
    Wheel wheel;
    Part part;
    const IBase& asBase = wheel;
    // getRTTI is reached through an IBase reference and still yields the most derived record.
    EXPECT_EQ(&asBase.getRTTI(), &Wheel::scType);
    EXPECT_TRUE(asBase.isSameType(Wheel::scType));
    // The object overloads take another object and compare the records of both.
    EXPECT_FALSE(asBase.isSameType(part));
    EXPECT_TRUE(part.isBaseOf(wheel));
    EXPECT_FALSE(wheel.isBaseOf(part));
    EXPECT_TRUE(wheel.isDerivedOf(part));
    EXPECT_TRUE(wheel.isDerivedOf(IClonable::scType));
    EXPECT_FALSE(part.isDerivedOf(Wheel::scType));
}

} // namespace
