// Entities: the entity document, component order, the life cycle, the hierarchy, transforms, overrides,
// cloning and destruction.

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include <gtest/gtest.h>

#include "EntityTestHarness.h"
#include "support/SpaceTestAccess.h"
#include "world/ComponentType.h"
#include "world/Space.h"

using Calls = std::vector<std::string>;

// Adds two document builders to EntityWorldTest. Each call parses a new entity, so no two tests
// share one.
class EntityTest : public EntityWorldTest
{
protected:
    // parent (components "b" ProbeCmp and "a" DerivedProbeCmp) with one child (component "c").
    static std::shared_ptr<Entity> Family()
    {
        // The labels follow class-name byte order: "DerivedProbeCmp" sorts before "ProbeCmp", so
        // "a" runs before "b" in the journal checks below.
        return MakeEntity(R"({
            "name": "parent",
            "cmps": {"ProbeCmp": {"label": "b"}, "DerivedProbeCmp": {"label": "a"}},
            "my_children": [{"name": "child", "cmps": {"ProbeCmp": {"label": "c"}}}]
        })");
    }

    // r -> [a -> [door, x -> [door]], door -> [b]]
    static std::shared_ptr<Entity> Tree()
    {
        // Depth counts the root's direct children as 0: r/door is at depth 0, a/door at 1 and
        // x/door at 2. Only a and a/door carry Wall.
        return MakeEntity(R"({"name": "r", "my_children": [
            {"name": "a", "tags": ["Wall"], "my_children": [
                {"name": "door", "tags": ["Door", "Wall"]},
                {"name": "x", "my_children": [{"name": "door", "tags": ["Door"]}]}]},
            {"name": "door", "tags": ["Door"], "my_children": [{"name": "b"}]}]})");
    }
};

TEST_F(EntityTest, ComponentsFollowByteOrderOfClassNames)
{
    // UnknownCmp is not created, so two components remain. They sort by class-name bytes, which
    // puts DerivedProbeCmp first whatever the document order.
    std::shared_ptr<Entity> entity = MakeEntity(
        R"({"cmps": {"ProbeCmp": {"label": "p"}, "UnknownCmp": {}, "DerivedProbeCmp": {"label": "d"}}})");
    ASSERT_EQ(entity->getComponents().size(), 2u);
    EXPECT_STREQ(entity->getComponents()[0]->getName(), "DerivedProbeCmp");
    EXPECT_STREQ(entity->getComponents()[1]->getName(), "ProbeCmp");

    // Exact class first, even when an earlier component only derives from it.
    EXPECT_EQ(entity->getComponent<ProbeCmp>()->label, "p");
    // No component has Component as its exact class, so the first derived match in order answers,
    // which is DerivedProbeCmp.
    EXPECT_EQ(entity->getComponent<Component>()->getName(), std::string("DerivedProbeCmp"));

    std::shared_ptr<Entity> onlyDerived = MakeEntity(R"({"cmps": {"DerivedProbeCmp": {"label": "d"}}})");
    // With no exact ProbeCmp present, the derived component answers.
    EXPECT_EQ(onlyDerived->getComponent<ProbeCmp>()->label, "d");
    EXPECT_FALSE(MakeEntity("{}")->getComponent<ProbeCmp>());

    ComponentType type;
    type.Load(Json::Value("ProbeCmp"));
    // A ComponentType loaded from the class name picks the exact ProbeCmp at index 1. A default
    // ComponentType finds nothing.
    EXPECT_EQ(entity->getCmp(type), entity->getComponents()[1]);
    EXPECT_FALSE(entity->getCmp(ComponentType()));
}

