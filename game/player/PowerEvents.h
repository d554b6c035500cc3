#pragma once
// The events of the strong and magnetic powers.
//
// The magnetic power (MagneticPowerLogicCmp) owns the magnet events: it asks every block for the closest
// one with GetClosestBlockEvent (global), tells the field to the world and to that block with
// ActiveMagneticFieldEvent, moves attached objects with MagneticAttachmentUpdateEvent, lets them go with
// MagneticFieldDeactivationEvent and announces the release with MagneticInterruptEvent (global). The strong
// power sends HandsBackEvent to the character root once a held block is put down.

#include <cfloat>
#include <memory>

#include <glm/vec3.hpp>

#include "core/Event.h"

class Entity;

class ActiveMagneticFieldEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    ActiveMagneticFieldEvent(const glm::vec3& centre, float range, float force, float orbitRange,
                             const std::shared_ptr<Entity>& source)
        : centre(centre), range(range), force(force), orbit_range(orbitRange), mSource(source)
    {
    }

    std::shared_ptr<Entity> getSource() const { return mSource.lock(); }
    // The pull of an object with a rigid body toward the centre (the explosive balls apply it to
    // themselves): a velocity in the horizontal plane, circling once inside the orbit.
    void AttractObject(const std::shared_ptr<Entity>& object) const;

    glm::vec3 centre;
    float range;
    float force;
    float orbit_range;

private:
    std::weak_ptr<Entity> mSource;
};

class GetClosestBlockEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    GetClosestBlockEvent(float range, const glm::vec3& position) : range(range), position(position) {}

    // The candidate test each block runs for itself with its own range multiplier; the nearest side
    // within reach wins, ties keep the block that answered first.
    void ConsiderBlock(const std::shared_ptr<Entity>& block, float rangeMul);

    std::shared_ptr<Entity> result;
    float best_distance = FLT_MAX;
    float range;
    glm::vec3 position;
};

class MagneticAttachmentUpdateEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    MagneticAttachmentUpdateEvent(const glm::vec3& delta, const glm::vec3& position)
        : delta(delta), position(position)
    {
    }

    glm::vec3 delta;
    glm::vec3 position;
};

class MagneticFieldDeactivationEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    MagneticFieldDeactivationEvent(const glm::vec3& centre, float propellingVelocity)
        : centre(centre), propelling_velocity(propellingVelocity)
    {
    }

    glm::vec3 centre;
    float propelling_velocity;
};

class MagneticInterruptEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    MagneticInterruptEvent(const glm::vec3& centre, float propellingVelocity, float range)
        : centre(centre), propelling_velocity(propellingVelocity), range(range)
    {
    }

    glm::vec3 centre;
    float propelling_velocity;
    float range;
};

class HandsBackEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;
};
