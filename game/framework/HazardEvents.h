#pragma once
// The hazards' events. They live in the framework because the player, which stands below the hazards,
// answers the explosion, and the enemies send and answer the others.

#include <cstdint>
#include <memory>

#include <glm/vec3.hpp>

#include "core/Event.h"

class Entity;

// An explosive ball went off. Triggered globally and at once by the exploding ball (ExplosiveBallCmp);
// receivers measure the distance from `position` to their own entity and act when it is at most a range,
// the bound included: the player's health, shooter enemies and other balls within `deadly_range`, fragile
// floors and walls within `effective_range`. Lives on the sender's stack.
class ExplosionEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    ExplosionEvent(float deadlyRange, float effectiveRange, const glm::vec3& position, std::uint32_t damage,
                   const std::shared_ptr<Entity>& source)
        : deadly_range(deadlyRange), effective_range(effectiveRange), position(position), damage(damage),
          source(source)
    {
    }

    // Whether a point lies within `range` of the explosion, the bound included.
    bool Reaches(const glm::vec3& point, float range) const;
    // The damage as the health components count it (an amount beyond the int range is the int maximum).
    int SignedDamage() const;

    float deadly_range;
    float effective_range;
    glm::vec3 position;
    std::uint32_t damage;
    std::weak_ptr<Entity> source;
};

// Sent with Entity::HandleEvent by a launcher (the shooter enemy) to a ball it has just placed and given
// its velocity: an explosive ball starts moving and ignores contacts for `arming_time` seconds, so that it
// does not go off against its launcher. Other entities ignore it.
class BallLaunchedEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    explicit BallLaunchedEvent(float armingTime) : arming_time(armingTime) {}

    float arming_time;
};

// Sent with Entity::HandleEvent to an enemy's root entity by what kills enemies on touch (the enemy killer,
// the killing floor): each enemy behaviour answers with its own Kill. Hazards cannot call the enemies'
// behaviours directly, since the enemies stand on the hazards.
class EnemyKillRequestEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;
};