TEST_F(EntityTest, LifeCycleRunsInComponentOrderParentsFirst)
{
    std::shared_ptr<Entity> first = Family();
    std::shared_ptr<Entity> second = MakeEntity(R"({"cmps": {"ProbeCmp": {"label": "s"}}})");

    // The scene's order: every entity passes InternalInit before any LogicInit.
    EntityTestAccess::InternalInit(*first);
    EntityTestAccess::InternalInit(*second);
    EntityTestAccess::LogicInit(*first);
    EntityTestAccess::LogicInit(*second);
    // Register and InternalInit run per component in component order (a, then b), with the child
    // after its parent. All LogicInit calls wait for the second pass.
    EXPECT_EQ(Journal(), (Calls{"a.Register", "a.InternalInit", "b.Register", "b.InternalInit", "c.Register",
                                "c.InternalInit", "s.Register", "s.InternalInit", "a.LogicInit",
                                "b.LogicInit", "c.LogicInit", "s.LogicInit"}));
    EXPECT_EQ(first->getComponent<ProbeCmp>()->getOwner(), first);
    std::shared_ptr<Entity> child = first->getChild("child", 0);
    EXPECT_EQ(child->getParent(), first);
    EXPECT_EQ(child->getComponent<ProbeCmp>()->getOwner(), child);

    Journal().clear();
    // Destruction runs the child first. Within each entity, every destruction event comes before
    // any LogicDestroy, and unregistering again starts with the child.
    EntityTestAccess::InternalDestroy(*first);
    EntityTestAccess::UnregisterAll(*first);
    EXPECT_EQ(Journal(), (Calls{"c.EntityDestructionEvent", "c.LogicDestroy", "a.EntityDestructionEvent",
                                "b.EntityDestructionEvent", "a.LogicDestroy", "b.LogicDestroy",
                                "c.Unregister", "a.Unregister", "b.Unregister"}));
    EXPECT_TRUE(first->getComponent<ProbeCmp>()->destructionNamedOwner);
}

TEST_F(EntityTest, AddComponentStartsItAtOnce)
{
    std::shared_ptr<Entity> entity = Memory::MakeShared<Entity>();
    auto probe = Memory::MakeShared<ProbeCmp>();
    probe->label = "n";
    // AddComponent runs the whole start sequence, from Register through LogicInit, at once, and
    // sets the owner.
    entity->AddComponent(probe);
    EXPECT_EQ(probe->calls, (Calls{"n.Register", "n.InternalInit", "n.LogicInit"}));
    EXPECT_EQ(probe->getOwner(), entity);

    // Events reach the entity's own handler only.
    entity->HandleEvent(ProbeEvent(3));
    MakeEntity("{}")->HandleEvent(ProbeEvent(4)); // no handler: dropped
    EXPECT_EQ(probe->calls.back(), "n.ProbeEvent 3");
    // Once the handler stops listening, event 5 never reaches the probe, so the last call is still
    // event 3.
    entity->getEventHandler().set_listening(false);
    entity->HandleEvent(ProbeEvent(5));
    EXPECT_EQ(probe->calls.back(), "n.ProbeEvent 3");
}

TEST_F(EntityTest, InitializeWithoutActiveDeactivatesTheSubtree)
{
    std::shared_ptr<Entity> entity = Family();
    // With both flags false, every component of parent and child stays inactive, and the journal
    // shows no LogicInit at all.
    EntityTestAccess::Initialize(*entity, false, false);
    for (const char* name : {"parent", "child"})
    {
        std::shared_ptr<Entity> e = std::string(name) == "parent" ? entity : entity->getChild(name);
        for (const auto& component : e->getComponents())
            EXPECT_FALSE(component->isActive()) << name;
    }
    for (const std::string& call : Journal())
        EXPECT_EQ(call.find("LogicInit"), std::string::npos) << call;
}

