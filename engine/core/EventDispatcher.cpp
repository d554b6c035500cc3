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

void trigger_event(Event& event)
{
    if (EventDispatcher* dispatcher = EventDispatcher::mpInstance.get())
    {
        dispatcher->deliver(event);
    }
}

void trigger_event(Event&& event)
{
    trigger_event(static_cast<Event&>(event));
}

void trigger_event(const Event& event)
{
    if (EventDispatcher* dispatcher = EventDispatcher::mpInstance.get())
    {
        dispatcher->deliver(event);
    }
}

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

void EventDispatcher::deliver(Event& event)
{
    deliver(event, &event);
}

void EventDispatcher::deliver(const Event& event)
{
    deliver(event, nullptr);
}

void EventDispatcher::deliver(const Event& event, Event* writable)
{
    ListenerList* found = find_list(typeid(event));
    if (found == nullptr)
    {
        return;
    }
    ListenerList& list = *found;
    if (!list.pending.empty())
    {
        list.main.insert(list.main.end(), list.pending.begin(), list.pending.end());
        list.pending.clear();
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
        deliver(*event);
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

void EventDispatcher::add_handler(std::type_index type, EventHandler* handler, detail::HandlerSlot* slot)
{
    auto [where, created] = mLists.try_emplace(type);
    if (created)
    {
        mRecent.fill(RecentType{});
    }
    ListenerList& list = where->second;
    (list.is_dispatching() ? list.pending : list.main).push_back(Entry{handler, slot});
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
}

} // namespace Messaging
