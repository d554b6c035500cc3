// Simulation regions: the region graph, finding regions, activation around actors, the optimizers that
// switch their entities, and the warnings on bad ids.

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <json/reader.h>
#include <json/value.h>

#include <gtest/gtest.h>

#include "core/Factory.h"
#include "core/Memory.h"
#include "core/Messaging.h"
#include "core/PropertySystem.h"
#include "gfx/RenderableCmp.h"
#include "world/Entity.h"
#include "app/SimulationActorCmp.h"
#include "app/SimulationRegionCmp.h"
#include "physics/SimulationRegionEvents.h"
#include "app/SimulationRegionOptimizerCmp.h"
#include "app/SimulationRegionSystem.h"

#include "support/EngineBusTest.h"
#include "support/ProbeCmp.h"
#include "support/JsonText.h"
#include "support/ConsoleCapture.h"

namespace
{

// Journal of the region events every RegionProbe's entity receives: "<label>+" / "<label>-".
std::vector<std::string>& Journal()
{
    // A function-local static, so every RegionProbe in a test appends to one shared list in the
    // order the events arrive; SetUp clears it, so each test compares only its own events.
    static std::vector<std::string> journal;
    return journal;
}

// A component that only listens: it turns each region activation or deactivation event sent to its
// owner into a journal entry tagged with its label.
class RegionProbe : public Component
{
public:
    RTTI_DECLARE_TYPE;
    explicit RegionProbe(std::string label = "") : mLabel(std::move(label)) {}
    // Clone copies the probe, label included, through CloneAs.
    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "RegionProbe"; }
    void InternalInit() override
    {
        // The handlers are registered in InternalInit, so a probe hears only the events sent to
        // its owner after it has been added to that owner.
        getOwner()->getEventHandler().register_handler(this, &RegionProbe::OnActivation);
        getOwner()->getEventHandler().register_handler(this, &RegionProbe::OnDeactivation);
    }
    void OnActivation(const SimRegionActivationEvent&) { Journal().push_back(mLabel + "+"); }
    void OnDeactivation(const SimRegionDeactivationEvent&) { Journal().push_back(mLabel + "-"); }

private:
    std::string mLabel;
};
// Registers the probe's runtime type under its name string with Component as its base.
RTTI_DEFINE_TYPE(RegionProbe, "class RegionProbe", Component);

// Brings up the factory, the property system and the region system on top of the bus fixture, and
// tears them down again after each test.
class SimulationRegionTest : public EngineBusTest
{
public:
    void SetUp() override
    {
        EngineBusTest::SetUp();
        // The factory and the property system must exist before RegisterProbeCmp and AddCreator,
        // which add entries to them.
        ISingleton<Factory>::InitializeInstance();
        ISingleton<PropertySystem>::InitializeInstance();
        RegisterProbeCmp();
        // The creator for "RenderableCmp" lets an optimizer that lists that name resolve it to a
        // component type.
        ISingleton<Factory>::getInstance().AddCreator<RenderableCmp>("RenderableCmp");
        ISingleton<SimulationRegionSystem>::InitializeInstance();
        Journal().clear();
    }
    void TearDown() override
    {
        // The test's entities are released first, while the region system still exists; the
        // singletons then go down in the reverse order of their creation.
        mEntities.clear();
        ISingleton<SimulationRegionSystem>::ShutdownInstance();
        ISingleton<PropertySystem>::ShutdownInstance();
        ISingleton<Factory>::ShutdownInstance();
        EngineBusTest::TearDown();
    }

    static SimulationRegionSystem& System() { return ISingleton<SimulationRegionSystem>::getInstance(); }