TEST_F(EntityTest, DispatchUpAndDownHonourLevels)
{
    std::shared_ptr<Entity> top = MakeEntity(R"({"cmps": {"ProbeCmp": {"label": "t"}}, "my_children": [
        {"cmps": {"ProbeCmp": {"label": "m"}}, "my_children": [{"cmps": {"ProbeCmp": {"label": "l"}}}]}]})");
    EntityTestAccess::InternalInit(*top);
    std::shared_ptr<Entity> leaf = top->getAllChilds()[0]->getAllChilds()[0];

    Journal().clear();
    // Traced: level 1 with false reaches only m, skipping top itself. Up from the leaf with level
    // 5 and true reaches l, m, t. Level 0 with true reaches t alone. So true adds the entity
    // itself, and level 0 adds no children.
    top->DispatchDown(ProbeEvent(1), 1, false);
    leaf->DispatchUp(ProbeEvent(2), 5, true);
    top->DispatchDown(ProbeEvent(3), 0, true);
    EXPECT_EQ(Journal(), (Calls{"m.ProbeEvent 1", "l.ProbeEvent 2", "m.ProbeEvent 2", "t.ProbeEvent 2",
                                "t.ProbeEvent 3"}));
}

TEST_F(EntityTest, SearchesWalkPreOrderWithinDepth)
{
    std::shared_ptr<Entity> root = Tree();
    EntityTag doorTag;
    doorTag.AddTag("Door");
    EntityTag wallDoor;
    wallDoor.AddTag("Wall");
    wallDoor.AddTag("Door");

    struct Case
    {
        const char* what;
        Entity::EntityList found;
        std::vector<std::string> paths; // parent name + "/" + name
    };
    auto path = [](const std::shared_ptr<Entity>& e)
    {
        return std::string(e->getParent() ? e->getParent()->getName().c_str() : "?") + "/" +
               e->getName().c_str();
    };
    EntityTestAccess::InternalInit(*root); // parent links for the paths

    // Results come in pre-order, with a's subtree (a/door, then x/door) before the root's own
    // door, so depth 1 lists a/door ahead of r/door. The Wall+Door set finds only a/door. An
    // unknown tag name and an empty tag set match nothing.
    const Case cases[] = {
        {"name depth 0", root->getAllChilds("door", 0), {"r/door"}},
        {"name depth 1", root->getAllChilds("door", 1), {"a/door", "r/door"}},
        {"name unlimited", root->getAllChilds("door", Entity::ALL_LEVELS), {"a/door", "x/door", "r/door"}},
        {"tag name depth 0", root->getAllChildsByTag("Door", 0), {"r/door"}},
        {"tag name unlimited", root->getAllChildsByTag("Door"), {"a/door", "x/door", "r/door"}},
        {"unknown tag", root->getAllChildsByTag("NoSuchTag"), {}},
        {"tag set", root->getAllChilds(wallDoor), {"a/door"}},
        {"tag set single", root->getAllChilds(doorTag, 1), {"a/door", "r/door"}},
        {"empty tag set", root->getAllChilds(EntityTag()), {}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> paths;
        for (const auto& e : c.found)
            paths.push_back(path(e));
        EXPECT_EQ(paths, c.paths) << c.what;
    }
    // Without a depth the search covers every level and returns the first pre-order match, a/door.
    // Depth 0 limits it to direct children, giving r/door.
    EXPECT_EQ(path(root->getChild("door")), "a/door");
    EXPECT_EQ(path(root->getChild("door", 0)), "r/door");
    EXPECT_EQ(path(root->getChildByTag("Door", 0)), "r/door");
    EXPECT_EQ(path(root->getChild(wallDoor)), "a/door");
    EXPECT_FALSE(root->getChild("b", 0));
    EXPECT_EQ(root->getChildNum(), 2u);
    // The six descendants are a, door, x, x's door, the root's door and b.
    EXPECT_EQ(root->getAllChildNum(), 6u);

    Entity::EntityList appended{root};
    // This overload appends to the list it is given: root is already there, so r/door makes 2.
    root->getAllChilds("door", 0, appended);
    EXPECT_EQ(appended.size(), 2u);
}

TEST_F(EntityTest, ParentSearchesFindTheNearestAncestor)
{
    std::shared_ptr<Entity> root = MakeEntity(R"({"name": "room", "tags": ["Wall"], "my_children": [
        {"name": "room", "my_children": [{"name": "hall", "tags": ["Wall"], "my_children": [{"name": "leaf"}]}]}]})");
    EntityTestAccess::InternalInit(*root);
    std::shared_ptr<Entity> inner = root->getChild("room", 0);
    std::shared_ptr<Entity> hall = inner->getChild("hall", 0);
    std::shared_ptr<Entity> leaf = hall->getChild("leaf", 0);

    // The search starts at the direct parent, so the inner "room" wins over the root of the same
    // name.
    EXPECT_EQ(leaf->getParent("room"), inner);
    EXPECT_EQ(hall->getParent(), inner);
    EXPECT_EQ(leaf->getParentByTag("Wall"), hall);
    EXPECT_EQ(leaf->getAllParents("room"), (Entity::EntityList{inner, root}));
    EntityTag wall;
    wall.AddTag("Wall");
    EXPECT_EQ(leaf->getAllParents(wall), (Entity::EntityList{hall, root}));
    EXPECT_EQ(leaf->getRootParent(), root);
    EXPECT_EQ(root->getRootParent(), root);
    // The root has no parent, so the upward search finds nothing even though the root's own name
    // matches.
    EXPECT_FALSE(root->getParent("room"));

    Entity::EntityList visited;
    // Level 1 visits two ancestors, hall and inner. ApplyToAllParents then walks all the way to
    // the root.
    leaf->ApplyToParents([&](const std::shared_ptr<Entity>& e) { visited.push_back(e); }, 1);
    EXPECT_EQ(visited, (Entity::EntityList{hall, inner}));
    visited.clear();
    leaf->ApplyToAllParents([&](const std::shared_ptr<Entity>& e) { visited.push_back(e); });
    EXPECT_EQ(visited, (Entity::EntityList{hall, inner, root}));
}

