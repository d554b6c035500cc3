/*
 * Tests the event bus along three delivery roads. trigger_event sends at once through the
 * EventDispatcher singleton, push_event holds a shared event until dispatch_all_queued_events, and
 * handle_event delivers to one listener's own EventHandler. Probe listeners record each call as
 * "<name>.<what>" in gLog, which Joined turns into one string for comparison, and can run an
 * action mid-call to remove, add or silence listeners or to nest deliveries. The MessagingTest
 * fixture empties gLog so each test starts with a clean log. The final shapes check that handlers
 * reached through virtual calls, second bases and events whose Event part is not first still see
 * the right object and event.
 */
#include "core/Messaging.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Memory.h"
#include "support/ConsoleCapture.h"
#include "support/EngineBusTest.h"

namespace
{

// BaseEvent and DerivedEvent get named type records through this macro and RTTI_DEFINE_TYPE below,
// which is how the dump can print "struct BaseEvent".
struct BaseEvent : public Messaging::Event
{
    MESSAGING_DECLARE_EVENT_TYPE;
};
struct DerivedEvent : public BaseEvent
{
    MESSAGING_DECLARE_EVENT_TYPE;
};
// No record of its own: diagnostics cannot name it.
struct PingEvent : public Messaging::Event
{
    // The value lets a log entry show which event a handler saw, and lets a reply handler write an
    // answer back.
    explicit PingEvent(int v = 0) : value(v) {}
    int value;
};

// Shared log of every Probe call, cleared by the fixture and by tests between phases.
std::vector<std::string> gLog;

// A listener whose member functions log "<name>.<what>" and then run an optional action, so a test can
// make a handler function do something re-entrant in the middle of a delivery.
class Probe : public Messaging::Listener
{
public:
    explicit Probe(std::string name) : mName(std::move(name)) {}

    void OnBase(const BaseEvent&) { Note("base"); }
    void OnDerived(const DerivedEvent&) { Note("derived"); }
    void OnPing(const PingEvent& e) { Note("ping" + std::to_string(e.value)); }
    void OnPingAgain(const PingEvent& e) { Note("again" + std::to_string(e.value)); }
    // A reply handler: writes into the sender's event.
    void OnPingReply(PingEvent& e) { e.value += 100; }

    // Exposes the listener's EventHandler so tests can register and inspect functions from outside
    // the class.
    Messaging::EventHandler& handler() const { return get_event_handler(); }

    // Optional hook run after logging; tests use it to re-enter the bus and usually clear it
    // inside so it fires once.
    std::function<void()> action;

private:
    void Note(const std::string& what)
    {
        gLog.push_back(mName + "." + what);
        // The copy also keeps the callable alive while it runs, even when the action clears
        // Probe::action from inside, as most actions here do first.
        if (action)
        {
            auto run = action; // the action may destroy this probe
            run();
        }
    }
    std::string mName;
};

std::string Joined()
{
    std::string all;
    for (const std::string& entry : gLog)
    {
        // Entries are joined with single spaces, so an empty log gives an empty string.
        all += (all.empty() ? "" : " ") + entry;
    }
    return all;
}

class MessagingTest : public EngineBusTest
{
protected:
    void SetUp() override
    {
        // gLog is a global and would otherwise keep entries from the previous test.
        gLog.clear();
        EngineBusTest::SetUp();
    }
};

} // namespace

RTTI_DEFINE_TYPE(BaseEvent, "struct BaseEvent", Messaging::Event);
RTTI_DEFINE_TYPE(DerivedEvent, "struct DerivedEvent", BaseEvent);

