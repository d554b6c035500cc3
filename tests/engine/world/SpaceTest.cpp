// Spaces: loading ".spaces" documents of archetype instances with overrides, identifiers, start-up,
// run-time instantiation, searches and the end-of-frame destruction pass.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <json/reader.h>
#include <json/value.h>

#include <gtest/gtest.h>

#include "core/Factory.h"
#include "core/Memory.h"
#include "core/Messaging.h"
#include "core/PropertySystem.h"
#include "world/Component.h"
#include "world/Entity.h"
#include "world/EntityReference.h"
#include "world/EntitySystem.h"
#include "world/GameLogicCmp.h"
#include "world/GameLogicSystem.h"
#include "world/JsonResource.h"
#include "world/ResourceManager.h"
#include "world/Space.h"
#include "world/Transform3D.h"

#include "support/ProbeCmp.h"
#include "support/SpaceTestAccess.h"
#include "support/ConsoleCapture.h"
#include "support/WorldModules.h"

namespace spacetest
{
// A game-logic component that counts its updates.
class TickCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    // Placed in the Gameplay bucket of the game-logic system, which tests count through
    // getComponents(GameLogicCmp::Gameplay).
    TickCmp() : GameLogicCmp(Gameplay) {}
    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "TickCmp"; }
    // Tests read the count after Logic().Update to see whether the component was active and still
    // in its bucket.
    void Update(float) override { ++ticks; }
    int ticks = 0;
};
RTTI_DEFINE_TYPE(TickCmp, "class TickCmp", GameLogicCmp);

// Runs a test's action from its LogicDestroy.
class HookCmp : public Component
{
public:
    RTTI_DECLARE_TYPE;
    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "HookCmp"; }
    // Runs the test's action during the destruction pass, so a test can destroy other entities
    // while the pass is under way.
    void LogicDestroy() override
    {
        if (onLogicDestroy)
            onLogicDestroy();
    }
    // Empty by default, so a HookCmp with no action does nothing when it is destroyed.
    std::function<void()> onLogicDestroy;
};
RTTI_DEFINE_TYPE(HookCmp, "class HookCmp", Component);
} // namespace spacetest

using namespace spacetest;

namespace
{
using EntityPtr = std::shared_ptr<Entity>;
using SpacePtr = std::shared_ptr<Space>;

// Copies the names in list order into plain strings, so whole lists can be compared with
// EXPECT_EQ.
std::vector<std::string> Names(const Entity::EntityList& entities)
{
    std::vector<std::string> names;
    for (const EntityPtr& e : entities)
        names.emplace_back(e->getName().c_str());
    return names;
}

// Modules a space needs, the probe and tick components, and the fixtures of tests/data/spaces scanned.
class SpaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The world modules come first, then the component creators and the game-logic system. The
        // spaces fixtures are scanned last, so archetypes that name "TickCmp" can be built from
        // that string.
        StartWorldModules();
        RegisterProbeCmp();
        ISingleton<Factory>::getInstance().AddCreator<TickCmp>("TickCmp");
        ISingleton<GameLogicSystem>::InitializeInstance();
        ISingleton<ResourceManager>::getInstance().ScanAndCreateResources(
            (std::string(LARKSPUR_TEST_DATA_DIR) + "/spaces").c_str());
        // The probe journal outlives each test, so it is emptied after set-up.
        ProbeCmp::Journal().clear();
    }
    void TearDown() override
    {
        // The spaces are dropped first, while the game-logic system and the world modules their
        // entities use still exist.
        spaces.clear();
        ISingleton<GameLogicSystem>::ShutdownInstance();
        StopWorldModules();
    }

    // Loads every space of a ".spaces" resource as the scene does (name from the entry after the load).
    void LoadDocument(const char* resource)
    {
        ResourceWrapper<JsonResource> document(resource, true);
        ASSERT_NE(document.get(), nullptr) << resource;
        for (const Json::Value& entry : document.get()->getData())
        {
            SpacePtr space = Memory::MakeShared<Space>();
            // One identifier map is shared by every space of the document, so file identifiers
            // from all spaces land in the same table.
            SpaceTestAccess::Load(*space, entry, identifiers);
            space->getRoot()->setName(entry["name"].asString());
            spaces.push_back(space);
        }
    }
    // Start-up as the scene runs it: InternalInit of every space, then LogicInit of every space.
    void Start(bool logicInit = true, bool active = true)
    {
        // Two loops: every space runs InternalInit before any space runs LogicInit, and
        // StartUpRegistersEveryEntityBeforeAnyLogicInit checks this order through the journal.
        for (const SpacePtr& space : spaces)
            SpaceTestAccess::InternalInit(*space);
        for (const SpacePtr& space : spaces)
            SpaceTestAccess::LogicInit(*space, logicInit, active);
    }
    // A started, empty space for run-time work.
    Space& RunningSpace()
    {
        // This space is neither loaded nor internally initialised, only logic-started. The
        // returned reference stays valid after later push_backs, because the vector holds shared
        // pointers.
        spaces.push_back(Memory::MakeShared<Space>());
        SpaceTestAccess::LogicInit(*spaces.back(), true, true);
        return *spaces.back();
    }
    static EntitySystem& Entities() { return ISingleton<EntitySystem>::getInstance(); }
    static GameLogicSystem& Logic() { return ISingleton<GameLogicSystem>::getInstance(); }
    static std::vector<std::string>& Journal() { return ProbeCmp::Journal(); }

    std::vector<SpacePtr> spaces;
    Space::IdentifierMap identifiers;
};

