#pragma once
// The mouse events of a ReactiveCmp, delivered at once and only to the component's own entity. A
// handler receives only its exact class, so entities register for each of the four they want.

#include "core/Event.h"

struct ReactiveEvent : public Messaging::Event
{
    MESSAGING_DECLARE_EVENT_TYPE;
};

// The pointer moved onto the entity.
struct MouseEnterEvent : public ReactiveEvent
{
    MESSAGING_DECLARE_EVENT_TYPE;
};

// The pointer left the entity.
struct MouseExitEvent : public ReactiveEvent
{
    MESSAGING_DECLARE_EVENT_TYPE;
};

// The component's mouse button went down while the pointer was over the entity.
struct MouseSelectionEvent : public ReactiveEvent
{
    MESSAGING_DECLARE_EVENT_TYPE;
};

// The button of a selection was released (wherever the pointer is by then).
struct MouseSelectionOverEvent : public ReactiveEvent
{
    MESSAGING_DECLARE_EVENT_TYPE;
};