    // The scale doubles as a region box's full size in AddBox. Keeping the entity in mEntities
    // holds it alive until TearDown, even after the caller drops the returned pointer.
    std::shared_ptr<Entity> MakeEntity(const std::string& name, const glm::vec3& position,
                                       const glm::vec3& scale = glm::vec3(1.0f))
    {
        std::shared_ptr<Entity> entity = Memory::MakeShared<Entity>();
        entity->setName(name);
        entity->getTransform().getTranlation() = position;
        entity->getTransform().getScale() = scale;
        mEntities.push_back(entity);
        return entity;
    }
    // A box of `size` centred at `centre` belonging to region `id`.
    std::shared_ptr<SimulationRegionCmp> AddBox(int id, const glm::vec3& centre, const glm::vec3& size)
    {
        // The box is the entity's transform: a size of 10 centred at x = 20 spans x in [15, 25].
        std::shared_ptr<Entity> entity = MakeEntity("box" + std::to_string(id), centre, size);
        std::shared_ptr<SimulationRegionCmp> box = Memory::MakeShared<SimulationRegionCmp>();
        // The id is set before AddComponent because adding the box is what registers it under that
        // id. The bad-ids test shows that adding a box with id -1 is warned at that moment.
        box->setRegionID(id);
        entity->AddComponent(box);
        return box;
    }
    std::shared_ptr<SimulationActorCmp> AddActor(const glm::vec3& position)
    {
        std::shared_ptr<SimulationActorCmp> actor = Memory::MakeShared<SimulationActorCmp>();
        MakeEntity("actor", position)->AddComponent(actor);
        return actor;
    }
    // An entity carrying a RegionProbe and an optimizer of the listed component names.
    std::shared_ptr<SimulationRegionOptimizerCmp>
    AddOptimizer(const std::string& label, const glm::vec3& position, const std::string& types = "[]")
    {
        std::shared_ptr<Entity> entity = MakeEntity(label, position);
        // The probe goes on before the optimizer, so its handlers are already in place if the
        // optimizer joins an inactive region and reports that at once.
        entity->AddComponent(Memory::MakeShared<RegionProbe>(label));
        std::shared_ptr<SimulationRegionOptimizerCmp> optimizer =
            Memory::MakeShared<SimulationRegionOptimizerCmp>();
        // The types text is spliced raw into the JSON and must be an array. The default "[]"
        // switches no component, but the optimizer still joins a region, and its entity still
        // receives the events.
        optimizer->Load(ParseJson("{\"cmps_to_optimize\": " + types + "}"));
        entity->AddComponent(optimizer);
        return optimizer;
    }
    // Regions 0..count-1 as unit-spaced boxes of size 10 along x: region i spans x in [10i - 5, 10i + 5].
    void MakeRow(int count, const std::string& graph)
    {
        // The graph is loaded before the boxes because each box registers into the region with its
        // id, and that region must already exist.
        System().LoadRegionData(ParseJson(graph));
        for (int i = 0; i < count; ++i)
            AddBox(i, glm::vec3(10.0f * i, 0.0f, 0.0f), glm::vec3(10.0f));
    }
    // Reads back the neighbour ids of one region as stored, so the tests can check their order and
    // uniqueness.
    static std::vector<std::uint32_t> Neighbours(std::size_t region)
    {
        std::vector<std::uint32_t> ids;
        for (const SimulationRegionSystem::SimRegion* n : System().getRegions()[region].getNeighbours())
            ids.push_back(n->getId());
        return ids;
    }
    // Reports the active flag of each region in id order.
    static std::vector<bool> States()
    {
        std::vector<bool> states;
        for (const SimulationRegionSystem::SimRegion& region : System().getRegions())
            states.push_back(region.isActive());
        return states;
    }

    std::vector<std::shared_ptr<Entity>> mEntities;
};