TEST_F(SpaceTest, LoadsArchetypeInstancesWithOverrides)
{
    ConsoleCapture console;
    LoadDocument("level.spaces");
    const std::string log = console.Take();
    ASSERT_EQ(spaces.size(), 2u);
    Space& world = *spaces[0];
    Space& hud = *spaces[1];

    EXPECT_EQ(world.getName(), "world");
    EXPECT_FALSE(world.isPersistent());
    EXPECT_TRUE(hud.isPersistent());

    // The missing archetype is reported (with the trailing empty line) and skipped with its children.
    EXPECT_NE(
        log.find("WARNING Space::InternalInstantiateArchetype: Trying to create an unexisting archetype "
                 "with name \"ghost.arche\"\n\n"),
        std::string::npos)
        << log;
    // The "ghost.arche" object and its children are left out; the other objects keep their
    // document order.
    EXPECT_EQ(Names(world.getRoot()->getAllChilds()),
              (std::vector<std::string>{"crate_a", "gem", "crate_b"}));
    EXPECT_EQ(Names(hud.getRoot()->getAllChilds()), (std::vector<std::string>{"hud_gem"}));

    // Root: only its own overrides count, nested "properties" are not followed.
    auto rootProbe = world.getRoot()->getComponent<ProbeCmp>();
    ASSERT_TRUE(rootProbe);
    // The root gets its value of 5 from its own overrides only.
    EXPECT_EQ(rootProbe->value, 5);
    EXPECT_EQ(world.getRoot()->getSpace().get(), &world);

    // Overrides on an object, on its archetype's child by index, and child entries appended after it.
    EntityPtr crateA = world.getObject("crate_a");
    ASSERT_TRUE(crateA);
    EXPECT_EQ(crateA->getSpace().get(), &world);
    EXPECT_FALSE(crateA->getParent());
    // crate_a's override sets 7, while crate_b keeps its archetype's value of 1.
    EXPECT_EQ(crateA->getComponent<ProbeCmp>()->value, 7);
    EXPECT_EQ(world.getObject("crate_b")->getComponent<ProbeCmp>()->value, 1);
    EXPECT_EQ(crateA->getTransform().getTranlation(), glm::vec3(1, 2, 3));
    EXPECT_EQ(crateA->getTransform().getScale(), glm::vec3(2, 2, 2)) << "the archetype's scale stays";
    // 0.70710678 is sin(45°): a y component of that size in a unit quaternion is a 90° turn about
    // y, taken from the override.
    EXPECT_NEAR(crateA->getTransform().getOrientation().y, 0.70710678f, 1e-6f);
    EXPECT_EQ(Names(crateA->getAllChilds()), (std::vector<std::string>{"lid_a", "gem"}));
    EXPECT_EQ(Names(crateA->getAllChilds()[1]->getAllChilds()), (std::vector<std::string>{"inner_gem"}));
    // getAllChildNum counts every descendant: lid_a, gem and gem's inner_gem make 3, while
    // getAllChilds lists only the two direct children.
    EXPECT_EQ(crateA->getAllChildNum(), 3u);
}

