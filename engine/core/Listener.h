#pragma once
// Base of everything that receives events.

#include "core/Event.h"
#include "core/EventHandler.h"

namespace Messaging
{

// An object that receives events (entities, the application, engine systems, resources). It holds no
// data: its event handler lives in the event system, made on the first get_event_handler and destroyed
// with the listener. Copying a listener copies no handlers. A listener that never asked for its handler
// receives nothing. Main thread only; every listener must die before the event system shuts down.
class Listener
{
public:
    Listener() = default;
    Listener(const Listener&) {}
    Listener& operator=(const Listener&) { return *this; }
    // Removes and destroys this listener's handler, ending its global registrations.
    virtual ~Listener();

    // The handler in the event system, created (empty, listening) on first use.
    EventHandler& get_event_handler() const;
    // The handler when this listener has one, else null; never creates one.
    EventHandler* find_event_handler() const;
    // Delivery to this listener only: when it has a handler and the handler is listening, calls the
    // functions of the event's exact type in registration order. Functions may write into a mutable
    // event, a temporary included; a constant event reaches only those that take a constant one.
    void handle_event(Event& event) const;
    void handle_event(Event&& event) const { handle_event(static_cast<Event&>(event)); }
    void handle_event(const Event& event) const;
};

} // namespace Messaging