TEST_F(MessagingTest, DeliveryIsKeyedByTheExactType)
{
    enum class Road
    {
        Trigger,
        Queue,
        Direct
    };
    struct Case
    {
        Road road;
        bool derived;
        const char* expected;
    };
    // Each road is tried with both event types. A DerivedEvent reaches only OnDerived even though
    // it is also a BaseEvent, so lookup uses the exact type and never falls back to a base.
    const Case cases[] = {
        {Road::Trigger, false, "p.base"}, {Road::Trigger, true, "p.derived"},
        {Road::Queue, false, "p.base"},   {Road::Queue, true, "p.derived"},
        {Road::Direct, false, "p.base"},  {Road::Direct, true, "p.derived"},
    };
    Probe probe("p");
    probe.handler().register_global_handler(&probe, &Probe::OnBase);
    probe.handler().register_global_handler(&probe, &Probe::OnDerived);

    for (const Case& c : cases)
    {
        gLog.clear();
        // The event is held through the Event base, so the match on the exact type must come from
        // the object's runtime type.
        std::shared_ptr<Messaging::Event> event;
        if (c.derived)
            event = Memory::MakeSharedSized<DerivedEvent>();
        else
            event = Memory::MakeSharedSized<BaseEvent>();
        switch (c.road)
        {
        case Road::Trigger:
            Messaging::trigger_event(*event);
            break;
        case Road::Queue:
            Messaging::push_event(event);
            Messaging::dispatch_all_queued_events();
            break;
        case Road::Direct:
            // register_global_handler also stored the functions in the probe's own handler, so
            // direct delivery finds them too.
            probe.handle_event(*event);
            break;
        }
        EXPECT_EQ(Joined(), c.expected) << "road " << static_cast<int>(c.road) << " derived " << c.derived;
    }
}

TEST_F(MessagingTest, HandlersRunInRegistrationOrder)
{
    Probe first("first");
    Probe second("second");
    // `second` registers the type globally before `first` does, so it comes first in the dispatcher.
    second.handler().register_global_handler(&second, &Probe::OnPing);
    // first's functions are only added locally here; the call after them lists first in the
    // dispatcher for PingEvent, after second.
    first.handler().register_handler(&first, &Probe::OnPing);
    first.handler().register_handler(&first, &Probe::OnPingAgain);
    first.handler().register_global_event_to_event_dispatcher<PingEvent>();

    Messaging::trigger_event(PingEvent(1));
    // Listeners run in the order they joined the type's list, and within one listener its
    // functions run in registration order.
    EXPECT_EQ(Joined(), "second.ping1 first.ping1 first.again1");

    gLog.clear();
    first.handle_event(PingEvent(2)); // delivery to one listener
    EXPECT_EQ(Joined(), "first.ping2 first.again2");
}

TEST_F(MessagingTest, RepeatedGlobalRegistrationIsListedOnce)
{
    Probe probe("p");
    probe.handler().register_global_handler(&probe, &Probe::OnPing);
    probe.handler().register_global_handler(&probe, &Probe::OnPing);
    probe.handler().register_global_handler(&probe, &Probe::OnPing);

    // The dispatcher lists the listener once per type, while its handler keeps one entry per
    // registration.
    EXPECT_EQ(Messaging::EventDispatcher::getInstance().get_listener_count(typeid(PingEvent)), 1u);
    EXPECT_EQ(probe.handler().get_global_registration_count(typeid(PingEvent)), 3u);
    Messaging::trigger_event(PingEvent(7));
    EXPECT_EQ(Joined(), "p.ping7 p.ping7 p.ping7"); // once per handler function
}

TEST_F(MessagingTest, ListeningFlagSilencesBothRoads)
{
    Probe probe("p");
    probe.handler().register_global_handler(&probe, &Probe::OnPing);

    // The flag is checked on both the global road and the direct road. Turning it back on restores
    // delivery with the registrations intact.
    probe.handler().set_listening(false);
    Messaging::trigger_event(PingEvent(1));
    probe.handle_event(PingEvent(2));
    EXPECT_EQ(Joined(), "");

    probe.handler().set_listening(true);
    Messaging::trigger_event(PingEvent(3));
    probe.handle_event(PingEvent(4));
    EXPECT_EQ(Joined(), "p.ping3 p.ping4");
}

TEST_F(MessagingTest, ReplyEventsCarryTheHandlersAnswer)
{
    Probe probe("p");
    probe.handler().register_global_handler(&probe, &Probe::OnPingReply);
    PingEvent question(1);
    // question is a mutable lvalue, so the writing handler receives it by reference and adds 100:
    // 1 becomes 101.
    Messaging::trigger_event(question);
    EXPECT_EQ(question.value, 101);
}