TEST_F(SpaceTest, GivesRunTimeIdsInLoadOrderAndMapsFileIdentifiers)
{
    ConsoleCapture console;
    LoadDocument("level.spaces");
    const std::string log = console.Take();
    Space& world = *spaces[0];
    EntityPtr crateA = world.getObject("crate_a");
    EntityPtr crateB = world.getObject("crate_b");
    EntityPtr lidA = crateA->getChild("lid_a");
    EntityPtr gem12 = crateA->getAllChilds()[1];
    EntityPtr innerGem = crateA->getChild("inner_gem");
    EntityPtr topGem = world.getObject("gem");
    EntityPtr lidB = crateB->getChild("lid");
    EntityPtr hudGem = spaces[1]->getObject("hud_gem");

    struct Expect
    {
        EntityPtr entity;
        std::uint32_t id;
        std::uint32_t prevID;
    };
    // Run-time IDs run from 1 to 8 in load order, each entity before its children: crate_a, lid_a,
    // gem, inner_gem, the top gem, crate_b, lid, then the hud's gem. prevID is the file
    // identifier, or INVALID_ID where the file gives none.
    const Expect expected[] = {
        {crateA, 1, 10},
        {lidA, 2, 11},
        {gem12, 3, 12},
        {innerGem, 4, Entity::INVALID_ID},
        {topGem, 5, Entity::INVALID_ID},
        {crateB, 6, 10},
        {lidB, 7, Entity::INVALID_ID},
        {hudGem, 8, 20},
    };
    for (const Expect& e : expected)
    {
        ASSERT_TRUE(e.entity);
        EXPECT_EQ(e.entity->getID(), e.id) << e.entity->getName();
        EXPECT_EQ(e.entity->getPrevID(), e.prevID) << e.entity->getName();
        EXPECT_EQ(Entities().getEntityByID(e.id), e.entity) << e.entity->getName();
    }
    // The 8 loaded entities are registered, and the roots are not among them.
    EXPECT_EQ(Entities().getEntityNum(), 8u);
    EXPECT_EQ(world.getRoot()->getID(), Entity::INVALID_ID) << "the root is never registered";

    // The later of two objects with one file identifier wins, named with the earlier in one warning;
    // entities without one have no entry.
    const std::string shared = "WARNING Space::AssignIdentifiers: The entities \"crate_a\" and \"crate_b\" "
                               "share the id 10";
    const std::size_t warned = log.find(shared);
    EXPECT_NE(warned, std::string::npos) << log;
    // A second search that starts after the first warning finds no other AssignIdentifiers line,
    // so the clash is reported once.
    EXPECT_EQ(log.find("Space::AssignIdentifiers", warned + shared.size()), std::string::npos) << log;
    // Four identifiers are filed: 10, which crate_b won, 11, 12 and 20.
    EXPECT_EQ(identifiers.size(), 4u);
    EXPECT_EQ(identifiers.at(10).lock(), crateB);
    EXPECT_EQ(identifiers.at(11).lock(), lidA);
    EXPECT_EQ(identifiers.at(12).lock(), gem12);
    EXPECT_EQ(identifiers.at(20).lock(), hudGem);
}

// A space whose root archetype is missing still loads its objects into an empty root named after it.
TEST_F(SpaceTest, MissingRootArchetypeGivesAnEmptyRoot)
{
    ConsoleCapture console;
    LoadDocument("orphan.spaces");
    const std::string log = console.Take();
    ASSERT_EQ(spaces.size(), 1u);
    Space& menu = *spaces[0];
    EXPECT_NE(
        log.find("WARNING Space::Load: The root archetype \"no_such_root.arche\" of the space \"menu\""),
        std::string::npos)
        << log;
    ASSERT_TRUE(menu.getRoot());
    EXPECT_EQ(menu.getName(), "menu");
    // The root made in place of the missing archetype has no components.
    EXPECT_TRUE(menu.getRoot()->getComponents().empty());
    ASSERT_TRUE(menu.getObject("button"));
    EXPECT_EQ(menu.getObject("button")->getSpace().get(), &menu);

    // Start reaches objects under the empty root as well: the button's probe receives its
    // LogicInit.
    Start();
    EXPECT_EQ(menu.getObject("button")->getComponent<ProbeCmp>()->calls.back(), "gem.LogicInit");
}

