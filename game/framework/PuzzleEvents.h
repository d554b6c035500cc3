#pragma once
// The activation signal of the puzzle network. It lives in the framework because cameras, hazards,
// enemies, water and feedback send or answer it as well as the puzzles.

#include <memory>

#include "core/Event.h"

class Entity;

// ReactiveButtonStateChangeEvent: a sender (a pressure button, a trigger, a puzzle, a dying enemy) was
// switched on (state true) or off (state false). Senders deliver it to each of their target entities with
// Entity::HandleEvent, so only the handlers that the target's own components registered on that entity
// react. The event holds its sender weakly: getSender is empty once the sender is gone.
class ReactiveButtonStateChangeEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    ReactiveButtonStateChangeEvent(const std::shared_ptr<Entity>& sender, bool state)
        : mSender(sender), mState(state)
    {
    }

    std::shared_ptr<Entity> getSender() const { return mSender.lock(); }
    bool getState() const { return mState; }

private:
    std::weak_ptr<Entity> mSender;
    bool mState;
};

// CollectibleFeedbackEvent: the collectible count changed. A pick-up sends the new count with collected true;
// a spending (CollectibleContainerCmp::TakeCollectibles) sends the count before it with collected false.
// Sent with Messaging::trigger_event to every listener.
class CollectibleFeedbackEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    CollectibleFeedbackEvent(int count, bool collected) : count(count), collected(collected) {}

    int count;
    bool collected;
};
