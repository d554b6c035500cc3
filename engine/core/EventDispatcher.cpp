#include "core/EventDispatcher.h"

#include "core/Console.h"
#include "core/Setup.h"

#include <algorithm>
#include <utility>

RTTI_DEFINE_SINGLETON_TYPE(Messaging::EventDispatcher, "class ISingleton<class Messaging::EventDispatcher>");
RTTI_DEFINE_TYPE(Messaging::EventDispatcher, "class Messaging::EventDispatcher",
                 ISingleton<Messaging::EventDispatcher>);

namespace Messaging
{

namespace
{

const bool sbDispatcherSetupRegistered = ::detail::Setup::AddModuleFunctions(
    [] { EventDispatcher::InitializeInstance(); }, [] { EventDispatcher::ShutdownInstance(); },
    ::detail::Setup::DispatcherModule);

} // namespace

void push_event(std::shared_ptr<Event> event)
{
    if (EventDispatcher* dispatcher = EventDispatcher::mpInstance.get())
    {
        dispatcher->push(std::move(event));
        return;
    }
    ::detail::LogWarning("Messaging::push_event", "no event dispatcher; the event is dropped.");
}

void dispatch_all_queued_events()
{
    if (EventDispatcher* dispatcher = EventDispatcher::mpInstance.get())
    {
        dispatcher->dispatch_all();
    }
}

std::uint64_t EventDispatcher::sGeneration = 1;

namespace
{

// The walk over the flat calls while nothing changes; returns where it stopped: the end, or the call
// after the one during which a handler changed something, with whether that call's handler was
// listening when its turn came. Internal to this file, so the delivery path makes no call through the
// library's symbol table.
std::size_t MakeCalls(const EventDispatcher::ListenerList& list, const Event& event, Event* writable,
                      bool& listening)
{
    const EventDispatcher::Call* calls = list.calls.data();
    const std::size_t count = list.calls.size();
    const std::uint64_t generation = EventDispatcher::sGeneration;
    for (std::size_t i = 0; i < count; ++i)
    {
        const EventDispatcher::Call& call = calls[i];
        // Unchanged since the calls were made: the generation has not moved.
        if (call.firstOfEntry)
        {
            listening = call.listening;
        }
        if (!listening)
        {
            continue;
        }
        call.function->invoke(event, writable);
        if (EventDispatcher::sGeneration != generation)
        {
            return i + 1;
        }
    }
    return count;
}

} // namespace

void EventDispatcher::deliver_checked_calls(ListenerList& list, std::size_t first, bool listening,
                                            const Event& event, Event* writable)
{
    // A call is made only when its handler is still in the list and its function still registered
    // (removed ones, and listeners that died, get no further calls). `main` keeps its positions during
    // the delivery, and a function is recognised by its serial, never by its address.
    const std::size_t count = list.calls.size();
    for (std::size_t i = first; i < count; ++i)
    {
        const Call& call = list.calls[i];
        if (list.main[call.entry].handler != call.handler)
        {
            continue;
        }
        if (call.firstOfEntry)
        {
            listening = call.handler->is_listening();
        }
        if (!listening)
        {
            continue;
        }
        HandlerFunction* function = nullptr;
        for (const HandlerFunctionPtr& candidate : call.slot->functions)
        {
            if (candidate != nullptr && candidate->mSerial == call.serial)
            {
                function = candidate.get();
                break;
            }
        }
        if (function != nullptr)
        {
            function->invoke(event, writable);
        }
    }
}

void EventDispatcher::deliver(const Event& event, Event* writable)
{
    // The list of the event's type, through the cache of recent types (see find_list), inline here.
    const std::type_info& type = typeid(event);
    RecentType& recent = mRecent[(reinterpret_cast<std::uintptr_t>(&type) >> 4) % kRecentTypes];
    ListenerList* found = recent.type == &type ? recent.list : find_list(type);
    if (found == nullptr)
    {
        return;
    }
    ListenerList& list = *found;
    if (!list.pending.empty())
    {
        list.main.insert(list.main.end(), list.pending.begin(), list.pending.end());
        list.pending.clear();
        touch();
    }

    // Restores the counter even when a handler function throws; holes close when the outermost
    // delivery of the type ends.
    struct Scope
    {
        ListenerList& list;
        explicit Scope(ListenerList& l) : list(l) { ++list.dispatching; }
        ~Scope()
        {
            if (--list.dispatching == 0 && list.hasHoles)
            {
                close_holes(list);
            }
        }
    } scope(list);

    if (list.callsGeneration != sGeneration)
    {
        if (list.dispatching != 1)
        {
            // An outer delivery of this type is walking the flat calls: they stay as they are.
            deliver_by_entries(list, event, writable);
            return;
        }
        rebuild_calls(list);
    }
    // Nothing rebuilds the calls while this type is being delivered. Functions and handlers added
    // meanwhile are not in the calls, so this delivery does not reach them.
    bool listening = false;
    const std::size_t stopped = MakeCalls(list, event, writable, listening);
    if (stopped != list.calls.size())
    {
        deliver_checked_calls(list, stopped, listening, event, writable);
    }
}

EventDispatcher::ListenerList* EventDispatcher::find_list(const std::type_info& type)
{
    RecentType& recent = mRecent[(reinterpret_cast<std::uintptr_t>(&type) >> 4) % kRecentTypes];
    if (recent.type != &type)
    {
        auto found = mLists.find(std::type_index(type));
        recent.type = &type;
        recent.list = found == mLists.end() ? nullptr : &found->second;
    }
    return recent.list;
}

void trigger_event(Event& event)
{
    if (EventDispatcher* dispatcher = EventDispatcher::mpInstance.get())
    {
        dispatcher->deliver(event, &event);
    }
}

void trigger_event(Event&& event)
{
    if (EventDispatcher* dispatcher = EventDispatcher::mpInstance.get())
    {
        dispatcher->deliver(event, &event);
    }
}

void trigger_event(const Event& event)
{
    if (EventDispatcher* dispatcher = EventDispatcher::mpInstance.get())
    {
        dispatcher->deliver(event, nullptr);
    }
}

void EventDispatcher::deliver(Event& event)
{
    deliver(event, &event);
}

void EventDispatcher::deliver(const Event& event)
{
    deliver(event, nullptr);
}

void EventDispatcher::deliver_by_entries(ListenerList& list, const Event& event, Event* writable)
{
    // Handlers joining from here on wait in the pending vector; removed ones leave holes.
    const std::size_t count = list.main.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        const Entry entry = list.main[i];
        if (entry.handler != nullptr && entry.handler->is_listening())
        {
            entry.handler->deliver(*entry.slot, event, writable);
        }
    }
}