TEST_F(SpaceTest, BadEntriesAreLoggedOrThrown)
{
    struct Case
    {
        const char* what;
        const char* entry;
        bool throws;
        const char* logged; // a piece of the log, or empty
    };
    const Case cases[] = {
        {"non-string root archetype", R"({"name": "s", "archetype": 5})", true, ""},
        {"missing root archetype member", R"({"name": "s"})", true, ""},
        {"non-string object archetype", R"({"archetype": "root.arche", "objects": [{"archetype": []}]})",
         true, ""},
        {"object entry that is not an object",
         R"({"archetype": "root.arche", "objects": [3, {"archetype": "gem.arche"}]})", false,
         "An entity entry that is not an object is skipped."},
        {"objects of the wrong kind", R"({"archetype": "root.arche", "objects": "gem.arche"})", false,
         "\"objects\" must be an array or an object"},
        {"is_persistent of the wrong kind", R"({"archetype": "root.arche", "is_persistent": "yes"})", false,
         "\"is_persistent\" must be a bool"},
    };
    for (const Case& c : cases)
    {
        Json::Value entry;
        // The raw text is parsed into entry before each load; the loop relies on every case string
        // being valid JSON.
        Json::Reader().parse(c.entry, entry);
        SpacePtr space = Memory::MakeShared<Space>();
        // A new capture for each case keeps each log apart from the others.
        ConsoleCapture console;
        if (c.throws)
        {
            EXPECT_THROW(SpaceTestAccess::Load(*space, entry, identifiers), std::exception) << c.what;
        }
        else
        {
            EXPECT_NO_THROW(SpaceTestAccess::Load(*space, entry, identifiers)) << c.what;
        }
        const std::string log = console.Take();
        // An empty logged string means the case checks nothing in the log.
        if (*c.logged)
        {
            EXPECT_NE(log.find(c.logged), std::string::npos) << c.what << "\n" << log;
        }
    }
}

// Many instances of few archetypes, spelled in any letter case and interleaved with a missing one: each
// instance is a fresh copy of its prototype (an override never reaches the next instance), and every
// instance of the missing archetype is reported.
TEST_F(SpaceTest, RepeatedArchetypeNamesGiveFreshInstancesAndEachMissOfTheLoadIsReported)
{
    Json::Value entry;
    Json::Reader().parse(R"({"archetype": "root.arche", "objects": [
        {"archetype": "crate.arche", "properties": {"class Entity": {"name": "c1"}, "class ProbeCmp": {"value": 9}}},
        {"archetype": "ghost.arche"},
        {"archetype": "CRATE.arche"},
        {"archetype": "gem.arche"},
        {"archetype": "ghost.arche"},
        {"archetype": "crate.arche"}]})",
                         entry);
    SpacePtr space = Memory::MakeShared<Space>();
    ConsoleCapture console;
    SpaceTestAccess::Load(*space, entry, identifiers);
    const std::string log = console.Take();

    const Entity::EntityList& objects = space->getRoot()->getAllChilds();
    // Both ghost entries are skipped, and "CRATE.arche" finds the same archetype as "crate.arche".
    // Only the first crate is renamed "c1" by its override; the others keep the archetype's name.
    EXPECT_EQ(Names(objects), (std::vector<std::string>{"c1", "crate", "gem", "crate"}));
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_EQ(objects[0]->getComponent<ProbeCmp>()->value, 9);
    // The override of 9 on the first crate does not reach later instances, which still have the
    // archetype's 1, and each instance has its own ProbeCmp.
    EXPECT_EQ(objects[1]->getComponent<ProbeCmp>()->value, 1);
    EXPECT_EQ(objects[3]->getComponent<ProbeCmp>()->value, 1);
    EXPECT_NE(objects[1]->getComponent<ProbeCmp>(), objects[3]->getComponent<ProbeCmp>());
    // A later instance still carries the archetype's child.
    EXPECT_EQ(objects[3]->getAllChilds().size(), 1u);

    const std::string miss = "Trying to create an unexisting archetype with name \"ghost.arche\"";
    const std::size_t first = log.find(miss);
    ASSERT_NE(first, std::string::npos) << log;
    // The search resumes after the first match, so finding the text again proves that both ghost
    // entries were reported.
    EXPECT_NE(log.find(miss, first + miss.size()), std::string::npos) << log;
}