// Neighbour lists come out symmetric, sorted and free of duplicates. Self-links are kept, and
// targets that are out of range are dropped with a warning.
TEST_F(SimulationRegionTest, NeighboursHoldBothWaysSortedWithoutDuplicates)
{
    // 0 lists 2 twice and itself; 1 lists nobody but is named by 2; 3 is out of range and skipped.
    ConsoleCapture capture;
    // Traced: region 0 lists {2, 2, 0}, which becomes {0, 2}. Region 1 lists nobody, but region 2
    // names it, so it gets {2}. Region 2 keeps 1, gains 0 from region 0's list, and drops 3
    // because only three regions exist.
    System().LoadRegionData(ParseJson("[[2, 2, 0], [], [1, 3]]"));
    const std::string log = capture.Take();

    ASSERT_EQ(System().getRegions().size(), 3u);
    EXPECT_EQ(Neighbours(0), (std::vector<std::uint32_t>{0, 2}));
    EXPECT_EQ(Neighbours(1), (std::vector<std::uint32_t>{2}));
    EXPECT_EQ(Neighbours(2), (std::vector<std::uint32_t>{0, 1}));
    EXPECT_NE(log.find("WARNING SimulationRegionSystem::LoadRegionData: "), std::string::npos) << log;
    // Every region starts out active.
    EXPECT_EQ(States(), (std::vector<bool>{true, true, true}));

    // A null value keeps the regions; a new graph replaces them.
    System().LoadRegionData(Json::Value());
    EXPECT_EQ(System().getRegions().size(), 3u);
    System().LoadRegionData(ParseJson("[]"));
    EXPECT_TRUE(System().getRegions().empty());
}

// Region 2 spans [-2, 2] on every axis; region 1 spans [1, 5] in x and [-2, 2] in y and z. Faces
// count as inside, and where the boxes overlap the lower id wins.
TEST_F(SimulationRegionTest, FindRegionCountsFacesAndPrefersTheLowestId)
{
    System().LoadRegionData(ParseJson("[[], [], []]"));
    AddBox(2, glm::vec3(0.0f), glm::vec3(4.0f));       // [-2, 2]
    AddBox(1, glm::vec3(3.0f, 0, 0), glm::vec3(4.0f)); // [1, 5]
    struct Case
    {
        glm::vec3 point;
        int region; // -1: none
    } cases[] = {
        {{0.0f, 0.0f, 0.0f}, 2},    {{2.0f, 2.0f, -2.0f}, 1}, // on the faces of 2, and inside 1 (overlap)
        {{-2.0f, 0.0f, 2.0f}, 2},   {{5.0f, 0.0f, 0.0f}, 1},
        {{5.001f, 0.0f, 0.0f}, -1}, {{0.0f, 2.01f, 0.0f}, -1},
    };
    for (const Case& c : cases)
    {
        // FindRegion returns null when the point lies in no box; that is mapped to -1 here.
        const SimulationRegionSystem::SimRegion* found = System().FindRegion(c.point);
        EXPECT_EQ(found ? static_cast<int>(found->getId()) : -1, c.region)
            << c.point.x << ", " << c.point.y << ", " << c.point.z;
    }
}

TEST_F(SimulationRegionTest, ActorActivatesItsRegionAndNeighboursOnly)
{
    // Graph links: 1, 3 and 2 point at each other, as do 4 and 5. Each optimizer sits at y = 1,
    // inside its region's box, which spans y in [-5, 5].
    MakeRow(6, "[[], [], [1, 3], [], [5], []]");
    for (int i = 0; i < 6; ++i)
        AddOptimizer("o" + std::to_string(i), glm::vec3(10.0f * i, 1.0f, 0.0f));

    // No actor: nothing changes.
    System().Update();
    EXPECT_EQ(States(), std::vector<bool>(6, true));
    EXPECT_TRUE(Journal().empty());

    std::shared_ptr<SimulationActorCmp> actor = AddActor(glm::vec3(20.0f, 0.0f, 0.0f));
    System().Update();
    // x = 20 falls in region 2, so 1, 2 and 3 stay active. Regions 0, 4 and 5 go off, and their
    // optimizers report this in ascending id order.
    EXPECT_EQ(actor->getCurrSimRegionID(), 2);
    EXPECT_EQ(States(), (std::vector<bool>{false, true, true, true, false, false}));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"o0-", "o4-", "o5-"}));

    // The actor walks into region 4 (neighbour 5): 1 to 3 go off in ascending id order, then 4 and 5
    // come back on in the order of the active list.
    Journal().clear();
    actor->getOwner()->getTransform().getTranlation() = glm::vec3(40.0f, 0.0f, 0.0f);
    System().Update();
    EXPECT_EQ(actor->getCurrSimRegionID(), 4);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, false, false, true, true}));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"o1-", "o2-", "o3-", "o4+", "o5+"}));

    // Leaving every region keeps the last id and changes nothing.
    Journal().clear();
    actor->getOwner()->getTransform().getTranlation() = glm::vec3(500.0f, 0.0f, 0.0f);
    System().Update();
    EXPECT_EQ(actor->getCurrSimRegionID(), 4);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, false, false, true, true}));
    EXPECT_TRUE(Journal().empty());
}

