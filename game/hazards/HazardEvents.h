#pragma once
// The hazards' events.

#include <glm/vec3.hpp>

#include "core/Event.h"

// An explosion happened: everything within the damage radius of the position takes the damage.
// Triggered globally by the explosive ball.
class ExplosionEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    ExplosionEvent(float radius, const glm::vec3& position, int damage)
        : mRadius(radius), mPosition(position), mDamage(damage)
    {
    }

    float getRadius() const { return mRadius; }
    const glm::vec3& getPosition() const { return mPosition; }
    int getDamage() const { return mDamage; }

private:
    float mRadius;
    glm::vec3 mPosition;
    int mDamage;
};