TEST_F(SpaceTest, StartUpRegistersEveryEntityBeforeAnyLogicInit)
{
    LoadDocument("level.spaces");
    Start();
    const std::vector<std::string>& journal = Journal();
    ASSERT_FALSE(journal.empty());
    // The starting values make the comparison below still hold if either kind of call were
    // missing.
    std::size_t lastInternal = 0, firstLogic = journal.size();
    for (std::size_t i = 0; i < journal.size(); ++i)
    {
        if (journal[i].find(".InternalInit") != std::string::npos)
            lastInternal = i;
        if (journal[i].find(".LogicInit") != std::string::npos && i < firstLogic)
            firstLogic = i;
        // No journal entry may begin with "root.", so the root's components never get start-up
        // calls.
        EXPECT_NE(journal[i].rfind("root.", 0), 0u) << "the root is never started: " << journal[i];
    }
    EXPECT_LT(lastInternal, firstLogic);
    // Each entity registers and runs InternalInit before its child does: the crate comes before
    // the lid.
    EXPECT_EQ(std::vector<std::string>(journal.begin(), journal.begin() + 4),
              (std::vector<std::string>{"crate.Register", "crate.InternalInit", "lid.Register",
                                        "lid.InternalInit"}));

    // The game-logic component of each crate is in its bucket and updated; a second start does nothing.
    EXPECT_EQ(Logic().getComponents(GameLogicCmp::Gameplay).size(), 2u);
    Logic().Update(0.016f);
    EXPECT_EQ(spaces[0]->getObject("crate_a")->getComponent<TickCmp>()->ticks, 1);
    const std::size_t calls = journal.size();
    Start();
    // A second Start adds nothing to the journal, so spaces that are already started skip every
    // step.
    EXPECT_EQ(journal.size(), calls);
    EXPECT_TRUE(spaces[0]->isInitialized());
}

TEST_F(SpaceTest, StartUpFlags)
{
    // Without the logic-init flag no LogicInit runs; without the active flag every component of every
    // object and descendant is switched off.
    LoadDocument("level.spaces");
    Start(false, false);
    int logicInits = 0;
    for (const std::string& call : Journal())
        logicInits += call.find(".LogicInit") != std::string::npos;
    EXPECT_EQ(logicInits, 0);
    EntityPtr innerGem = spaces[0]->getObject("crate_a")->getChild("inner_gem");
    EXPECT_FALSE(innerGem->getComponent<ProbeCmp>()->isActive());
    EXPECT_FALSE(spaces[0]->getObject("crate_b")->getComponent<TickCmp>()->isActive());
    // The root's components stay active, because the active flag only switches off objects and
    // their descendants.
    EXPECT_TRUE(spaces[0]->getRoot()->getComponent<ProbeCmp>()->isActive()) << "the root is not an object";
    Logic().Update(0.016f);
    // An inactive TickCmp is not updated, so its count stays at 0.
    EXPECT_EQ(spaces[0]->getObject("crate_b")->getComponent<TickCmp>()->ticks, 0);
}

TEST_F(SpaceTest, SearchesByNameAreTopLevelWhileTagSetsSearchTheWholeSpace)
{
    LoadDocument("level.spaces");
    Space& world = *spaces[0];
    // Search by name looks only at top-level objects, so nested entities are not found.
    EXPECT_FALSE(world.getObject("lid_a"));
    EXPECT_FALSE(world.getObject("inner_gem"));
    EXPECT_EQ(world.getAllObjects("gem").size(), 1u);
    EXPECT_EQ(world.getObjectByTag("Block"), world.getObject("crate_a"));
    EXPECT_EQ(world.getAllObjectsByTag("Collectible").size(), 1u) << "only the top-level gem";
    EXPECT_FALSE(world.getObjectByTag("Door"));

    EntityTag door;
    door.AddTag("Door");
    // The EntityTag form of getObject searches the whole space, unlike the string form, which did
    // not find "Door".
    EXPECT_EQ(world.getObject(door), world.getObject("crate_a")->getChild("lid_a"));
    EXPECT_TRUE(world.getAllObjects(door).empty()) << "the list form stays at the top level";
    EntityTag collectible;
    collectible.AddTag("Collectible");
    // The first Collectible found is crate_a's nested gem, which comes before the top-level gem in
    // the search order.
    EXPECT_EQ(world.getObject(collectible), world.getObject("crate_a")->getAllChilds()[1]);
    Entity::EntityList out{world.getObject("crate_b")};
    // getAllObjects appends to the list it is given without clearing it, so crate_b stays first.
    world.getAllObjects(collectible, out);
    EXPECT_EQ(Names(out), (std::vector<std::string>{"crate_b", "gem"}));
}