TEST_F(MessagingTest, ConstantEventsNeverReachWritingHandlers)
{
    Probe probe("p");
    // OnPingReply is registered first, so in each delivery it adds 100 before OnPing logs the
    // value.
    probe.handler().register_global_handler(&probe, &Probe::OnPingReply);
    probe.handler().register_global_handler(&probe, &Probe::OnPing);

    // Temporaries and mutable events may be written into, on both roads.
    Messaging::trigger_event(PingEvent(1));
    probe.handle_event(PingEvent(2));
    PingEvent question(3);
    probe.handle_event(question);
    EXPECT_EQ(question.value, 103);
    // Worked: 1 + 100 and 2 + 100 for the temporaries, then 3 + 100 for question, which keeps the
    // answer afterwards.
    EXPECT_EQ(Joined(), "p.ping101 p.ping102 p.ping103");

    // A constant event must not be written into: the writing handler is skipped, once told.
    gLog.clear();
    const PingEvent constant(4);
    ConsoleCapture log;
    Messaging::trigger_event(constant);
    // Both deliveries skip OnPingReply, yet the capture holds a single warning, so the warning is
    // given once rather than on every delivery.
    probe.handle_event(constant);
    EXPECT_EQ(constant.value, 4);
    EXPECT_EQ(Joined(), "p.ping4 p.ping4");
    EXPECT_EQ(log.Take(), "WARNING Messaging::HandlerFunction::call: a handler of <unnamed type> takes "
                          "<unnamed type> events to write into them, but the event sent is constant; the "
                          "handler is not called.\n");
}

TEST_F(MessagingTest, UnregisterRemovesOnlyTheFirstEqualFunction)
{
    Probe a("a");
    Probe b("b");
    using Handler = Messaging::MemberFunctionHandler<Probe, PingEvent>;
    struct Case
    {
        Handler candidate;
        bool equal;
    };
    // equals matches only when object, member function and event type all agree, as the table and
    // the BaseEvent handler below check.
    const Handler reference(&a, &Probe::OnPing);
    const Case cases[] = {
        {Handler(&a, &Probe::OnPing), true},
        {Handler(&a, &Probe::OnPingAgain), false}, // another member function
        {Handler(&b, &Probe::OnPing), false},      // another object
        {Handler(&a, &Probe::OnPingReply), false}, // same object, mutable-reference function
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(reference.equals(c.candidate), c.equal);
    }
    EXPECT_FALSE(reference.equals(Messaging::MemberFunctionHandler<Probe, BaseEvent>(&a, &Probe::OnBase)));

    a.handler().register_handler(&a, &Probe::OnPing);
    a.handler().register_handler(&a, &Probe::OnPingAgain);
    // The same function is registered twice; the unregister below takes out only the first copy,
    // leaving again and then ping.
    a.handler().register_handler(&a, &Probe::OnPing);
    // Unregistering a function bound to another object finds no equal entry and changes nothing.
    a.handler().unregister_handler(&b, &Probe::OnPing); // not registered: nothing happens
    a.handler().unregister_handler(&a, &Probe::OnPing);
    a.handle_event(PingEvent(1));
    EXPECT_EQ(Joined(), "a.again1 a.ping1");
}

TEST_F(MessagingTest, HandlerAddedDuringItsTypesDeliveryJoinsFromTheNext)
{
    Probe early("early");
    Probe late("late");
    early.handler().register_global_handler(&early, &Probe::OnPing);
    // The action runs inside early's first call and clears itself, so it fires only once.
    early.action = [&]
    {
        early.action = nullptr;
        // late joins during a PingEvent delivery, so it is not called now and waits in the
        // dispatcher's pending list.
        late.handler().register_global_handler(&late, &Probe::OnPing);
        // A function added to a handler in the middle of its own delivery waits as well.
        early.handler().register_handler(&early, &Probe::OnPingAgain);
    };

    Messaging::trigger_event(PingEvent(1));
    EXPECT_EQ(Joined(), "early.ping1");
    // late's registration is the one pending entry; both changes apply before the next delivery,
    // as the second trigger shows.
    EXPECT_EQ(Messaging::EventDispatcher::getInstance().get_pending_count(typeid(PingEvent)), 1u);

    gLog.clear();
    Messaging::trigger_event(PingEvent(2));
    EXPECT_EQ(Joined(), "early.ping2 early.again2 late.ping2");
}

