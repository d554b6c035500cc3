#pragma once
// The events by which enemies find and hurt the character under control.

#include <memory>

#include <glm/vec3.hpp>

#include "core/Event.h"

class Entity;

// Asks who the active player is; the character with control answers with setPlayer. Sent globally.
class GetActivePlayerEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    // Replaces any earlier answer; the event holds it weakly.
    void setPlayer(std::shared_ptr<Entity> player) { mPlayer = player; }
    std::shared_ptr<Entity> getPlayer() const { return mPlayer.lock(); }

private:
    std::weak_ptr<Entity> mPlayer;
};

// Asks the controllers at once which entity holds the controller in control (the protagonist's or the
// minion's root); empty when none has control.
std::shared_ptr<Entity> GetActivePlayer();

// Hurts the character under control by `damage`. Sent globally.
class DamageActivePlayerEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    explicit DamageActivePlayerEvent(int damage) : mDamage(damage) {}
    int getDamage() const { return mDamage; }

private:
    int mDamage;
};

// Knocks a character back; the direction is the contact normal as the sender saw it. Delivered to the
// character's root with Entity::HandleEvent.
class KnockBackPlayerEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    explicit KnockBackPlayerEvent(const glm::vec3& direction) : mDirection(direction) {}
    const glm::vec3& getDirection() const { return mDirection; }

private:
    glm::vec3 mDirection;
};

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