TEST_F(SpaceTest, InstantiatesArchetypesAndClonesAtRunTime)
{
    Space& space = RunningSpace();
    EntityPtr crate = space.InstantiateArchetype("crate.arche", glm::vec3(7, 8, 9));
    ASSERT_TRUE(crate);
    EXPECT_EQ(crate->getTransform().getTranlation(), glm::vec3(7, 8, 9));
    EXPECT_EQ(crate->getTransform().getScale(), glm::vec3(2, 2, 2));
    // The position comes from the argument, while the scale and rotation are the archetype's. A w
    // of 0.70710678 is cos(45°), a 90° turn.
    EXPECT_NEAR(crate->getTransform().getOrientation().w, 0.70710678f, 1e-6f);
    EXPECT_EQ(crate->getWorldTransform().getTranlation(), glm::vec3(7, 8, 9));
    // Because the space is already running, the new entity gets Register, InternalInit and
    // LogicInit in a single call.
    EXPECT_EQ(crate->getComponent<ProbeCmp>()->calls,
              (std::vector<std::string>{"crate.Register", "crate.InternalInit", "crate.LogicInit"}));
    EXPECT_EQ(crate->getChild("lid")->getComponent<ProbeCmp>()->calls.back(), "lid.LogicInit");
    // Each test starts with a fresh entity system, so the crate gets ID 1 and its lid ID 2.
    EXPECT_EQ(crate->getID(), 1u);
    EXPECT_EQ(crate->getChild("lid")->getID(), 2u);
    EXPECT_EQ(crate->getPrevID(), Entity::INVALID_ID);
    EXPECT_EQ(crate->getChild("lid")->getParent(), crate);
    EXPECT_EQ(crate->getChild("lid")->getSpace().get(), &space);
    EXPECT_EQ(space.getObject("crate"), crate);

    EntityPtr copy = space.InstantiateClone(crate);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, crate);
    // The clone registers next and gets ID 3.
    EXPECT_EQ(copy->getID(), 3u);
    EXPECT_EQ(copy->getComponent<ProbeCmp>()->calls.back(), "crate.LogicInit");
    EXPECT_EQ(space.getAllObjects("crate").size(), 2u);
    // The clone's TickCmp joins the original's in the bucket.
    EXPECT_EQ(Logic().getComponents(GameLogicCmp::Gameplay).size(), 2u);

    ResourceWrapper<Archetype> gem("gem.arche", true);
    EXPECT_EQ(space.InstantiateArchetype(gem)->getName(), "gem");

    ConsoleCapture console;
    // An unknown name, an empty archetype handle and a null entity each return null and add
    // nothing to the space.
    EXPECT_FALSE(space.InstantiateArchetype("nothing.arche"));
    EXPECT_FALSE(space.InstantiateArchetype(ResourceWrapper<Archetype>()));
    EXPECT_FALSE(space.InstantiateClone(EntityPtr()));
    const std::string log = console.Take();
    EXPECT_NE(log.find("Trying to create an unexisting archetype with name \"nothing.arche\""),
              std::string::npos);
    EXPECT_NE(log.find("WARNING Space::InstantiateArchetype: Trying to instantiate an invalid archetype."),
              std::string::npos);
    // The space holds three objects: the crate, its clone and the gem.
    EXPECT_EQ(space.getRoot()->getChildNum(), 3u);
}

