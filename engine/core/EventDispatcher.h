#pragma once
// Global delivery of events: the dispatcher's listener lists and queue, and the free functions that
// send events to everybody.

#include "core/Event.h"
#include "core/EventHandler.h"
#include "core/ISingleton.h"
#include "core/Memory.h"
#include "core/RTTI.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace Messaging
{

// Immediate global delivery: every listening event handler that registered the event's exact type with
// the dispatcher runs its functions for that type, handlers in the order in which they first registered
// the type. Nothing happens when no handler registered the type (or before the dispatcher exists).
// Handlers may write into a mutable event, a temporary included (reply events); a constant event reaches
// only the functions that take a constant one, the others are skipped with a warning.
void trigger_event(Event& event);
void trigger_event(Event&& event);
void trigger_event(const Event& event);
// Appends a shared event to the back of the queue (an empty pointer, or a push while there is no
// dispatcher, is logged and dropped).
void push_event(std::shared_ptr<Event> event);
// Delivers queued events first in, first out until the queue is empty; events pushed meanwhile are
// delivered by the same flush, after those already queued.
void dispatch_all_queued_events();

// The global dispatcher: per event type, the list of event handlers registered for it, and the queue.
// Created at module priority 1 and shut down after the event system, so dying handlers can still leave
// its lists. A handler added to a list while that type is being delivered waits in the list's pending
// vector and joins at the start of the type's next delivery. A handler removed during a delivery is
// never called again by it, and the others are neither skipped nor repeated. Delivery allocates
// nothing unless pending handlers join. Main thread only.
class EventDispatcher : public ISingleton<EventDispatcher>
{
public:
    RTTI_DECLARE_TYPE;

    // One handler in a list, with its functions for the list's type.
    struct Entry
    {
        EventHandler* handler;
        detail::HandlerSlot* slot;
    };
    using Entries = std::vector<Entry, Memory::SizeAllocator<Entry>>;

    // One handler function of a list, flattened: the list's handlers in order, each one's functions for
    // the type in order.
    struct Call
    {
        HandlerFunction* function;
        EventHandler* handler;
        detail::HandlerSlot* slot;
        std::uint64_t serial; // the function's, to find it again after a change
        std::uint32_t entry;  // the handler's index in `main`
        bool firstOfEntry;
        bool listening; // the handler's flag when the calls were made (a change bumps the generation)
    };
    using Calls = std::vector<Call, Memory::SizeAllocator<Call>>;

    struct ListenerList
    {
        Entries main;    // in order of first registration; null handlers are holes left during delivery
        Entries pending; // joined while the type was being delivered
        unsigned dispatching = 0; // deliveries of this type in progress (nested ones included)
        bool hasHoles = false;
        // `main` and its handlers' functions as direct calls, valid while callsGeneration == sGeneration.
        Calls calls;
        std::uint64_t callsGeneration = 0;

        bool is_dispatching() const { return dispatching != 0; }
    };

    // Delivers the event to the list of its exact type (trigger_event and the queue flush use this); a
    // constant event is delivered read-only.
    void deliver(Event& event);
    void deliver(const Event& event);
    void push(std::shared_ptr<Event> event);
    void dispatch_all();

    std::size_t get_queued_count() const { return mQueue.size(); }
    // The handlers that currently receive the type (pending ones not included); 0 without a list.
    std::size_t get_listener_count(std::type_index type) const;
    std::size_t get_pending_count(std::type_index type) const;

    // The event type's own record, when the type was registered through a handler template and declares
    // one; null otherwise.
    const RTTI* find_event_type(std::type_index type) const;
    void name_event_type(const RTTI& record);

    // Bumped by every change to any list or any handler's functions: a delivery whose generation has not
    // moved walks its flat calls without checking them.
    static std::uint64_t sGeneration;
    static void touch() { ++sGeneration; }

private:
    friend class EventHandler;
    friend void trigger_event(Event& event);
    friend void trigger_event(Event&& event);
    friend void trigger_event(const Event& event);

    using ListMap = std::unordered_map<std::type_index, ListenerList, std::hash<std::type_index>,
                                       std::equal_to<std::type_index>,
                                       Memory::SizeAllocator<std::pair<const std::type_index, ListenerList>>>;
    using Queue = std::deque<std::shared_ptr<Event>, Memory::SizeAllocator<std::shared_ptr<Event>>>;
    using NameMap = std::unordered_map<std::type_index, const RTTI*, std::hash<std::type_index>,
                                       std::equal_to<std::type_index>,
                                       Memory::SizeAllocator<std::pair<const std::type_index, const RTTI*>>>;

    // Recently delivered types by the address of their type information: an exact match is the same
    // type, so the common case skips hashing the type's name. Lists are never erased, so a cached list
    // stays valid; a cached "no list" is forgotten whenever a list is created.
    struct RecentType
    {
        const std::type_info* type = nullptr;
        ListenerList* list = nullptr;
    };
    static constexpr std::size_t kRecentTypes = 32;

    ListenerList* find_list(const std::type_info& type);
    // `writable` is the event itself when it may be written into, null when it is constant.
    void deliver(const Event& event, Event* writable);
    // The delivery entry by entry, through each handler's own bookkeeping (a nested delivery of a type
    // whose flat calls are out of date).
    static void deliver_by_entries(ListenerList& list, const Event& event, Event* writable);
    // The flat calls from `first` on, after a handler changed something: each is checked against the
    // lists before it is made.
    // `listening`: whether the handler of the call before `first` was listening at its turn.
    static void deliver_checked_calls(ListenerList& list, std::size_t first, bool listening,
                                      const Event& event, Event* writable);
    static void rebuild_calls(ListenerList& list);
    void add_handler(std::type_index type, EventHandler* handler, detail::HandlerSlot* slot);
    void remove_handler(std::type_index type, const EventHandler* handler);
    static void close_holes(ListenerList& list);

    ListMap mLists;
    Queue mQueue;
    NameMap mEventTypes;
    std::array<RecentType, kRecentTypes> mRecent{};
};

} // namespace Messaging
