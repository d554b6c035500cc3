// Archetypes: prototypes built from ".arche" files, independent instances, nested archetypes, cycles,
// broken files, and instances loaded with overrides from a space entry.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "EntityTestHarness.h"
#include "support/SpaceTestAccess.h"
#include "world/Archetype.h"
#include "world/ResourceWrapper.h"
#include "world/Space.h"

// Gives tests a short way to build archetype instances on the entity-world fixture.
class ArchetypeTest : public EntityWorldTest
{
protected:
    static std::shared_ptr<Entity> Instance(const char* name)
    {
        // Returns null when the archetype cannot be loaded, as the broken-file test expects.
        return Archetype::InstantiateByName(name, "ArchetypeTest");
    }
};

TEST_F(ArchetypeTest, InstancesAreIndependentFreshCopies)
{
    ResourceWrapper<Archetype> door("door.arche", true);
    ASSERT_TRUE(door.get());
    // Two instances from one loaded prototype, compared for independence below.
    std::shared_ptr<Entity> first = door.get()->Instantiate();
    std::shared_ptr<Entity> second = door.get()->Instantiate();
    ASSERT_TRUE(first && second);

    for (const auto& e : {first, second})
    {
        // A fresh instance has no run-time id, no previous id and no space until something places
        // it.
        EXPECT_EQ(e->getID(), Entity::INVALID_ID);
        EXPECT_EQ(e->getPrevID(), Entity::INVALID_ID);
        EXPECT_FALSE(e->getSpace());
        EXPECT_EQ(e->getName(), "door");
        EXPECT_TRUE(e->getTags().hasTag("Door"));
        EXPECT_EQ(e->getTransform().getTranlation(), glm::vec3(1, 2, 3));
        EXPECT_EQ(e->getChildNum(), 2u);
    }
    // Components and children are distinct objects in each instance, not shared with other
    // instances.
    EXPECT_NE(first->getComponent<ProbeCmp>(), second->getComponent<ProbeCmp>());
    EXPECT_NE(first->getChild("hinge"), second->getChild("hinge"));

    // Changes to the first instance must reach neither the second nor a later one, so the
    // prototype itself stays unchanged.
    first->getComponent<ProbeCmp>()->value = 99;
    first->getChild("hinge")->setName("changed");
    std::shared_ptr<Entity> third = door.get()->Instantiate();
    EXPECT_EQ(second->getComponent<ProbeCmp>()->value, 1);
    EXPECT_EQ(third->getComponent<ProbeCmp>()->value, 1);
    // The third instance still has a child named "hinge", even though the first instance's hinge
    // was renamed.
    EXPECT_TRUE(third->getChild("hinge"));
    // The prototype was never started.
    EXPECT_TRUE(Journal().empty());
}

TEST_F(ArchetypeTest, NestedArchetypeChildrenCarryTheirOverrides)
{
    ConsoleCapture log;
    // The console capture lets the test read the warning about the missing nested archetype.
    std::shared_ptr<Entity> room = Instance("room.arche"); // resource names ignore case
    const std::string text = log.Take();
    ASSERT_TRUE(room);
    // door instance (overridden), missing archetype skipped with the manager's warning, plain child.
    ASSERT_EQ(room->getChildNum(), 2u);
    EXPECT_NE(text.find("missing.arche"), std::string::npos);
    // Children keep the order of the room file's entries.
    std::shared_ptr<Entity> front = room->getAllChilds()[0];
    EXPECT_EQ(front->getName(), "front");
    EXPECT_EQ(front->getComponent<ProbeCmp>()->value, 5);
    // The archetype's own children come first, then the entry's.
    ASSERT_EQ(front->getChildNum(), 3u);
    EXPECT_EQ(front->getAllChilds()[0]->getName(), "hinge");
    // Index 2 is the entry's own child; index 1 is the door's second hinge-level child and is not
    // checked.
    EXPECT_EQ(front->getAllChilds()[2]->getName(), "probe");
    EXPECT_EQ(room->getAllChilds()[1]->getName(), "window");

    // Two room instances share nothing, down to the nested copies.
    std::shared_ptr<Entity> other = Instance("Room.arche");
    // The nested copies in two room instances are separate objects.
    EXPECT_NE(other->getAllChilds()[0]->getAllChilds()[2], front->getAllChilds()[2]);
    front->getComponent<ProbeCmp>()->value = 0;
    // The door's override of 5 stays in the other room after this one is changed.
    EXPECT_EQ(other->getAllChilds()[0]->getComponent<ProbeCmp>()->value, 5);
}