TEST_F(SpaceTest, DestructionPassTakesSubtreesApartLeavesFirst)
{
    Space& space = RunningSpace();
    EntityPtr crate = space.InstantiateArchetype("crate.arche");
    EntityPtr lid = crate->getChild("lid");
    EntityPtr gem = space.InstantiateArchetype("gem.arche");
    const std::uint32_t crateID = crate->getID(), lidID = lid->getID();
    Journal().clear();

    // Destroy only queues the entity, putting children ahead of their parent.
    crate->Destroy();
    // Queued, not gone: still found, components still working until the end of the frame.
    EXPECT_EQ(Names(space.getDestroyQueue()), (std::vector<std::string>{"lid", "crate"}));
    EXPECT_FALSE(crate->isAlive());
    EXPECT_EQ(space.getObject("crate"), crate);
    Logic().Update(0.016f);
    // A queued entity's components keep updating until the pass runs, and nothing reaches the
    // journal before then.
    EXPECT_EQ(crate->getComponent<TickCmp>()->ticks, 1);
    EXPECT_TRUE(Journal().empty());

    // For each queued entity in order, the pass sends the destruction event, runs LogicDestroy,
    // then unregisters it.
    SpaceTestAccess::ClearDestroyedEntities(space);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"lid.EntityDestructionEvent", "lid.LogicDestroy",
                                                   "lid.Unregister", "crate.EntityDestructionEvent",
                                                   "crate.LogicDestroy", "crate.Unregister"}));
    EXPECT_TRUE(lid->getComponent<ProbeCmp>()->destructionNamedOwner);
    EXPECT_TRUE(space.getDestroyQueue().empty());
    EXPECT_FALSE(space.getObject("crate"));
    // The pass also detaches the children of each entity it takes apart.
    EXPECT_EQ(crate->getChildNum(), 0u);
    EXPECT_FALSE(Entities().getEntityByID(crateID));
    EXPECT_FALSE(Entities().getEntityByID(lidID));
    EXPECT_TRUE(Logic().getComponents(GameLogicCmp::Gameplay).empty());
    EXPECT_EQ(space.getObject("gem"), gem);

    // Nothing else holds them: they are freed.
    std::weak_ptr<Entity> watch = crate;
    crate.reset();
    lid.reset();
    EXPECT_TRUE(watch.expired());

    // An empty queue is a no-op.
    Journal().clear();
    SpaceTestAccess::ClearDestroyedEntities(space);
    EXPECT_TRUE(Journal().empty());
}

// Entities destroyed by a LogicDestroy while the pass runs are taken apart in the same pass.
TEST_F(SpaceTest, EntitiesDestroyedDuringThePassGoInTheSamePass)
{
    struct Case
    {
        const char* what;
        // Sets up the entities; returns the one to destroy first and the one its LogicDestroy destroys.
        std::function<std::pair<EntityPtr, EntityPtr>(Space&)> make;
    };
    const Case cases[] = {
        {"a sibling",
         [](Space& s) {
             return std::make_pair(s.InstantiateArchetype("gem.arche"),
                                   s.InstantiateArchetype("crate.arche"));
         }},
        {"its own parent",
         [](Space& s)
         {
             EntityPtr crate = s.InstantiateArchetype("crate.arche");
             return std::make_pair(crate->getChild("lid"), crate);
         }},
    };
    for (const Case& c : cases)
    {
        Space& space = RunningSpace();
        // Each case returns the entity to destroy first and the one its hook destroys.
        auto [first, second] = c.make(space);
        auto hook = Memory::MakeShared<HookCmp>();
        first->AddComponent(hook);
        std::weak_ptr<Entity> target = second;
        // The hook holds only a weak pointer, so it does not keep its target alive, and lock skips
        // the call if the target is already gone.
        hook->onLogicDestroy = [target]
        {
            if (EntityPtr e = target.lock())
                e->Destroy();
        };
        first->Destroy();
        // One pass also takes apart the entity that was queued from inside it, leaving the queue
        // empty.
        SpaceTestAccess::ClearDestroyedEntities(space);

        EXPECT_TRUE(space.getDestroyQueue().empty()) << c.what;
        EXPECT_EQ(space.getRoot()->getChildNum(), 0u) << c.what;
        // Each case ends with no registered entities, so the next case starts from a count of 0
        // too.
        EXPECT_EQ(Entities().getEntityNum(), 0u) << c.what;
        // The last call is Unregister, so the entity queued during the pass went through every
        // step.
        EXPECT_EQ(second->getComponent<ProbeCmp>()->calls.back(), "crate.Unregister") << c.what;
        EXPECT_TRUE(Logic().getComponents(GameLogicCmp::Gameplay).empty()) << c.what;
    }
}

