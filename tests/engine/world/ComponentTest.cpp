// The component base: owner link, active flag, loading, names, clones and sibling lookup.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "EntityTestHarness.h"

// Shares the entity-world fixture, with no additions of its own.
class ComponentTest : public EntityWorldTest
{
};

TEST_F(ComponentTest, FactoryComponentHasNoOwnerAndIsActive)
{
    // Created by type name through the factory, outside any entity.
    std::shared_ptr<Component> probe = ISingleton<Factory>::getInstance().Create<Component>("ProbeCmp");
    ASSERT_TRUE(probe);
    EXPECT_FALSE(probe->getOwner());
    EXPECT_TRUE(probe->isActive());
    // SharedFromThis gives back the same shared object the factory returned.
    EXPECT_EQ(probe->SharedFromThis(), probe);
}

TEST_F(ComponentTest, LoadReadsOnlyActive)
{
    struct Case
    {
        bool before;
        const char* document;
        bool after;
    };
    // null, objects without "active", and an "active" of null all keep the earlier flag; only a
    // boolean "active" changes it.
    const Case cases[] = {
        {true, "null", true},
        {false, "null", false},
        {false, "{}", false},
        {false, "{\"other\": true}", false},
        {true, "{\"active\": false}", false},
        {false, "{\"active\": true}", true},
        {true, "{\"active\": null}", true},
    };
    for (const Case& c : cases)
    {
        // A fresh component for each case, so flags do not carry over.
        ProbeCmp probe;
        // The qualified calls reach the base class versions directly.
        probe.Component::setActive(c.before);
        probe.Component::Load(Parse(c.document));
        EXPECT_EQ(probe.isActive(), c.after) << c.document;
    }
    ProbeCmp probe;
    probe.Component::setActive(false);
    // Save writes the flag back under "active".
    EXPECT_EQ(probe.Component::Save(), Parse("{\"active\": false}"));
}

TEST_F(ComponentTest, HasNameMatchesTheWholeName)
{
    ProbeCmp probe;
    const struct
    {
        const char* text;
        bool match;
    } cases[] = {
        {"ProbeCmp", true}, {"Probe", false}, {"ProbeCmpX", false}, {"probecmp", false}, {"", false}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(probe.hasName(c.text), c.match) << c.text;
        EXPECT_EQ(probe.hasName(Memory::String(c.text)), c.match) << c.text;
    }
    // A null C string never matches.
    EXPECT_FALSE(probe.hasName(static_cast<const char*>(nullptr)));
    // A 10-character string with an embedded NUL does not match, even though its first 8
    // characters do.
    EXPECT_FALSE(probe.hasName(Memory::String("ProbeCmp\0X", 10)));
}

TEST_F(ComponentTest, CloneKeepsFlagAndOwnerUntilReinitialised)
{
    std::shared_ptr<Entity> entity = MakeEntity(R"({"cmps": {"ProbeCmp": {"label": "a", "value": 4}}})");
    // InternalInit ties the components to this entity; the clone below still points at it.
    EntityTestAccess::InternalInit(*entity);
    std::shared_ptr<ProbeCmp> probe = entity->getComponent<ProbeCmp>();
    probe->setActive(false);

    // Clone copies the active flag and the data fields into a new object.
    auto clone = std::static_pointer_cast<ProbeCmp>(probe->Clone());
    EXPECT_NE(clone, probe);
    EXPECT_FALSE(clone->isActive());
    EXPECT_EQ(clone->value, 4);
    EXPECT_EQ(clone->getOwner(), entity); // until a new entity's InternalInit takes it
    EXPECT_EQ(clone->SharedFromThis(), clone);
}

TEST_F(ComponentTest, GetComponentReachesSiblings)
{
    std::shared_ptr<Entity> entity =
        MakeEntity(R"({"cmps": {"ProbeCmp": {"label": "a"}, "DerivedProbeCmp": {"label": "b"}}})");
    EntityTestAccess::InternalInit(*entity);
    std::shared_ptr<ProbeCmp> probe = entity->getComponent<ProbeCmp>();
    // A component finds its siblings through its owning entity.
    EXPECT_EQ(probe->getComponent<DerivedProbeCmp>()->label, "b");

    ProbeCmp orphan;
    // A component with no owner finds nothing, not even a component of its own type.
    EXPECT_FALSE(orphan.getComponent<ProbeCmp>());
}
