#pragma once
// The event bus: events, listeners and their handlers, the global dispatcher and queue.
//
//     struct DoorOpenedEvent : public Messaging::Event { ... };
//
//     // delivery to one entity, in the order handlers were registered on it:
//     entity->getEventHandler().register_handler(this, &LampCmp::OnDoorOpened);
//     entity->HandleEvent(DoorOpenedEvent{});
//
//     // delivery to every handler that also registered the type globally:
//     entity->getEventHandler().register_global_handler(this, &LampCmp::OnDoorOpened);
//     Messaging::trigger_event(DoorOpenedEvent{});                       // at once
//     Messaging::push_event(Memory::MakeSharedSized<DoorOpenedEvent>()); // at the next flush
//     Messaging::dispatch_all_queued_events();

#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventHandler.h"
#include "core/EventHandlerFunction.h"
#include "core/EventSystem.h"
#include "core/Listener.h"