TEST_F(EntityTest, ApplyToChildsWalksSnapshots)
{
    std::shared_ptr<Entity> root = Tree();
    std::vector<std::string> names;
    // Adding and removing children while walking must neither crash nor visit the new ones.
    root->ApplyToAllChilds(
        [&](const std::shared_ptr<Entity>& e)
        {
            names.push_back(e->getName().c_str());
            e->AddChild(Named("added"));
        });
    // The six original descendants are visited in pre-order. Each gained one "added" child, taking
    // the count from 6 to 12.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "door", "x", "door", "door", "b"}));
    EXPECT_EQ(root->getAllChildNum(), 12u);

    names.clear();
    // Level 0 visits only the root's direct children. The added children sit below them.
    root->ApplyToChilds([&](const std::shared_ptr<Entity>& e) { names.push_back(e->getName().c_str()); }, 0);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "door"}));
}

TEST_F(EntityTest, MutableTransformMarksTheSubtreeDirty)
{
    std::shared_ptr<Entity> root = MakeEntity(R"({"my_children": [{"my_children": [{"transform":
        {"translation": [1, 0, 0]}}]}]})");
    EntityTestAccess::InternalInit(*root);
    std::shared_ptr<Entity> child = root->getAllChilds()[0];
    std::shared_ptr<Entity> grandChild = child->getAllChilds()[0];
    // The ancestors are identity transforms, so the grandchild's world translation equals its
    // local (1, 0, 0).
    EXPECT_EQ(grandChild->getWorldTransform().getTranlation(), glm::vec3(1, 0, 0));

    // Writing through the non-const getTransform marks the subtree dirty. The grandchild then
    // recomputes: scale 2 times local (1, 0, 0) plus (0, 10, 0) gives (2, 10, 0).
    root->getTransform().getTranlation() = glm::vec3(0, 10, 0);
    root->getTransform().getScale() = glm::vec3(2.0f);
    EXPECT_EQ(grandChild->getWorldTransform().getTranlation(), glm::vec3(2, 10, 0));
    EXPECT_EQ(grandChild->getWorldTransform().getScale(), glm::vec3(2.0f));

    const Entity& constRoot = *root;
    (void)constRoot.getTransform();
    // The reads above already cleaned the grandchild, and the const getTransform does not mark it
    // dirty again.
    EXPECT_FALSE(EntityTestAccess::isDirty(*grandChild));
}

