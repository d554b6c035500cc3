#pragma once
// The character's events: its death, sent globally with Messaging::trigger_event by its health
// component, and the passing of control between the protagonist and the minion, queued with
// Messaging::push_event. They live in the framework because the cameras, which stand below the player,
// hear the death and pass control, and hazards, enemies, water and the front end send or hear the rest.

#include <memory>

#include <glm/vec3.hpp>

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

// The base of the events that move powers and control between the characters; never sent itself
// (handlers are keyed by the exact class, so a handler of this class receives none of them).
class PowerTransferEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;
};

// Control passes from the character `from` to the character `to` (normally their roots); each
// character's controller whose root is one of the two toggles its control. The flag is set when `to`
// should remember `from` as its partner (the player camera sets it before a death). Queued.
class LifeTransferEvent : public PowerTransferEvent
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    LifeTransferEvent(std::weak_ptr<Entity> from, std::weak_ptr<Entity> to, bool flag = false)
        : mFrom(std::move(from)), mTo(std::move(to)), mbFlag(flag)
    {
    }
    std::shared_ptr<Entity> getFrom() const { return mFrom.lock(); }
    std::shared_ptr<Entity> getTo() const { return mTo.lock(); }
    bool getFlag() const { return mbFlag; }

private:
    std::weak_ptr<Entity> mFrom;
    std::weak_ptr<Entity> mTo;
    bool mbFlag;
};

// Asks the character's controller to put back the camera snapshot it stored; it queues this for itself
// when it gains control.
class RestoreCameraEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;
};

// After a checkpoint load that brought a pairing back, limbo queues this so that control ends where it
// was when the checkpoint was taken, whatever the controllers' own records held (an entry missing, as in
// a save written while the characters' parts had no identifiers, or one shared by both characters): the
// controller of `to` has control afterwards and the camera follows it, the one of `from` has none. Unlike
// LifeTransferEvent it sets control instead of toggling it, so it changes nothing where the records
// agree. Queued, so it arrives after every controller has read its own record.
class RestoreControlEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    RestoreControlEvent(std::weak_ptr<Entity> from, std::weak_ptr<Entity> to)
        : mFrom(std::move(from)), mTo(std::move(to))
    {
    }
    std::shared_ptr<Entity> getFrom() const { return mFrom.lock(); }
    std::shared_ptr<Entity> getTo() const { return mTo.lock(); }

private:
    std::weak_ptr<Entity> mFrom;
    std::weak_ptr<Entity> mTo;
};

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