TEST_F(MessagingTest, QueueIsFirstInFirstOutAcrossNestedPushes)
{
    Probe probe("p");
    probe.handler().register_global_handler(&probe, &Probe::OnPing);
    // pushes indexes next[], so each of the first three deliveries queues one follower and later
    // deliveries queue none.
    int pushes = 0;
    probe.action = [&]
    {
        // 1 and 2 each push a follower (11, 12); 11 pushes 21. All arrive in the same flush, in order.
        if (pushes < 3)
        {
            const int next[] = {11, 12, 21};
            Messaging::push_event(Memory::MakeSharedSized<PingEvent>(next[pushes++]));
        }
    };
    Messaging::push_event(Memory::MakeSharedSized<PingEvent>(1));
    Messaging::push_event(Memory::MakeSharedSized<PingEvent>(2));
    Messaging::dispatch_all_queued_events();

    EXPECT_EQ(Joined(), "p.ping1 p.ping2 p.ping11 p.ping12 p.ping21");
    // The flush runs until the queue is empty, including everything pushed during the flush.
    EXPECT_EQ(Messaging::EventDispatcher::getInstance().get_queued_count(), 0u);
}

TEST_F(MessagingTest, FlushStartedFromAHandlerKeepsTheOrder)
{
    Probe probe("p");
    probe.handler().register_global_handler(&probe, &Probe::OnPing);
    bool nested = false;
    probe.action = [&]
    {
        if (!nested)
        {
            nested = true;
            // This nested flush starts inside the delivery of event 1; the log still shows event 2
            // delivered once, after event 1.
            Messaging::dispatch_all_queued_events();
        }
    };
    Messaging::push_event(Memory::MakeSharedSized<PingEvent>(1));
    Messaging::push_event(Memory::MakeSharedSized<PingEvent>(2));
    Messaging::dispatch_all_queued_events();
    EXPECT_EQ(Joined(), "p.ping1 p.ping2");
}

TEST_F(MessagingTest, PushingAnEmptyEventIsDropped)
{
    // A null event is not queued, and flushing the empty queue afterwards delivers nothing.
    Messaging::push_event(nullptr);
    EXPECT_EQ(Messaging::EventDispatcher::getInstance().get_queued_count(), 0u);
    Messaging::dispatch_all_queued_events();
}

// Listeners a, b, c, d registered globally in that order; the one named in `actor` runs the action on
// its first call. Whatever the action removes must not be called again, and every other listener must
// be called exactly once.
TEST_F(MessagingTest, DeliverySurvivesChangesMadeByHandlers)
{
    struct Case
    {
        const char* name;
        int actor;
        std::function<void(std::unique_ptr<Probe>*)> action;
        const char* expected;
    };
    // Probe indexes are 0 a, 1 b, 2 c, 3 d. A listener destroyed before its turn is skipped, while
    // destroying one already called, including the one running, changes nothing already logged.
    const Case cases[] = {
        {"destroy a later listener", 1, [](std::unique_ptr<Probe>* p) { p[2].reset(); },
         "a.ping1 b.ping1 d.ping1"},
        {"destroy an earlier listener", 2, [](std::unique_ptr<Probe>* p) { p[0].reset(); },
         "a.ping1 b.ping1 c.ping1 d.ping1"},
        {"destroy itself", 1, [](std::unique_ptr<Probe>* p) { p[1].reset(); },
         "a.ping1 b.ping1 c.ping1 d.ping1"},
        {"destroy three at once", 1,
         [](std::unique_ptr<Probe>* p)
         {
             p[0].reset();
             p[1].reset();
             p[2].reset();
         },
         "a.ping1 b.ping1 d.ping1"},
        {"unregister its own function", 0,
         [](std::unique_ptr<Probe>* p) { p[0]->handler().unregister_handler(p[0].get(), &Probe::OnPing); },
         "a.ping1 b.ping1 c.ping1 d.ping1"},
        {"nested trigger of the same type", 0,
         [](std::unique_ptr<Probe>* p)
         {
             // Mid-call, a destroys d and triggers event 2. The nested delivery reaches a, b and
             // c, then the outer one resumes with b and c and skips d.
             p[0]->action = nullptr;
             p[3].reset();
             Messaging::trigger_event(PingEvent(2));
         },
         "a.ping1 a.ping2 b.ping2 c.ping2 b.ping1 c.ping1"},
    };
    const char* names[] = {"a", "b", "c", "d"};
    for (const Case& c : cases)
    {
        gLog.clear();
        std::unique_ptr<Probe> probes[4];
        for (int i = 0; i < 4; ++i)
        {
            probes[i] = std::make_unique<Probe>(names[i]);
            probes[i]->handler().register_global_handler(probes[i].get(), &Probe::OnPing);
        }
        // The wrapper clears the actor's action before running the case, so the action fires once
        // even if a nested trigger calls the actor again.
        probes[c.actor]->action = [&, actor = c.actor]
        {
            probes[actor]->action = nullptr;
            c.action(probes);
        };
        Messaging::trigger_event(PingEvent(1));
        EXPECT_EQ(Joined(), c.expected) << c.name;

        // The lists are whole again afterwards: the survivors get the next event once each.
        gLog.clear();
        Messaging::trigger_event(PingEvent(3));
        std::string expected;
        for (int i = 0; i < 4; ++i)
        {
            // A survivor that unregistered its function has no PingEvent handler and must get
            // nothing; every other survivor gets event 3 once.
            if (probes[i] && probes[i]->handler().get_handler_count(typeid(PingEvent)) != 0)
                expected += (expected.empty() ? "" : " ") + std::string(names[i]) + ".ping3";
        }
        EXPECT_EQ(Joined(), expected) << c.name;
    }
    // Every probe is destroyed at the end of its iteration, so the event system holds no handler
    // afterwards.
    EXPECT_EQ(Messaging::detail::EventSystem::getInstance().get_handler_count(), 0u);
}