TEST_F(EntityTest, WorldPositionAndScaleSetThroughARotatedParent)
{
    std::shared_ptr<Entity> parent = MakeEntity(R"({"transform": {"translation": [3, -1, 2],
        "scale": [2, 3, 4], "orientation": [30, 45, 60]}, "my_children": [{"name": "c"}]})");
    EntityTestAccess::InternalInit(*parent);
    std::shared_ptr<Entity> child = parent->getChild("c");

    const glm::vec3 target(5.0f, 7.0f, -2.0f);
    // The local translation is solved through the parent's translation, scale and rotation, so
    // reading the world position back matches the target within 1e-4.
    child->setWorldPosInLocal(target);
    const glm::vec3 world = child->getWorldTransform().getTranlation();
    EXPECT_NEAR(world.x, target.x, 1e-4f);
    EXPECT_NEAR(world.y, target.y, 1e-4f);
    EXPECT_NEAR(world.z, target.z, 1e-4f);

    const glm::vec3 local = child->getWorldPosInLocal(target);
    // The child's own world position, turned into its local frame, lands at the origin.
    EXPECT_NEAR(glm::length(local), 0.0f, 1e-4f);

    child->setWorldScaleInLocal(glm::vec3(4.0f, 6.0f, 8.0f));
    // World scale (4, 6, 8) divided by the parent's (2, 3, 4) gives local (2, 2, 2). The parent
    // has no parent, so its world scale 1 stays local 1.
    EXPECT_EQ(child->getTransform().getScale(), glm::vec3(2.0f, 2.0f, 2.0f));
    parent->setWorldScaleInLocal(glm::vec3(1.0f));
    EXPECT_EQ(parent->getTransform().getScale(), glm::vec3(1.0f));
}

TEST_F(EntityTest, CloneIsDeepAndFresh)
{
    std::shared_ptr<Entity> source = Family();
    source->getTags().AddTag("Door");
    source->getTransform().getTranlation() = glm::vec3(1, 2, 3);
    // The source gets ids that Clone must not carry over.
    EntityTestAccess::setID(*source, 4);
    EntityTestAccess::setPrevID(*source, 9);

    // The clone copies name, tags and transform, resets both ids to INVALID_ID, starts alive and
    // outside any space, and owns new components and children of the same classes.
    auto clone = std::static_pointer_cast<Entity>(source->Clone());
    EXPECT_EQ(clone->getName(), "parent");
    EXPECT_EQ(clone->getID(), Entity::INVALID_ID);
    EXPECT_EQ(clone->getPrevID(), Entity::INVALID_ID);
    EXPECT_TRUE(clone->getTags().hasTag("Door"));
    EXPECT_EQ(clone->getTransform().getTranlation(), glm::vec3(1, 2, 3));
    EXPECT_EQ(clone->getWorldTransform().getTranlation(), glm::vec3(1, 2, 3));
    EXPECT_TRUE(clone->isAlive());
    EXPECT_FALSE(clone->getSpace());
    ASSERT_EQ(clone->getComponents().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
    {
        EXPECT_NE(clone->getComponents()[i], source->getComponents()[i]);
        EXPECT_STREQ(clone->getComponents()[i]->getName(), source->getComponents()[i]->getName());
    }
    ASSERT_EQ(clone->getChildNum(), 1u);
    EXPECT_NE(clone->getAllChilds()[0], source->getAllChilds()[0]);

    // Tags are copied deeply, so adding Wall to the clone leaves the source without it.
    clone->getTags().AddTag("Wall");
    EXPECT_FALSE(source->getTags().hasTag("Wall"));
}

TEST_F(EntityTest, OverridesReachEntityComponentsAndChildrenByIndex)
{
    std::shared_ptr<Entity> entity = MakeEntity(R"({"name": "e", "cmps": {"ProbeCmp": {"label": "p"}},
        "my_children": [{"name": "c0", "cmps": {"ProbeCmp": {}}}, {"name": "c1"}]})");
    // The "class Entity" block renames the entity, sets id 7 and the translation, and lists child
    // overrides by index: index 0 sets c0's value to 4, null leaves c1 alone, and index 2 has no
    // child, so "ignored" creates nothing. "class ProbeCmp" sets value 3. "class Component" at
    // this level changes nothing.
    entity->LoadProperties(Parse(R"({"properties": {"properties": {
        "class Entity": {"name": "renamed", "id": 7, "transform": {"translation": [0, 1, 0]},
            "my_children": [{"class ProbeCmp": {"value": 4}}, null, {"class Entity": {"name": "ignored"}}]},
        "class ProbeCmp": {"value": 3},
        "class Component": {"active": false}}}})"),
                           true);
    // A key naming a base class alone addresses nothing; the base part nests inside the own class.
    EXPECT_TRUE(entity->getComponent<ProbeCmp>()->isActive());
    // Nested as the base part inside its own class, "class Component" does reach the ProbeCmp and
    // deactivates it.
    entity->LoadProperties(Parse(R"({"class ProbeCmp": {"class Component": {"active": false}}})"), true);
    EXPECT_EQ(entity->getName(), "renamed");
    EXPECT_EQ(entity->getID(), 7u);
    EXPECT_EQ(entity->getWorldTransform().getTranlation(), glm::vec3(0, 1, 0));
    auto probe = entity->getComponent<ProbeCmp>();
    EXPECT_EQ(probe->value, 3);
    EXPECT_FALSE(probe->isActive());
    EXPECT_EQ(entity->getChild("c0", 0)->getComponent<ProbeCmp>()->value, 4);
    EXPECT_TRUE(entity->getChild("c1", 0));
    EXPECT_EQ(entity->getChildNum(), 2u);

    // -1 in a file is the invalid id; a non-object override is logged and ignored.
    entity->LoadProperties(Parse(R"({"class Entity": {"id": -1}})"), true);
    EXPECT_EQ(entity->getID(), Entity::INVALID_ID);
    ConsoleCapture log;
    // A top-level array is not an object, so a warning is logged and the entity is left as it was.
    entity->LoadProperties(Parse("[1, 2]"), true);
    EXPECT_NE(log.Take().find("WARNING Entity::LoadProperties"), std::string::npos);
}

