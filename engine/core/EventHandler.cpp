/*
 * Keeps one listener's handler functions per event type, calls them, and keeps the global
 * dispatcher in step with them. register_event files a function under its type with a fresh
 * serial; register_global_event_to_event_dispatcher enters this handler and that type's slot into
 * the dispatcher's list once. A delivery walks a slot by position while counters on the slot and
 * the handler record nested deliveries, so removals leave null holes that the outermost delivery
 * closes. Registering, removing and changing the listening flag bump the dispatcher's generation,
 * telling it that its cached flat calls must be checked or rebuilt.
 */
#include "core/EventHandler.h"

#include "core/EventDispatcher.h"
#include "core/EventSystem.h"

#include <algorithm>

namespace Messaging
{

void EventHandler::set_listening(bool listening)
{
    if (listening == mbListening)
    {
        return;
    }
    mbListening = listening;
    // The dispatcher's flat calls store each handler's flag, so without this bump its unchecked
    // walk would keep using the old flag.
    EventDispatcher::touch();
}

namespace
{

// Closes the holes that removals during a delivery left in a slot's functions, keeping their order.
void CloseHoles(detail::HandlerSlot& slot)
{
    auto& functions = slot.functions;
    // std::remove keeps the surviving functions in order. For example, [a, null, b] becomes [a,
    // b].
    functions.erase(std::remove(functions.begin(), functions.end(), nullptr), functions.end());
    slot.hasHoles = false;
}

} // namespace

EventHandler::~EventHandler()
{
    // A dispatcher list would otherwise keep this handler's pointer. If the type is being
    // delivered, the entry becomes a hole that the delivery skips.
    unregister_all_global_events();
}

void EventHandler::register_event(std::type_index type, HandlerFunctionPtr function)
{
    if (function == nullptr)
    {
        return;
    }
    // The counter is shared by all handlers and is never reused, so the first function registered
    // gets 1 and the next gets 2. The dispatcher finds a function again by this serial instead of
    // by its address, which could be reused once a removed function is freed.
    static std::uint64_t sSerial = 0;
    function->mSerial = ++sSerial;
    mHandlers[type].functions.push_back(std::move(function));
    EventDispatcher::touch();
}

void EventHandler::unregister_event(std::type_index type, const HandlerFunction& function)
{
    auto found = mHandlers.find(type);
    if (found == mHandlers.end())
    {
        return;
    }
    detail::HandlerSlot& slot = found->second;
    for (auto it = slot.functions.begin(); it != slot.functions.end(); ++it)
    {
        if (*it == nullptr || !(*it)->equals(function))
        {
            continue;
        }
        // The bump happens before the removal, whether the function is erased or left as a hole.
        EventDispatcher::touch();
        // Erasing here would shift the positions that the delivery loop is indexing, so a
        // following function could be skipped.
        if (slot.delivering != 0)
        {
            // A delivery walks these functions by position: leave a hole it skips.
            it->reset();
            slot.hasHoles = true;
        }
        else
        {
            slot.functions.erase(it);
        }
        return;
    }
}

void EventHandler::register_global_event(std::type_index type, HandlerFunctionPtr function)
{
    register_global_event_to_event_dispatcher(type);
    register_event(type, std::move(function));
}

void EventHandler::register_global_event_to_event_dispatcher(std::type_index type)
{
    for (GlobalRegistration& registration : mGlobalRegistrations)
    {
        if (registration.type == type)
        {
            // Only the first registration of a type enters the dispatcher. Later ones just raise
            // the count, so the handler is never listed twice.
            ++registration.count;
            return;
        }
    }
    mGlobalRegistrations.push_back(GlobalRegistration{type, 1u});
    // The dispatcher reaches this type's functions directly; the slot lives as long as this handler.
    detail::HandlerSlot& slot = mHandlers[type];
    EventDispatcher::getInstance().add_handler(type, this, &slot);
}

void EventHandler::unregister_global_event_from_event_dispatcher(std::type_index /*type*/) {}

void EventHandler::unregister_all_global_events()
{
    // The handler may be destroyed after the dispatcher is shut down; then there is no list to
    // leave.
    if (mGlobalRegistrations.empty() || !EventDispatcher::hasInstance())
    {
        return;
    }
    EventDispatcher& dispatcher = EventDispatcher::getInstance();
    for (const GlobalRegistration& registration : mGlobalRegistrations)
    {
        // Each type is removed once, whatever its count.
        dispatcher.remove_handler(registration.type, this);
    }
    mGlobalRegistrations.clear();
}

void EventHandler::handle_event(Event& event)
{
    if (mbListening)
    {
        handle_event(typeid(event), event);
    }
}

void EventHandler::handle_event(const Event& event)
{
    if (mbListening)
    {
        handle_event(typeid(event), event);
    }
}

void EventHandler::handle_event(std::type_index type, Event& event)
{
    auto found = mHandlers.find(type);
    if (found != mHandlers.end())
    {
        deliver(found->second, event, &event);
    }
}

void EventHandler::handle_event(std::type_index type, const Event& event)
{
    auto found = mHandlers.find(type);
    if (found != mHandlers.end())
    {
        deliver(found->second, event, nullptr);
    }
}

void EventHandler::deliver(detail::HandlerSlot& slot, const Event& event, Event* writable)
{
    // Restores the counters even when a handler function throws (errors reach the sender).
    struct Scope
    {
        EventHandler& handler;
        detail::HandlerSlot& slot;
        Scope(EventHandler& h, detail::HandlerSlot& s) : handler(h), slot(s)
        {
            ++handler.mDelivering;
            ++slot.delivering;
        }
        ~Scope()
        {
            if (--slot.delivering == 0 && slot.hasHoles)
            {
                CloseHoles(slot);
            }
            if (--handler.mDelivering == 0 && handler.mbOrphaned)
            {
                // The listener died during this delivery: this handler is freed now and not touched after.
                detail::EventSystem::getInstance().release_orphan(&handler);
            }
        }
    } scope(*this, slot);

    // Functions registered from here on are not called by this delivery.
    const std::size_t count = slot.functions.size();
    // The orphan test is repeated on every step, so a listener that dies inside one function gets
    // no further calls from this loop.
    for (std::size_t i = 0; i < count && !mbOrphaned; ++i)
    {
        // Null entries are holes left by removals during this delivery.
        if (HandlerFunction* function = slot.functions[i].get())
        {
            function->invoke(event, writable);
        }
    }
}

void EventHandler::dump_handlers(std::ostream& os) const
{
    const EventDispatcher* dispatcher =
        EventDispatcher::hasInstance() ? &EventDispatcher::getInstance() : nullptr;
    for (const auto& [type, slot] : mHandlers)
    {
        // Without a dispatcher, or without a filed record, the type prints as "<unnamed event>".
        const RTTI* record = dispatcher != nullptr ? dispatcher->find_event_type(type) : nullptr;
        os << "    " << (record != nullptr ? record->name() : "<unnamed event>") << ": \n";
        for (const HandlerFunctionPtr& function : slot.functions)
        {
            if (function != nullptr)
            {
                os << "        ";
                function->describe(os) << '\n';
            }
        }
        os << '\n';
    }
}

std::size_t EventHandler::get_handler_count(std::type_index type) const
{
    auto found = mHandlers.find(type);
    if (found == mHandlers.end())
    {
        return 0;
    }
    const auto& functions = found->second.functions;
    // Holes are not counted.
    return static_cast<std::size_t>(std::count_if(functions.begin(), functions.end(),
                                                  [](const HandlerFunctionPtr& f) { return f != nullptr; }));
}

unsigned EventHandler::get_global_registration_count(std::type_index type) const
{
    for (const GlobalRegistration& registration : mGlobalRegistrations)
    {
        if (registration.type == type)
        {
            return registration.count;
        }
    }
    return 0;
}

void EventHandler::name_event_type(const RTTI& record, const std::type_info& type)
{
    // A record inherited from a base event has the base's type index, so it is not filed under E.
    if (record.getTypeIndex() == std::type_index(type) && EventDispatcher::hasInstance())
    {
        EventDispatcher::getInstance().name_event_type(record);
    }
}

} // namespace Messaging