// Changes a handler makes to later listeners during a delivery: what it removes or silences is not
// called, what it adds waits for the next delivery (even when a new function takes the freed place of a
// removed one in memory). `next` is the following delivery.
TEST_F(MessagingTest, DeliveryMakesNoCallThatAHandlerRemovedOrAdded)
{
    struct Case
    {
        const char* name;
        std::function<void(std::unique_ptr<Probe>*, std::unique_ptr<Probe>& extra)> action;
        const char* expected;
        const char* next;
    };
    const Case cases[] = {
        {"replace a later listener's function",
         [](std::unique_ptr<Probe>* p, std::unique_ptr<Probe>&)
         {
             p[2]->handler().unregister_handler(p[2].get(), &Probe::OnPing);
             // c's old function is removed and a new one added during event 1: c gets neither call
             // now and only again2 next time.
             p[2]->handler().register_handler(p[2].get(), &Probe::OnPingAgain);
         },
         "a.ping1 b.ping1 d.ping1", "a.ping2 b.ping2 c.again2 d.ping2"},
        {"silence a later listener",
         [](std::unique_ptr<Probe>* p, std::unique_ptr<Probe>&) { p[2]->handler().set_listening(false); },
         "a.ping1 b.ping1 d.ping1", "a.ping2 b.ping2 d.ping2"},
        {"add a function to an earlier and a later listener",
         [](std::unique_ptr<Probe>* p, std::unique_ptr<Probe>&)
         {
             // a was already called and d is still ahead, yet neither runs its new function until
             // event 2.
             p[0]->handler().register_handler(p[0].get(), &Probe::OnPingAgain);
             p[3]->handler().register_handler(p[3].get(), &Probe::OnPingAgain);
         },
         "a.ping1 b.ping1 c.ping1 d.ping1", "a.ping2 a.again2 b.ping2 c.ping2 d.ping2 d.again2"},
        {"a new listener",
         [](std::unique_ptr<Probe>*, std::unique_ptr<Probe>& extra)
         {
             extra = std::make_unique<Probe>("e");
             extra->handler().register_global_handler(extra.get(), &Probe::OnPing);
         },
         "a.ping1 b.ping1 c.ping1 d.ping1", "a.ping2 b.ping2 c.ping2 d.ping2 e.ping2"},
        {"destroy a later listener and make a new one",
         [](std::unique_ptr<Probe>* p, std::unique_ptr<Probe>& extra)
         {
             p[2].reset();
             extra = std::make_unique<Probe>("e");
             extra->handler().register_global_handler(extra.get(), &Probe::OnPing);
         },
         "a.ping1 b.ping1 d.ping1", "a.ping2 b.ping2 d.ping2 e.ping2"},
    };
    const char* names[] = {"a", "b", "c", "d"};
    for (const Case& c : cases)
    {
        std::unique_ptr<Probe> probes[4];
        std::unique_ptr<Probe> extra;
        for (int i = 0; i < 4; ++i)
        {
            probes[i] = std::make_unique<Probe>(names[i]);
            probes[i]->handler().register_global_handler(probes[i].get(), &Probe::OnPing);
        }
        Messaging::trigger_event(PingEvent(0)); // the lists as a running game has them
        // b acts during event 1, after a and before c and d, so the changes hit one listener
        // already called and two still to come.
        probes[1]->action = [&]
        {
            probes[1]->action = nullptr;
            c.action(probes, extra);
        };
        gLog.clear();
        Messaging::trigger_event(PingEvent(1));
        EXPECT_EQ(Joined(), c.expected) << c.name;
        gLog.clear();
        Messaging::trigger_event(PingEvent(2));
        EXPECT_EQ(Joined(), c.next) << c.name;
    }
}