// An "id" override is an unsigned 32-bit number; a negative int is taken as its 32-bit pattern, and a
// number outside both ranges raises the library's error.
TEST_F(EntityTest, IdOverridesReadEveryWholeNumberFormAsBefore)
{
    // Traced: -2147483648 taken as a 32-bit pattern is 2147483648. -3.0 is a whole number, read as
    // -3, whose pattern is 2^32 - 3 = 4294967293. 5.0 reads as 5.
    const struct
    {
        const char* id;
        std::uint32_t expected;
    } cases[] = {
        {"-1", Entity::INVALID_ID},
        {"-2147483648", 2147483648u},
        {"2147483647", 2147483647u},
        {"2147483648", 2147483648u},
        {"4294967295", 4294967295u},
        {"0", 0u},
        {"5.0", 5u},
        {"-3.0", 4294967293u},
    };
    std::shared_ptr<Entity> entity = MakeEntity(R"({"name": "e"})");
    for (const auto& c : cases)
    {
        entity->LoadProperties(Parse(std::string(R"({"class Entity": {"id": )") + c.id + "}}"), true);
        EXPECT_EQ(entity->getID(), c.expected) << c.id;
    }
    // 4294967296 is above the unsigned range, -2147483649 is below the signed range, 2^64 - 1 fits
    // neither, and "7" is a string. Each of them throws.
    for (const char* id : {"4294967296", "-2147483649", "18446744073709551615", "\"7\""})
        EXPECT_THROW(
            entity->LoadProperties(Parse(std::string(R"({"class Entity": {"id": )") + id + "}}"), true),
            std::exception)
            << id;
}

