#pragma once
// Base of every event class.
//
// An event is an object of its own class derived from Messaging::Event. Delivery is keyed by the exact
// run-time type of the event object: a handler registered for a base event class never receives
// events of a derived class. Events for immediate delivery live on the sender's stack; queued events
// are shared objects held by the queue until delivered.
//
// Declaring an event with its type record (the name is spelled out, never taken from the compiler):
//
//     // CollisionEvents.h
//     struct CollisionStartedEvent : public CollisionEvent
//     {
//         MESSAGING_DECLARE_EVENT_TYPE;
//         ...
//     };
//
//     // CollisionEvents.cpp
//     RTTI_DEFINE_TYPE(CollisionStartedEvent, "struct CollisionStartedEvent", CollisionEvent);
//
// The record is optional for delivery; diagnostics (EventHandler::dump_handlers) print its name.

#include "core/RTTI.h"

// Inside an event class body (public section): the event's type record, parent Messaging::Event or
// another event class.
#define MESSAGING_DECLARE_EVENT_TYPE static const ::RTTI scType

namespace Messaging
{

// The root of every event class. It has only a virtual destructor: events carry no engine data.
struct Event
{
    MESSAGING_DECLARE_EVENT_TYPE;

    virtual ~Event();
};

} // namespace Messaging
