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

    void setPlayer(const std::shared_ptr<Entity>& player) { mPlayer = player; }
    std::shared_ptr<Entity> getPlayer() const { return mPlayer.lock(); }

private:
    std::weak_ptr<Entity> mPlayer;
};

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