TEST_F(EntityTest, ChildOverridesOfAChildlessEntityCreateChildren)
{
    std::shared_ptr<Entity> entity = MakeEntity(R"({"name": "e"})");
    ConsoleCapture log;
    // Only entries with a string archetype that loads become children: probe.arche (with value 8
    // applied) and door.arche. The missing file, the entry without an archetype and the number 5
    // are skipped, leaving 2.
    entity->LoadProperties(Parse(R"({"class Entity": {"my_children": [
        {"archetype": "probe.arche", "properties": {"class ProbeCmp": {"value": 8}}},
        {"archetype": "missing.arche"},
        {"name": "no archetype"},
        {"archetype": 5},
        {"archetype": "door.arche"}]}})"),
                           false);
    // The log is drained without checking, so the warnings for skipped entries are not compared.
    log.Take();
    ASSERT_EQ(entity->getChildNum(), 2u);
    EXPECT_EQ(entity->getAllChilds()[0]->getName(), "probe");
    EXPECT_EQ(entity->getAllChilds()[0]->getComponent<ProbeCmp>()->value, 8);
    EXPECT_EQ(entity->getAllChilds()[1]->getName(), "door");
}

TEST_F(EntityTest, BadDocumentsAreReported)
{
    // A component class the factory does not know is skipped; the rest loads.
    ConsoleCapture log;
    // The unknown component class and the non-object child 3 are skipped with a warning. kid still
    // loads, leaving 0 components and 1 child.
    std::shared_ptr<Entity> entity = MakeEntity(R"({"name": "n", "cmps": {"NoSuchCmp": {}},
        "my_children": [3, {"name": "kid"}]})");
    const std::string text = log.Take();
    EXPECT_EQ(entity->getComponents().size(), 0u);
    EXPECT_EQ(entity->getChildNum(), 1u);
    EXPECT_NE(text.find("WARNING Entity::LoadEntityData"), std::string::npos);

    for (const char* document :
         {R"({"cmps": ["ProbeCmp"]})", R"({"name": 3})", R"({"my_children": [{"archetype": 3}]})"})
    {
        std::shared_ptr<Entity> e = Memory::MakeShared<Entity>();
        try
        {
            e->Load(Parse(document));
            ADD_FAILURE() << document;
        }
        catch (const std::exception& error)
        {
            EXPECT_STREQ(error.what(), "in Json::Value::asCString(): requires stringValue") << document;
        }
    }
}

TEST_F(EntityTest, DestroyQueuesOnceChildrenFirst)
{
    auto space = Memory::MakeShared<Space>();
    std::shared_ptr<Entity> door = space->InstantiateArchetype("door.arche");
    ASSERT_TRUE(door);
    std::shared_ptr<Entity> hinge = door->getChild("hinge", 0);
    std::shared_ptr<Entity> knob = door->getChild("knob", 0);

    door->Destroy();
    // Destroying again, on the door or on an already queued child, adds nothing. The queue holds
    // the children first, then the door.
    door->Destroy();
    hinge->Destroy();
    EXPECT_FALSE(door->isAlive());
    EXPECT_EQ(space->getDestroyQueue(), (Entity::EntityList{hinge, knob, door}));
    // Still in the tree until the end of the frame.
    EXPECT_EQ(space->getObject("door"), door);

    const std::uint32_t id = door->getID();
    // Clearing removes the door from the tree and the registry, and the last journal entry is
    // door.Unregister.
    SpaceTestAccess::ClearDestroyedEntities(*space);
    EXPECT_FALSE(space->getObject("door"));
    EXPECT_FALSE(Entities().getEntityByID(id));
    EXPECT_EQ(Journal().back(), "door.Unregister");
}

TEST_F(EntityTest, DestroyOutsideASpaceWarnsAndKeepsTheEntity)
{
    std::shared_ptr<Entity> entity = Family();
    ConsoleCapture log;
    // Family belongs to no space, so Destroy only warns. Neither the parent nor the child is
    // marked dead.
    entity->Destroy();
    EXPECT_NE(log.Take().find("WARNING Entity::Destroy: The entity \"parent\" belongs to no space"),
              std::string::npos);
    EXPECT_TRUE(entity->isAlive());
    EXPECT_TRUE(entity->getChild("child")->isAlive());
}