TEST_F(MessagingTest, ListenerDestroyedDuringItsOwnDeliveryGetsNoFurtherCalls)
{
    auto doomed = std::make_unique<Probe>("doomed");
    Probe witness("witness");
    doomed->handler().register_global_handler(doomed.get(), &Probe::OnPing);
    doomed->handler().register_handler(doomed.get(), &Probe::OnPingAgain);
    witness.handler().register_global_handler(&witness, &Probe::OnPing);
    // doomed has ping through the global registration and again only locally; destroying it during
    // ping leaves again uncalled.
    doomed->action = [&] { doomed.reset(); };

    Messaging::trigger_event(PingEvent(1));
    EXPECT_EQ(Joined(), "doomed.ping1 witness.ping1");
    // Only witness's handler remains, because doomed's was removed when it was destroyed
    // mid-delivery.
    EXPECT_EQ(Messaging::detail::EventSystem::getInstance().get_handler_count(), 1u);
}

TEST_F(MessagingTest, ErrorsFromHandlersReachTheSenderAndLeaveTheBusWhole)
{
    Probe thrower("thrower");
    auto other = std::make_unique<Probe>("other");
    thrower.handler().register_global_handler(&thrower, &Probe::OnPing);
    other->handler().register_global_handler(other.get(), &Probe::OnPing);
    thrower.action = [] { throw std::runtime_error("handler failed"); };

    // The exception from the first listener reaches the caller of trigger_event.
    EXPECT_THROW(Messaging::trigger_event(PingEvent(1)), std::runtime_error);
    thrower.action = nullptr;

    // Had the delivery stayed marked as running, this removal would leave a hole forever and a new
    // registration would wait in the pending list.
    other.reset();
    Probe late("late");
    late.handler().register_global_handler(&late, &Probe::OnPing);
    // The two listed listeners are thrower and late. other's removal and late's registration took
    // effect at once, so the failed delivery no longer counts as running.
    EXPECT_EQ(Messaging::EventDispatcher::getInstance().get_listener_count(typeid(PingEvent)), 2u);
    gLog.clear();
    Messaging::trigger_event(PingEvent(2));
    EXPECT_EQ(Joined(), "thrower.ping2 late.ping2");
}

TEST_F(MessagingTest, CopiedListenerHasNoHandlers)
{
    Probe original("original");
    original.handler().register_global_handler(&original, &Probe::OnPing);
    // The copy does not take over the original's handler: find_event_handler gives nullptr and
    // direct delivery logs nothing.
    Probe copy(original);
    EXPECT_EQ(copy.find_event_handler(), nullptr);
    copy.handle_event(PingEvent(1));
    EXPECT_EQ(Joined(), "");
}

TEST_F(MessagingTest, DumpListsTypesAndBoundClasses)
{
    Probe probe("p");
    probe.handler().register_handler(&probe, &Probe::OnBase);
    probe.handler().register_handler(&probe, &Probe::OnPing);
    std::ostringstream out;
    // Both functions were registered only locally, so this dumps just the probe's handler.
    probe.handler().dump_handlers(out);
    // Types come in hash order; each block is whole.
    const std::string text = out.str();
    // Each type line ends with ": " and lists its bound classes indented below. Probe has no type
    // record and prints as <unnamed type>; PingEvent prints as <unnamed event>.
    EXPECT_NE(text.find("    struct BaseEvent: \n        <unnamed type>\n\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    <unnamed event>: \n        <unnamed type>\n\n"), std::string::npos) << text;
}

TEST_F(MessagingTest, TypeWithoutListenersIsIgnoredUntilOneRegisters)
{
    // With no listener for PingEvent yet, both the direct send and the queued event are dropped,
    // and the queued one is not replayed once a listener registers.
    Messaging::trigger_event(PingEvent(1)); // no list for the type: nothing happens
    Messaging::push_event(Memory::MakeSharedSized<PingEvent>(2));
    Messaging::dispatch_all_queued_events();

    Probe probe("p");
    probe.handler().register_global_handler(&probe, &Probe::OnPing);
    Messaging::trigger_event(PingEvent(3));
    EXPECT_EQ(Joined(), "p.ping3");
}

