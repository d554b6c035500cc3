/*
 * Each method reaches the handler the event system keeps for this listener, found by its address:
 * get_event_handler may create it, the others only look it up, and delivery goes only through an
 * existing handler that is listening.
 */
#include "core/Listener.h"

#include "core/EventSystem.h"

namespace Messaging
{

Listener::~Listener()
{
    // Skipped when no event system exists; there is then nothing to remove.
    if (detail::EventSystem::hasInstance())
    {
        detail::EventSystem::getInstance().remove_event_handler(this);
    }
}

EventHandler& Listener::get_event_handler() const
{
    return detail::EventSystem::getInstance().get_event_handler(this);
}

EventHandler* Listener::find_event_handler() const
{
    return detail::EventSystem::hasInstance() ? detail::EventSystem::getInstance().find_event_handler(this)
                                              : nullptr;
}

void Listener::handle_event(Event& event) const
{
    EventHandler* handler = find_event_handler();
    if (handler != nullptr && handler->is_listening())
    {
        handler->handle_event(typeid(event), event);
    }
}

void Listener::handle_event(const Event& event) const
{
    EventHandler* handler = find_event_handler();
    if (handler != nullptr && handler->is_listening())
    {
        handler->handle_event(typeid(event), event);
    }
}

} // namespace Messaging