TEST_F(SimulationRegionTest, TwoActorsKeepBothNeighbourhoodsAndTheCurrentRegionWinsOverlaps)
{
    // Only 0 to 1 and 4 to 5 are linked; region 3 has no neighbours.
    System().LoadRegionData(ParseJson("[[1], [], [], [], [5], []]"));
    for (int i = 0; i < 6; ++i)
        AddBox(i, glm::vec3(10.0f * i, 0.0f, 0.0f), glm::vec3(10.0f));
    // A second box for region 3 at the origin makes region 3 cover the same space as region 0.
    AddBox(3, glm::vec3(0.0f), glm::vec3(10.0f)); // region 3 overlaps region 0
    std::shared_ptr<SimulationActorCmp> a = AddActor(glm::vec3(0.0f));
    std::shared_ptr<SimulationActorCmp> b = AddActor(glm::vec3(40.0f, 0.0f, 0.0f));
    System().Update();
    EXPECT_EQ(a->getCurrSimRegionID(), 0); // lowest id of the overlap
    // Actor a keeps region 0 and its neighbour 1 on, and actor b keeps region 4 and its neighbour
    // 5 on. The active set is the union of both neighbourhoods.
    EXPECT_EQ(States(), (std::vector<bool>{true, true, false, false, true, true}));

    // a still stands in region 3's box, so the region it already holds is kept over the lower id
    // 0. This turns off 0 and 1 and leaves 3, 4 and 5 on.
    a->setCurrSimRegionID(3); // inside 3 as well: the current region is kept
    System().Update();
    EXPECT_EQ(a->getCurrSimRegionID(), 3);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, false, true, true, true}));

    // Without b, only a's region 3 stays on; it has no neighbours.
    b->setActive(false); // an inactive actor counts for nothing
    System().Update();
    EXPECT_EQ(States(), (std::vector<bool>{false, false, false, true, false, false}));
}