namespace
{

// Handlers of every shape a component may bind: each notes the object it ran on and the value it read.
struct Seen
{
    // Address the handler ran on, compared against the object or subobject the test expects.
    const void* object;
    int value;
};
std::vector<Seen> gSeen;

class Shape : public Messaging::Listener
{
public:
    virtual ~Shape() = default;
    // The base version records the negated value, so an entry with the plain value proves the
    // override ran.
    virtual void OnPing(const PingEvent& e) { gSeen.push_back({this, -e.value}); }
};
class Square : public Shape
{
public:
    void OnPing(const PingEvent& e) override { gSeen.push_back({this, e.value}); }
};

// A second base with its own handler, so a member pointer of Mixed must move `this` to reach it.
struct Tally
{
    void OnPing(const PingEvent& e) { gSeen.push_back({this, e.value}); }
    // A handler that returns a value is accepted too; its result is not checked here.
    bool OnPingAnswer(const PingEvent& e)
    {
        gSeen.push_back({this, e.value});
        return true;
    }
    // Gives Tally data of its own; the test asserts that its subobject in Mixed does not start at
    // Mixed's address.
    int padding = 0;
};
// Listener comes first, so a Tally member function bound to a Mixed must be called with this moved
// to the Tally part.
class Mixed : public Messaging::Listener, public Tally
{
};

// An event whose Event part does not start the object.
struct Tag
{
    virtual ~Tag() = default;
    // As the first base of TaggedEvent, Tag, with its vtable and data, pushes the Event part away
    // from the start of the object.
    int tag = 7;
};
struct TaggedEvent : public Tag, public Messaging::Event
{
    explicit TaggedEvent(int v) : value(v) {}
    int value;
};
struct TaggedListener : public Messaging::Listener
{
    // Worked: TaggedEvent(1) with tag 7 logs 8, which needs the handler to see the whole
    // TaggedEvent from the Event it was sent as.
    void OnTagged(const TaggedEvent& e) { gSeen.push_back({this, e.value + e.tag}); }
};

} // namespace

TEST_F(MessagingTest, MemberFunctionsOfEveryShapeRunOnTheirObjectWithTheEvent)
{
    gSeen.clear();
    // Bound through a Shape pointer and Shape::OnPing; the virtual call still reaches Square's
    // override.
    Square square;
    // Bound through the base's virtual: the override runs.
    square.get_event_handler().register_global_handler(static_cast<Shape*>(&square), &Shape::OnPing);
    Mixed mixed;
    const Tally* tally = &mixed;
    ASSERT_NE(static_cast<const void*>(tally), static_cast<const void*>(&mixed));
    using MixedPing = void (Mixed::*)(const PingEvent&);
    // The cast turns the Tally member pointer into a Mixed one so it can be bound to &mixed.
    mixed.get_event_handler().register_global_handler(&mixed, static_cast<MixedPing>(&Tally::OnPing));
    mixed.get_event_handler().register_global_handler(&mixed, &Tally::OnPingAnswer);
    TaggedListener tagged;
    tagged.get_event_handler().register_global_handler(&tagged, &TaggedListener::OnTagged);

    // Tally's functions record the Tally subobject's address. The order follows registration:
    // square, then mixed's two functions, then the TaggedEvent handler.
    const std::vector<Seen> expected = {{&square, 5}, {tally, 5}, {tally, 5}, {&tagged, 8}};
    // The same expectations must hold for global delivery and for per-listener handle_event.
    for (bool global : {true, false})
    {
        gSeen.clear();
        if (global)
        {
            Messaging::trigger_event(PingEvent(5));
            Messaging::trigger_event(TaggedEvent(1));
        }
        else
        {
            square.handle_event(PingEvent(5));
            mixed.handle_event(PingEvent(5));
            tagged.handle_event(TaggedEvent(1));
        }
        ASSERT_EQ(gSeen.size(), expected.size()) << (global ? "global" : "per listener");
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ(gSeen[i].object, expected[i].object) << i << (global ? " global" : " per listener");
            EXPECT_EQ(gSeen[i].value, expected[i].value) << i << (global ? " global" : " per listener");
        }
    }
}
