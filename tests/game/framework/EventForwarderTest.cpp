/*
 * Tests an event forwarder component that, once added to an entity, relays chosen event types
 * arriving at that entity on to other listener entities. The fixture starts the engine modules,
 * creates entities named player, body and wall, and puts one forwarder on body. Touch delivers a
 * collision start between body and wall straight to body's handler. ContactJournal subscribes to a
 * listener entity and writes each contact it receives as a line naming both sides, so each test
 * can check what arrived, how often and in what order. Warnings are read back through
 * ConsoleCapture.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Memory.h"
#include "framework/EventForwarderCmp.h"
#include "physics/CollisionEvents.h"
#include "support/ConsoleCapture.h"
#include "support/EngineHarness.h"
#include "world/Entity.h"

namespace
{
// Notes, per entity, which contact events arrived and with which sides.
struct ContactJournal
{
    // One line per received event, in arrival order, for example "started body>wall".
    std::vector<std::string> lines;

    void Listen(const std::shared_ptr<Entity>& entity)
    {
        Messaging::EventHandler& handler = entity->getEventHandler();
        handler.register_handler(this, &ContactJournal::OnStarted);
        handler.register_handler(this, &ContactJournal::OnEnded);
    }
    void OnStarted(const CollisionStartedEvent& e) { lines.push_back("started " + Sides(e)); }
    void OnEnded(const CollisionEndedEvent& e) { lines.push_back("ended " + Sides(e)); }

    // The entity that owns the event comes first, so a contact forwarded from body to player still
    // reads "body>wall". A null side prints "-".
    static std::string Sides(const CollisionEvent& e)
    {
        auto own = e.getEntity();
        auto other = e.getOtherEntity();
        return std::string(own ? own->getName().c_str() : "-") + ">" +
               (other ? other->getName().c_str() : "-");
    }
};

class EventForwarderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EngineHarness::StartModules();
        player = Named("player");
        body = Named("body");
        wall = Named("wall");
        forwarder = Memory::MakeShared<EventForwarderCmp>();
        // Listeners added in the tests receive what reaches body through this forwarder.
        body->AddComponent(forwarder);
    }

    static std::shared_ptr<Entity> Named(const char* name)
    {
        auto entity = Memory::MakeShared<Entity>();
        entity->setName(name);
        return entity;
    }

    // Sends the contact to body's own handler as if the physics had reported it, with body as the
    // event's entity and wall as the other.
    void Touch() const { body->HandleEvent(CollisionStartedEvent(body, wall, glm::vec3(0, 1, 0), 0.1f)); }

    std::shared_ptr<Entity> player, body, wall;
    std::shared_ptr<EventForwarderCmp> forwarder;
};
} // namespace

TEST_F(EventForwarderTest, ChildContactReachesListenerOnceWithTheChildAsItsOwnSide)
{
    ContactJournal journal;
    journal.Listen(player);
    forwarder->AddListener<CollisionStartedEvent>(player);
    forwarder->AddListener<CollisionStartedEvent>(player); // a second add changes nothing

    Touch();
    // The player's journal also handles ended contacts, so the missing line shows the forwarder
    // relays only the types a listener was added for.
    body->HandleEvent(CollisionEndedEvent(body, wall, glm::vec3(0, 1, 0), 0.0f)); // not subscribed

    EXPECT_EQ(journal.lines, (std::vector<std::string>{"started body>wall"}));
    EXPECT_EQ(forwarder->getListeners<CollisionStartedEvent>()->size(), 1u);
    // One handler on body for the type, however many listeners it has.
    EXPECT_EQ(body->getEventHandler().get_handler_count(typeid(CollisionStartedEvent)), 1u);
    EXPECT_EQ(body->getEventHandler().get_handler_count(typeid(CollisionEndedEvent)), 0u)
        << "a type without listeners has no handler";
    // A type that never got a listener has no list at all, not an empty one.
    EXPECT_EQ(forwarder->getListeners<CollisionEndedEvent>(), nullptr);
}

TEST_F(EventForwarderTest, NewListenerIsAppendedAndTheSingleHandlerMovesBehindTheEntitysOwn)
{
    struct Mark
    {
        std::vector<std::string>* out;
        const char* label;
        void On(const CollisionStartedEvent&) { out->push_back(label); }
    };
    auto minion = Named("minion");
    std::vector<std::string> order;
    Mark bodyMark{&order, "body"}, playerMark{&order, "player"}, minionMark{&order, "minion"};
    player->getEventHandler().register_handler(&playerMark, &Mark::On);
    minion->getEventHandler().register_handler(&minionMark, &Mark::On);

    forwarder->AddListener<CollisionStartedEvent>(player);
    body->getEventHandler().register_handler(&bodyMark, &Mark::On); // behind the forwarder for now
    forwarder->AddListener<CollisionStartedEvent>(minion);          // re-appends the forwarder

    Touch();
    // Body's own handler plus one forwarder handler: the second add moved the forwarder's handler
    // rather than adding another.
    EXPECT_EQ(body->getEventHandler().get_handler_count(typeid(CollisionStartedEvent)), 2u);
    // Body's handler runs first, then the forwarder serves its listeners in the order they were
    // added.
    EXPECT_EQ(order, (std::vector<std::string>{"body", "player", "minion"}));
}

TEST_F(EventForwarderTest, DestroyedListenerIsSkippedAndOthersStillServed)
{
    auto minion = Named("minion");
    ContactJournal minionJournal;
    minionJournal.Listen(minion);
    forwarder->AddListener<CollisionStartedEvent>(player);
    forwarder->AddListener<CollisionStartedEvent>(minion);
    forwarder->AddListener<CollisionStartedEvent>(nullptr); // ignored

    // Entries are weak references (the clone test calls lock on one), so the forwarder does not
    // keep the player alive.
    player.reset();
    Touch();
    EXPECT_EQ(minionJournal.lines, (std::vector<std::string>{"started body>wall"}));
    // Two entries remain: the expired player stays in the list and is only skipped, and the null
    // add left no entry.
    EXPECT_EQ(forwarder->getListeners<CollisionStartedEvent>()->size(), 2u);
}

TEST_F(EventForwarderTest, CloneCarriesTheListeners)
{
    forwarder->AddListener<CollisionEndedEvent>(player);
    auto copy = std::static_pointer_cast<EventForwarderCmp>(forwarder->Clone());
    ASSERT_NE(copy->getListeners<CollisionEndedEvent>(), nullptr);
    // The copied entry points at the same player entity.
    EXPECT_EQ(copy->getListeners<CollisionEndedEvent>()->front().lock(), player);
    EXPECT_STREQ(copy->getName(), "EventForwarderCmp");
}

TEST_F(EventForwarderTest, OwnEntityIsRefusedAndAForwardingLoopEnds)
{
    ConsoleCapture log;
    forwarder->AddListener<CollisionStartedEvent>(body);
    // Refusing the own entity still creates the list for the type, which stays empty.
    EXPECT_EQ(forwarder->getListeners<CollisionStartedEvent>()->size(), 0u);
    Touch(); // nothing to forward to; above all no endless recursion

    // The player listens to its body, and the player's own forwarder (wrongly) lists the body: a loop.
    ContactJournal journal;
    journal.Listen(player);
    std::shared_ptr<EventForwarderCmp> playerForwarder = Memory::MakeShared<EventForwarderCmp>();
    player->AddComponent(playerForwarder);
    // Body now forwards to player while player's forwarder forwards back to body, which would
    // recurse without the check in Forward.
    forwarder->AddListener<CollisionStartedEvent>(player);
    playerForwarder->AddListener<CollisionStartedEvent>(body);
    Touch();
    Touch();
    const std::string text = log.Take();
    // Only the first add is refused. Adding body to the player's forwarder is allowed because body
    // is not that forwarder's own entity.
    EXPECT_EQ(CountOf(text,
                      "WARNING EventForwarderCmp::AddListener: Entity \"body\" cannot listen to its own "
                      "event forwarder"),
              1)
        << text;
    EXPECT_EQ(CountOf(text, "WARNING EventForwarderCmp::Forward: An event came back to the forwarder of "
                            "\"body\""),
              1)
        << text; // once, not at every touch
    // Each touch reaches the player once, because the loop is cut when the event comes back to
    // body.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"started body>wall", "started body>wall"}));
}