TEST_F(SimulationRegionTest, OptimizerSwitchesListedComponentsOfItsSubtree)
{
    MakeRow(3, "[[], [], []]");
    // Region 0 has no neighbours, so the next Update turns regions 1 and 2 off; the door at x = 20
    // sits in region 2.
    AddActor(glm::vec3(0.0f)); // keeps only region 0 active

    // The optimizer's entity has a renderable and a probe; its child a probe only; an unknown name is
    // passed over.
    std::shared_ptr<Entity> entity = MakeEntity("door", glm::vec3(20.0f, 0.0f, 0.0f));
    std::shared_ptr<RenderableCmp> renderable = Memory::MakeShared<RenderableCmp>();
    std::shared_ptr<ProbeCmp> probe = Memory::MakeShared<ProbeCmp>();
    entity->AddComponent(renderable);
    entity->AddComponent(probe);
    std::shared_ptr<Entity> child = MakeEntity("handle", glm::vec3(0.0f));
    std::shared_ptr<ProbeCmp> childProbe = Memory::MakeShared<ProbeCmp>();
    child->AddComponent(childProbe);
    entity->AddChild(child);
    ConsoleCapture capture; // the factory warns about the unknown name
    std::shared_ptr<SimulationRegionOptimizerCmp> optimizer =
        Memory::MakeShared<SimulationRegionOptimizerCmp>();
    optimizer->Load(ParseJson(R"({"cmps_to_optimize": ["RenderableCmp", "NoSuchCmp", "ProbeCmp"]})"));
    entity->AddComponent(optimizer);
    // No Update has run yet, and every region starts active.
    ASSERT_TRUE(optimizer->isRegionActive());

    System().Update(); // region 2 goes off
    EXPECT_FALSE(optimizer->isRegionActive());
    EXPECT_FALSE(renderable->isVisible());
    EXPECT_TRUE(renderable->isActive()); // hidden, not deactivated
    // Listed components that are not renderables are deactivated, including those on child
    // entities.
    EXPECT_FALSE(probe->isActive());
    EXPECT_FALSE(childProbe->isActive());

    // Activating the region directly, with no Update, reaches the optimizer at once and restores
    // every switched component.
    System().getRegions()[2].Activate();
    EXPECT_TRUE(optimizer->isRegionActive());
    EXPECT_TRUE(renderable->isVisible());
    EXPECT_TRUE(probe->isActive());
    EXPECT_TRUE(childProbe->isActive());
}

TEST_F(SimulationRegionTest, OptimizerJoiningAnInactiveRegionIsSwitchedOffAtOnce)
{
    MakeRow(2, "[[], []]");
    // The region is turned off before the optimizer exists, so the optimizer has to catch up when
    // it joins.
    System().getRegions()[1].Deactivate();
    AddOptimizer("late", glm::vec3(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"late-"}));
    // The optimizer is recorded among region 1's objects even though it joins while the region is
    // inactive.
    EXPECT_EQ(System().getRegions()[1].getObjects().size(), 1u);

    // An inactive optimizer is told nothing, and one outside every region is put nowhere.
    Journal().clear();
    std::shared_ptr<SimulationRegionOptimizerCmp> quiet = AddOptimizer("quiet", glm::vec3(0.0f));
    quiet->setActive(false);
    AddOptimizer("outside", glm::vec3(100.0f, 0.0f, 0.0f));
    System().getRegions()[0].Deactivate();
    EXPECT_TRUE(Journal().empty());
    // The inactive optimizer still counts among region 0's objects; only the notice is held back.
    // The optimizer outside every region is counted nowhere.
    EXPECT_EQ(System().getRegions()[0].getObjects().size(), 1u);
}

TEST_F(SimulationRegionTest, BadIdsAndUnknownEntriesAreWarned)
{
    // A single region, so 0 is the only valid id.
    System().LoadRegionData(ParseJson("[[]]"));
    struct Case
    {
        const char* what;
        std::function<void(SimulationRegionTest&)> act;
        const char* expected;
    } cases[] = {
        {"default id", [](SimulationRegionTest& t) { t.AddBox(-1, glm::vec3(0.0f), glm::vec3(1.0f)); },
         "WARNING SimulationRegionSystem::Register: The sim region with name 'box-1' has an invalid id "
         "#4294967295\n"},
        {"unregister bad id",
         [](SimulationRegionTest&)
         {
             // No box with id 7 was ever registered, so it is not found.
             std::shared_ptr<SimulationRegionCmp> box = Memory::MakeShared<SimulationRegionCmp>();
             box->setRegionID(7);
             System().Unregister(box);
         },
         "WARNING SimulationRegionSystem::Unregister: Trying to unregister a sim region that is not "
         "registered.\n"},
        {"unknown actor",
         [](SimulationRegionTest& t)
         {
             // Adding the actor registers it. The first Unregister removes it silently, and only
             // the second is warned, which is why the expected text holds a single line.
             std::shared_ptr<SimulationActorCmp> actor = Memory::MakeShared<SimulationActorCmp>();
             t.MakeEntity("ghost", glm::vec3(0.0f))->AddComponent(actor);
             System().Unregister(actor);
             System().Unregister(actor);
         },
         "WARNING SimulationRegionSystem::Unregister: Trying to unregister the actor 'ghost' and was not "
         "registered.\n"},
        {"unknown delimiter",
         [](SimulationRegionTest&)
         {
             // Region 0 exists, but this box was never added to an entity, so the region has no
             // such delimiter to remove.
             std::shared_ptr<SimulationRegionCmp> box = Memory::MakeShared<SimulationRegionCmp>();
             box->setRegionID(0);
             System().Unregister(box);
         },
         "WARNING SimulationRegionSystem::SimRegion::RemoveDelimiter: Trying to remove a delimier that is "
         "not "
         "registered.\n"},
    };
    for (const Case& c : cases)
    {
        // A fresh capture for each case keeps each expected text to that case's output alone.
        ConsoleCapture capture;
        c.act(*this);
        EXPECT_EQ(capture.Take(), c.expected) << c.what;
    }
}

