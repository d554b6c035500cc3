// The collision system: its update switch, the notifications around an update and the collision table.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/CollisionWorldFixture.h"
#include "world/ResourceManager.h"

using PhysicsTest::Near;
using Lines = std::vector<std::string>;

namespace
{

// Records the global notifications and the contact events of one entity in one list.
struct UpdateWatcher : public Messaging::Listener
{
    // Each handler appends its event name, so the test can compare the order of global and
    // per-entity calls as one list.
    void OnPre(const PreCollisionUpdateEvent&) { calls.push_back("Pre"); }
    void OnPost(const PostCollisionUpdateEvent&) { calls.push_back("Post"); }
    void OnStarted(const CollisionStartedEvent&) { calls.push_back("Started"); }
    std::vector<std::string> calls;
};

} // namespace

class CollisionSystemTest : public CollisionWorldTest
{
};

TEST_F(CollisionSystemTest, UpdateIsFramedByNotificationsAndCanBeSwitchedOff)
{
    // "a" starts 0.5 above the floor's centre, and both are unit boxes, so they overlap by 1.5 on
    // y.
    std::shared_ptr<Entity> a = MakeBox("a", glm::vec3(10.0f, 10.5f, 10.0f), glm::vec3(1.0f), {DYNAMIC});
    std::shared_ptr<Entity> floor = MakeBox("floor", glm::vec3(10.0f), glm::vec3(1.0f), {STATIC});
    UpdateWatcher watcher;
    // Pre and Post are global handlers. Started is registered only on "a", so only contacts
    // involving it are recorded.
    watcher.get_event_handler().register_global_handler(&watcher, &UpdateWatcher::OnPre);
    watcher.get_event_handler().register_global_handler(&watcher, &UpdateWatcher::OnPost);
    a->getEventHandler().register_handler(&watcher, &UpdateWatcher::OnStarted);
    std::shared_ptr<Entity> caster = Named("caster");
    journal.Listen(caster);

    // Switched off: no notification, no detection, no movement; the queued ray waits.
    Collision().setActive(false);
    EXPECT_FALSE(Collision().isActive());
    // Queued while the system is inactive; it must wait and be delivered on the first active step.
    Collision().CastRay(caster, Ray(glm::vec3(10.0f, 20.0f, 10.0f), glm::vec3(0.0f, -1.0f, 0.0f)), true);
    Step(2);
    EXPECT_TRUE(watcher.calls.empty());
    EXPECT_TRUE(journal.records.empty());
    EXPECT_TRUE(Near(Position(a), glm::vec3(10.0f, 10.5f, 10.0f)));

    Collision().setActive(true);
    Step();
    // Contact events arrive between the two global notifications of the same update.
    EXPECT_EQ(watcher.calls, Lines({"Pre", "Started", "Post"}));
    // The dynamic box is pushed up and out of the static floor.
    EXPECT_GT(Position(a).y, 10.5f);
    // The ray comes down from y 20 and meets "a", whose top is at 11.5, above the floor.
    EXPECT_EQ(journal.Lines(), Lines({"caster RayIntersected a"}));
}

TEST_F(CollisionSystemTest, TableComesFromTheSceneResourceAndSurvivesAMissingOne)
{
    ResourceManager& resources = ISingleton<ResourceManager>::getInstance();
    std::shared_ptr<JsonResource> content = Memory::MakeShared<JsonResource>();
    content->Load(Parse(R"({"Player": {"Hole": "SR", "Camera": "SD"}})"));
    ResourceWrapper<JsonResource> table = resources.AddResource<JsonResource>("collision_table", content);
    const Collisions::CollisionTable& cells = Algorithm().getCollisionTable();
    const int player = Collisions::getCollGroupAsInt("Player");
    const int hole = Collisions::getCollGroupAsInt("Hole");
    const int camera = Collisions::getCollGroupAsInt("Camera");
    // getCollisionTable returns a reference, so these reads see every later load.
    EXPECT_EQ(cells.getBehavior(player, hole), Collisions::R); // a new system: all "R"

    Collision().LoadCollisionTable(table);
    Collision().LoadCollisionTable(table);
    // The document names the pair only as Player/Hole; reading Hole/Player shows that both cells
    // were set.
    EXPECT_EQ(cells.getBehavior(hole, player), Collisions::SR);
    EXPECT_EQ(cells.getBehavior(player, camera), Collisions::SD);
    // Loading the same resource twice leaves one reload handler on it.
    EXPECT_EQ(
        table.getUnderlyingResource()->get_event_handler().get_handler_count(typeid(ResourceReloadEvent)),
        1u);

    // A reload of the resource applies its new document; cells it does not name keep their values.
    content->Load(Parse(R"({"Hole": {"Player": "SD"}})"));
    table.getUnderlyingResource()->handle_event(ResourceReloadEvent(table.getUnderlyingResource()));
    EXPECT_EQ(cells.getBehavior(player, hole), Collisions::SD);
    // The new document does not name Camera, so Player/Camera keeps SD from the first load.
    EXPECT_EQ(cells.getBehavior(camera, player), Collisions::SD);

    // An empty handle: a warning, and the table stays.
    ConsoleCapture capture;
    Collision().LoadCollisionTable(ResourceWrapper<JsonResource>());
    EXPECT_NE(capture.Take().find(
                  "WARNING CollisionSystem::LoadCollisionTable: The table was not loaded correcty."),
              std::string::npos);
    // The empty handle leaves the reloaded value in place.
    EXPECT_EQ(cells.getBehavior(player, hole), Collisions::SD);
}

TEST_F(CollisionSystemTest, ChangeCollisionGroupBehaviorSetsBothCellsOrRefusesUnknownNames)
{
    const Collisions::CollisionTable& cells = Algorithm().getCollisionTable();
    Collision().ChangeCollisionGroupBehavior("Door", "Block", Collisions::SR);
    // Door is index 10 and Block is index 6; one call sets both orders.
    EXPECT_EQ(cells.getBehavior(10, 6), Collisions::SR);
    EXPECT_EQ(cells.getBehavior(6, 10), Collisions::SR);

    // "MAX_TYPES" is not a group, and matching is case-sensitive. Neither call may change any
    // cell, which the checks below confirm.
    for (const char* bad : {"MAX_TYPES", "door"})
    {
        ConsoleCapture capture;
        Collision().ChangeCollisionGroupBehavior(bad, "Block", Collisions::SD);
        EXPECT_NE(capture.Take().find("WARNING CollisionSystem::ChangeCollisionGroupBehavior"),
                  std::string::npos);
    }
    EXPECT_EQ(cells.getBehavior(10, 6), Collisions::SR);
    EXPECT_EQ(cells.getBehavior(6, 6), Collisions::R);
}