TEST_F(ArchetypeTest, ArchetypesThatContainThemselvesAreCut)
{
    struct Case
    {
        const char* name;
        const char* cycle; // the archetype refused while it is being built
        std::size_t children;
    };
    // self.arche holds itself directly, and ping.arche holds pong, which holds ping again.
    const Case cases[] = {{"self.arche", "self.arche", 1}, {"ping.arche", "ping.arche", 1}};
    for (const Case& c : cases)
    {
        ConsoleCapture log;
        std::shared_ptr<Entity> instance = Instance(c.name);
        const std::string text = log.Take();
        ASSERT_TRUE(instance) << c.name;
        EXPECT_EQ(instance->getChildNum(), c.children) << c.name;
        // The error names the archetype that was refused while it was still being built.
        EXPECT_NE(text.find(std::string("ERROR Entity::LoadEntityData: The archetype \"") + c.cycle +
                            "\" contains itself"),
                  std::string::npos)
            << text;
    }
    // ping holds pong, whose own entry back to ping was cut.
    std::shared_ptr<Entity> ping = Instance("ping.arche");
    // The cut falls inside pong, which therefore ends up with no children.
    EXPECT_EQ(ping->getAllChilds()[0]->getName(), "pong");
    EXPECT_EQ(ping->getAllChilds()[0]->getChildNum(), 0u);
}

TEST_F(ArchetypeTest, BrokenOrEmptyFiles)
{
    ConsoleCapture log;
    // An unparsable file gives no instance and logs an importer error.
    EXPECT_FALSE(Instance("broken.arche"));
    EXPECT_NE(log.Take().find("ERROR PersistableResourceImporter<class Archetype>::LoadFromFile: "),
              std::string::npos);

    // An empty file still gives an instance: unnamed and with no components.
    std::shared_ptr<Entity> empty = Instance("empty.arche");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->getName(), "");
    EXPECT_TRUE(empty->getComponents().empty());

    Archetype unloaded;
    // An archetype that was never loaded has nothing to instantiate.
    EXPECT_FALSE(unloaded.Instantiate());
    Archetype loaded;
    loaded.Load(Parse(R"({"entity": {"name": "x"}})"));
    // This test expects the save to hold a null entity after loading from inline data.
    EXPECT_EQ(loaded.Save(), Parse(R"({"entity": null})"));
}

TEST_F(ArchetypeTest, ShutdownUnloadsPrototypes)
{
    ResourceWrapper<Archetype> door("door.arche", true);
    ASSERT_TRUE(door.get());
    ISingleton<EntitySystem>::ShutdownInstance();
    // Shutting down the entity system unloads the prototypes and removes the reference system.
    EXPECT_FALSE(door.getUnderlyingResource()->isLoaded());
    EXPECT_FALSE(ISingleton<detail::EntityReferenceSystem>::hasInstance());
    // Brings the entity system back before the test ends.
    ISingleton<EntitySystem>::InitializeInstance();
}

// A level's flow: space entries instantiate archetypes, "id" overrides become previous ids, and
// references given as file ids link to the targets' run-time ids.
TEST_F(ArchetypeTest, SpaceInstancesLinkReferencesByFileId)
{
    auto space = Memory::MakeShared<Space>();
    SpaceTestAccess::IdentifierMap identifiers;
    // Collecting must start before the space loads, so that references read from the entries are
    // gathered for linking.
    References().StartCollecting();
    ConsoleCapture log;
    SpaceTestAccess::Load(*space, Parse(R"({"name": "world", "archetype": "empty.arche", "objects": [
        {"archetype": "probe.arche", "properties": {"class Entity": {"name": "filler"}}},
        {"archetype": "probe.arche", "properties": {"class Entity": {"name": "target", "id": 7}}},
        {"archetype": "probe.arche", "properties": {"class Entity": {"name": "source", "id": 8},
            "class ProbeCmp": {"target": {"entity_id": 7}, "targets": [{"entity_id": 8}, {"entity_id": 42}]}}}
    ]})"),
                          identifiers);
    // Turns file ids into run-time ids using the map that the load filled.
    References().LinkReferences(identifiers);
    References().StopCollecting();
    const std::string text = log.Take();

    std::shared_ptr<Entity> target = space->getObject("target");
    std::shared_ptr<Entity> source = space->getObject("source");
    ASSERT_TRUE(target && source);
    // An "id" override becomes the previous id, while the run-time id is newly assigned.
    EXPECT_EQ(target->getPrevID(), 7u);
    EXPECT_EQ(source->getPrevID(), 8u);
    // An entry without "id" keeps no previous id.
    EXPECT_EQ(space->getObject("filler")->getPrevID(), Entity::INVALID_ID);
    EXPECT_NE(target->getID(), 7u);

    auto probe = source->getComponent<ProbeCmp>();
    EXPECT_EQ(probe->target.getEntity(), target);
    EXPECT_EQ(probe->target.getEntityID(), static_cast<std::int32_t>(target->getID()));
    ASSERT_EQ(probe->targets.size(), 2u);
    // Entry 8 is the source itself, so the reference links back to its own entity.
    EXPECT_EQ(probe->targets[0].getEntity(), source);
    // No entry has id 42, so that reference stays null and a warning is logged.
    EXPECT_TRUE(probe->targets[1].isNull());
    EXPECT_NE(text.find("WARNING detail::EntityReferenceSystem::LinkReferences: Could not link an "
                        "EntityReference with index #42\n"),
              std::string::npos);
    // The clone's reference did not inherit anything: only the level's overrides count.
    EXPECT_EQ(target->getComponent<ProbeCmp>()->target.getEntityID(), -1);
}
