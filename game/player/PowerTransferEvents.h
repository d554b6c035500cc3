#pragma once
// The events of the power transfer between the protagonist and the minion, beside LifeTransferEvent
// (PlayerEvents.h).
//
// The altars and the connection ends queue the PowerTransferEvent family with Messaging::push_event, so
// limbo and the controllers act at the next dispatch point of the frame. The minion feedback events are
// triggered at once for every listener.

#include <memory>

#include "core/Event.h"
#include "framework/PlayerEvents.h"

class Entity;

// An altar's interact with the partner altar occupied: `from` is the root of the interacting character,
// `to` the root of the character on the partner altar (both empty when the partner's character is gone).
class PowerTransferStartedEvent : public PowerTransferEvent
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    PowerTransferStartedEvent() = default;
    PowerTransferStartedEvent(std::weak_ptr<Entity> from, std::weak_ptr<Entity> to)
        : from(std::move(from)), to(std::move(to))
    {
    }

    std::weak_ptr<Entity> from;
    std::weak_ptr<Entity> to;
};

// An altar's interact with the partner altar empty: control goes back along the existing pairing.
class PowerTransferInConnectionEvent : public PowerTransferEvent
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;
};

// A character reached a connection end: the pairing ends.
class ConnectionEndedEvent : public PowerTransferEvent
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;
};

// For the minion's power feedback: the most powers the minion may take per transfer (negative: no
// limit) and how many of its slots are available.
class MinionFeedbackInit : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    MinionFeedbackInit(int maxPowers, int powersHeld) : max_powers(maxPowers), powers_held(powersHeld) {}

    int max_powers;
    int powers_held;
};

// The minion took one power from limbo; `remaining` more may follow during this transfer.
struct MinionTakePower : public Messaging::Event
{
    MESSAGING_DECLARE_EVENT_TYPE;

    explicit MinionTakePower(int remaining) : remaining(remaining) {}

    int remaining;
};
