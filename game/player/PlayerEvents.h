#pragma once
// The character's death events, sent globally with Messaging::trigger_event by its health component.

#include <memory>

#include "core/Event.h"

class Entity;

// The character is about to die (its health reached 0); carries the character's root.
class PlayerAboutToDieEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    explicit PlayerAboutToDieEvent(std::weak_ptr<Entity> player) : mPlayer(std::move(player)) {}
    std::shared_ptr<Entity> getPlayer() const { return mPlayer.lock(); }

private:
    std::weak_ptr<Entity> mPlayer;
};

// The death sequence is over: the level restarts from the last checkpoint.
class PlayerDieEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;
};