TEST_F(SimulationRegionTest, OptimizerThatMovedRegionsLeavesTheRegionItJoined)
{
    MakeRow(2, "[[], []]");
    // At the origin the optimizer joins region 0.
    std::shared_ptr<SimulationRegionOptimizerCmp> optimizer = AddOptimizer("mover", glm::vec3(0.0f));
    ASSERT_EQ(System().getRegions()[0].getObjects().size(), 1u);
    // An optimizer that joined no region (outside them all) has nothing to leave.
    std::shared_ptr<SimulationRegionOptimizerCmp> outside =
        AddOptimizer("outside", glm::vec3(100.0f, 0.0f, 0.0f));
    // Moving the entities after they have joined shows that removal follows the region each one
    // joined, not where it stands now.
    optimizer->getOwner()->getTransform().getTranlation() = glm::vec3(10.0f, 0.0f, 0.0f);
    outside->getOwner()->getTransform().getTranlation() = glm::vec3(0.0f);

    ConsoleCapture capture;
    optimizer->LogicDestroy();
    // The mover leaves region 0, which it joined, and region 1, where it now stands, holds
    // nothing. The outsider joined no region, so moving it into region 0 adds nothing there.
    EXPECT_TRUE(System().getRegions()[0].getObjects().empty());
    EXPECT_TRUE(System().getRegions()[1].getObjects().empty());
    optimizer->LogicDestroy(); // already out: nothing to remove, nothing said
    outside->LogicDestroy();
    // None of the three LogicDestroy calls produced a warning.
    EXPECT_EQ(capture.Take(), "");
}

TEST_F(SimulationRegionTest, RoomDataRequestDescribesEveryRegion)
{
    System().LoadRegionData(ParseJson("[[], []]"));
    AddBox(0, glm::vec3(1.0f, 2.0f, 3.0f), glm::vec3(4.0f, 6.0f, 8.0f));
    RoomDataRequestEvent request;
    // Any earlier content is replaced, not appended: two regions give 2 × 6 = 12 values.
    request.mRooms.push_back(99.0f); // replaced
    Messaging::trigger_event(request);
    ASSERT_EQ(request.mRooms.size(), 12u);
    const float expected[6] = {2.0f, 3.0f, 4.0f, 1.0f, 2.0f, 3.0f}; // half the scale, then the translation
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(request.mRooms[i], expected[i]) << i;
    // Region 1 has no box. Its first value, where the half-size would go, is negative infinity.
    EXPECT_TRUE(std::isinf(request.mRooms[6]) && request.mRooms[6] < 0.0f); // region 1 has no box
    // Index 9 is region 1's translation x, which reads 0 when there is no box.
    EXPECT_FLOAT_EQ(request.mRooms[9], 0.0f);
}

} // namespace
