#pragma once
// The water's announcements, sent by WaterMovementCmp with Messaging::trigger_event (global handlers only):
// a level change starting (the moon or sun follows it) and one ending (the altar sprays aim at the reached
// level). Main thread only.

#include "core/Event.h"

class WaterMoveStartedEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    WaterMoveStartedEvent(float start, float target, float time)
        : start_level(start), target_level(target), move_time(time)
    {
    }
    float start_level;
    float target_level;
    // Seconds: the distance over the velocity.
    float move_time;
};

// Also sent once when the water starts, with its initial level.
class WaterMoveFinishedEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    explicit WaterMoveFinishedEvent(float reached) : reached_level(reached) {}
    float reached_level;
};
