#pragma once
// The feedback components' own events, sent with Messaging::trigger_event (global handlers only). Main
// thread only.

#include <cstdint>

#include "core/Event.h"

// A character's feet entered a marked room (PlayerInRoomCmp): the collectible fireflies show `count`, the
// number of collectibles it holds, until it leaves.
class CollectibleFeedbackStartEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    explicit CollectibleFeedbackStartEvent(int count) : count(count) {}
    int count;
};

// The character's feet left a marked room: every collectible firefly goes dark.
class CollectibleFeedbackEndEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;
};

// An order-1 altar's pulse ended (MinionAltarFeedback); the order-2 altars connected to it pulse in answer.
class FirstFeedbackDoneEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    explicit FirstFeedbackDoneEvent(std::uint32_t altarPrevId) : altar_prev_id(altarPrevId) {}
    // Entity::getPrevID of the sending altar's entity.
    std::uint32_t altar_prev_id;
};