// The pass takes objects out of the root and their components out of the game-logic bucket one by
// one, front to back: what a LogicDestroy sees is exactly what has not been taken apart yet.
TEST_F(SpaceTest, EachObjectOfATearDownIsGoneBeforeTheNextOneIsTakenApart)
{
    Space& space = RunningSpace();
    std::vector<EntityPtr> crates;
    for (int i = 0; i < 4; ++i)
    {
        crates.push_back(space.InstantiateArchetype("crate.arche"));
        // The crates are renamed so that the hooks' lines can tell them apart.
        crates.back()->setName("crate" + std::to_string(i));
    }
    std::vector<std::string> seen;
    for (const EntityPtr& crate : crates)
    {
        auto hook = Memory::MakeShared<HookCmp>();
        crate->AddComponent(hook);
        // Captured by reference: space and seen outlive the pass.
        hook->onLogicDestroy = [&space, &seen]
        {
            std::string line;
            for (const std::string& name : Names(space.getRoot()->getAllChilds()))
                line += name + " ";
            line += std::to_string(space.getRoot()->getChildNum()) + " objects, " +
                    std::to_string(Logic().getComponents(GameLogicCmp::Gameplay).size()) + " ticking";
            seen.push_back(line);
        };
    }

    space.DestroyAllObjects();
    SpaceTestAccess::ClearDestroyedEntities(space);

    // Each line lists the objects not yet taken apart, including the crate whose LogicDestroy is
    // running. The object and ticking counts fall by one per crate.
    EXPECT_EQ(seen, (std::vector<std::string>{"crate0 crate1 crate2 crate3 4 objects, 4 ticking",
                                              "crate1 crate2 crate3 3 objects, 3 ticking",
                                              "crate2 crate3 2 objects, 2 ticking",
                                              "crate3 1 objects, 1 ticking"}));
    EXPECT_EQ(space.getRoot()->getChildNum(), 0u);
    EXPECT_TRUE(space.getRoot()->getAllChilds().empty());
    EXPECT_TRUE(Logic().getComponents(GameLogicCmp::Gameplay).empty());

    // The lists work normally afterwards.
    EntityPtr again = space.InstantiateArchetype("crate.arche");
    EXPECT_EQ(Names(space.getRoot()->getAllChilds()), (std::vector<std::string>{"crate"}));
    EXPECT_EQ(Logic().getComponents(GameLogicCmp::Gameplay).size(), 1u);
}

TEST_F(SpaceTest, DestroyAllObjectsEmptiesTheSpaceAndAllowsAFreshStart)
{
    LoadDocument("level.spaces");
    Start();
    Space& world = *spaces[0];
    // The space stops being initialised at once, but its objects stay under the root until the
    // pass runs.
    world.DestroyAllObjects();
    EXPECT_FALSE(world.isInitialized());
    EXPECT_EQ(world.getRoot()->getChildNum(), 3u) << "only queued";
    SpaceTestAccess::ClearDestroyedEntities(world);
    EXPECT_EQ(world.getRoot()->getChildNum(), 0u);
    // The entity left is the gem in the hud space, which DestroyAllObjects of world does not
    // touch.
    EXPECT_EQ(Entities().getEntityNum(), 1u) << "the hud's gem is left";
    EXPECT_TRUE(Logic().getComponents(GameLogicCmp::Gameplay).empty());
}

TEST_F(SpaceTest, RemoveEntityChecksWhereTheEntityBelongs)
{
    Space& space = RunningSpace();
    Space& other = RunningSpace();
    other.getRoot()->setName("other");
    EntityPtr crate = space.InstantiateArchetype("crate.arche");
    EntityPtr lid = crate->getChild("lid");

    ConsoleCapture console;
    // Removing an entity from a space it is not in, removing a child, and removing or adding a
    // null entity each just warn and change nothing.
    SpaceTestAccess::RemoveEntity(other, crate);
    SpaceTestAccess::RemoveEntity(space, lid);
    SpaceTestAccess::RemoveEntity(space, EntityPtr());
    SpaceTestAccess::AddEntity(space, EntityPtr());
    const std::string log = console.Take();
    EXPECT_NE(
        log.find("WARNING Space::RemoveEntity: Failed to unregister the Entity \"crate\" from the Space "
                 "\"other\""),
        std::string::npos)
        << log;
    EXPECT_NE(
        log.find("WARNING Space::RemoveEntity: Trying to unregister an entity that has a parent. The name "
                 "of the entity is 'lid'."),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("WARNING Space::RemoveEntity: Trying to register a null Entity."), std::string::npos);
    EXPECT_NE(log.find("WARNING Space::AddEntity: Trying to register a null Entity."), std::string::npos);
    // After the failed calls the lid is still the crate's child.
    EXPECT_EQ(crate->getChild("lid"), lid) << "a child stays where it is";
    EXPECT_FALSE(lid->getSpace());

    // A proper removal takes the top-level object out of the space's search and clears its space
    // pointer.
    SpaceTestAccess::RemoveEntity(space, crate);
    EXPECT_FALSE(space.getObject("crate"));
    EXPECT_FALSE(crate->getSpace());
}
} // namespace