void EventDispatcher::rebuild_calls(ListenerList& list)
{
    list.calls.clear();
    for (std::size_t i = 0; i < list.main.size(); ++i)
    {
        const Entry& entry = list.main[i];
        if (entry.handler == nullptr)
        {
            continue;
        }
        bool first = true;
        for (const HandlerFunctionPtr& function : entry.slot->functions)
        {
            if (function != nullptr)
            {
                list.calls.push_back(Call{function.get(), entry.handler, entry.slot, function->mSerial,
                                          static_cast<std::uint32_t>(i), first,
                                          entry.handler->is_listening()});
                first = false;
            }
        }
    }
    list.callsGeneration = sGeneration;
}

void EventDispatcher::push(std::shared_ptr<Event> event)
{
    if (event == nullptr)
    {
        ::detail::LogWarning("Messaging::push_event", "an empty event pointer was pushed; it is dropped.");
        return;
    }
    mQueue.push_back(std::move(event));
}

void EventDispatcher::dispatch_all()
{
    while (!mQueue.empty())
    {
        // Taken off the queue before delivery, so a flush started from a handler cannot free it.
        std::shared_ptr<Event> event = std::move(mQueue.front());
        mQueue.pop_front();
        deliver(*event, event.get());
    }
}

std::size_t EventDispatcher::get_listener_count(std::type_index type) const
{
    auto found = mLists.find(type);
    if (found == mLists.end())
    {
        return 0;
    }
    const Entries& main = found->second.main;
    return static_cast<std::size_t>(
        std::count_if(main.begin(), main.end(), [](const Entry& e) { return e.handler != nullptr; }));
}

std::size_t EventDispatcher::get_pending_count(std::type_index type) const
{
    auto found = mLists.find(type);
    return found == mLists.end() ? 0 : found->second.pending.size();
}

const RTTI* EventDispatcher::find_event_type(std::type_index type) const
{
    auto found = mEventTypes.find(type);
    return found == mEventTypes.end() ? nullptr : found->second;
}

void EventDispatcher::name_event_type(const RTTI& record)
{
    mEventTypes.emplace(record.getTypeIndex(), &record);
}

void EventDispatcher::add_handler(std::type_index type, EventHandler* handler, detail::HandlerSlot* slot)
{
    auto [where, created] = mLists.try_emplace(type);
    if (created)
    {
        mRecent.fill(RecentType{});
    }
    ListenerList& list = where->second;
    (list.is_dispatching() ? list.pending : list.main).push_back(Entry{handler, slot});
    touch();
}

void EventDispatcher::remove_handler(std::type_index type, const EventHandler* handler)
{
    auto found = mLists.find(type);
    if (found == mLists.end())
    {
        return;
    }
    ListenerList& list = found->second;
    const auto isHandler = [handler](const Entry& e) { return e.handler == handler; };
    touch();

    auto pending = std::find_if(list.pending.begin(), list.pending.end(), isHandler);
    if (pending != list.pending.end())
    {
        list.pending.erase(pending);
        return;
    }
    auto main = std::find_if(list.main.begin(), list.main.end(), isHandler);
    if (main == list.main.end())
    {
        return;
    }
    if (list.is_dispatching())
    {
        // A delivery walks the list by position: leave a hole it skips.
        *main = Entry{nullptr, nullptr};
        list.hasHoles = true;
    }
    else
    {
        list.main.erase(main);
    }
}

void EventDispatcher::close_holes(ListenerList& list)
{
    list.main.erase(std::remove_if(list.main.begin(), list.main.end(),
                                   [](const Entry& e) { return e.handler == nullptr; }),
                    list.main.end());
    list.hasHoles = false;
    touch();
}

} // namespace Messaging
