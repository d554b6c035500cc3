#pragma once
// The enemies' movement pattern events. The events by which enemies and hazards find and hurt the
// character under control are in framework/PlayerEvents.h; the player answers them.

#include <memory>

#include <glm/vec3.hpp>

#include "core/Event.h"
#include "framework/PlayerEvents.h"

class Entity;

// The common base of the movement pattern events; never sent itself.
class MovemenentPatternEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;
};

// From an enemy behaviour to the movement pattern on its own entity: the enemy has left its patrol.
class OutOfPathEvent : public MovemenentPatternEvent
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;
};

// From a movement pattern to the behaviour on its own entity: a leg of movement is over.
class BackToNormalBehaviorEvent : public MovemenentPatternEvent
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;
};
