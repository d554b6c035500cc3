/*
 * Registers the hazard events' types and implements the explosion's range test and its damage
 * clamp.
 */
#include "framework/HazardEvents.h"

#include <climits>

#include <glm/geometric.hpp>

RTTI_DEFINE_TYPE(ExplosionEvent, "class ExplosionEvent", Messaging::Event);
RTTI_DEFINE_TYPE(BallLaunchedEvent, "class BallLaunchedEvent", Messaging::Event);
RTTI_DEFINE_TYPE(EnemyKillRequestEvent, "class EnemyKillRequestEvent", Messaging::Event);

bool ExplosionEvent::Reaches(const glm::vec3& point, float range) const
{
    const glm::vec3 offset = point - position;
    // Compares squares, skipping a square root: range 2 reaches offset (1,1,1), since 3 ≤ 4.
    return glm::dot(offset, offset) <= range * range;
}

int ExplosionEvent::SignedDamage() const
{
    return damage > static_cast<std::uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(damage);
}
