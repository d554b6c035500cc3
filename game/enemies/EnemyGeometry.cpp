/*
 * Free helpers for enemy steering. They give horizontal directions and signed yaw angles with a
 * 0.0001 tolerance, plus collider and tag tests that decide which ray hits count.
 */
#include "enemies/EnemyGeometry.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "core/Console.h"
#include "framework/GameMath.h"
#include "physics/CollisionCmp.h"
#include "world/Entity.h"

namespace EnemyGeometry
{
namespace
{
constexpr float EPSILON = 0.0001f;
constexpr float RAD_TO_DEG = 57.29578f;

bool AnyAtLeast(const glm::vec3& v)
{
    // True when any component reaches EPSILON; only then is normalising attempted.
    return std::fabs(v.x) >= EPSILON || std::fabs(v.y) >= EPSILON || std::fabs(v.z) >= EPSILON;
}
glm::vec3 NormaliseUnlessTiny(const glm::vec3& v)
{
    return AnyAtLeast(v) ? glm::normalize(v) : v;
}
} // namespace

glm::vec3 HorizontalUnit(const glm::vec3& p, const glm::vec3& t)
{
    const glm::vec3 d(t.x - p.x, 0.0f, t.z - p.z);
    // Only x and z are tested since y is already zero. For example, p = (0,0,0) and t =
    // (0.00005,3,0) return (0.00005,0,0) unnormalised.
    if (std::fabs(d.x) < EPSILON && std::fabs(d.z) < EPSILON)
        return d;
    return glm::normalize(d);
}

float SignedYaw(const glm::vec3& forward, const glm::vec3& direction)
{
    const glm::vec3 v = NormaliseUnlessTiny(direction);
    // Clamping keeps acos defined when rounding pushes the dot product slightly past ±1.
    const float c = std::clamp(glm::dot(forward, v), -1.0f, 1.0f);
    const float a = std::acos(c);
    const float g = a * RAD_TO_DEG;
    // Rotates forward about Y by +a; landing on v flips the sign. For forward (0,0,1) and v
    // (1,0,0), a is 90°, r is (-1,0,0) and differs from v, so the result is +90.
    const glm::vec3 r =
        NormaliseUnlessTiny(glm::vec3(forward.x * std::cos(a) - forward.z * std::sin(a), forward.y,
                                      forward.x * std::sin(a) + forward.z * std::cos(a)));
    const glm::vec3 diff = r - v;
    const bool lands =
        std::fabs(diff.x) < EPSILON && std::fabs(diff.y) < EPSILON && std::fabs(diff.z) < EPSILON;
    const float result = lands ? -g : g;
    if (std::isnan(result))
        detail::LogLine(result);
    return result;
}

float YawToPoint(const Entity& entity, const glm::vec3& point)
{
    const Transform3D& world = entity.getWorldTransform();
    const glm::vec3 d = point - world.getTranlation();
    // A zero difference returns 0 directly, avoiding SignedYaw on a vector that cannot be
    // normalised.
    return Math::IsNearlyZero(d) ? 0.0f : SignedYaw(world.getZAxis(), d);
}

std::string CollisionGroup(const Entity& entity, bool& has)
{
    std::shared_ptr<CollisionCmp> collider = entity.getComponent<CollisionCmp>();
    has = static_cast<bool>(collider);
    return collider ? collider->getCollGroup() : std::string();
}

bool IsSolidHit(const Entity& hit, bool ownHasGroup, const std::string& ownGroup)
{
    std::shared_ptr<CollisionCmp> collider = hit.getComponent<CollisionCmp>();
    if (!collider)
        return true;
    if (collider->isGhost())
        return false;
    // The group comparison applies only when the enemy itself has a collider. An enemy without one
    // treats every non-ghost collider as solid.
    return !(ownHasGroup && collider->getCollGroup() == ownGroup);
}

bool HasAnyTag(const Entity& entity, const std::vector<std::string>& tags)
{
    for (const std::string& tag : tags)
        if (entity.getTags().hasTag(tag.c_str()))
            return true;
    return false;
}
} // namespace EnemyGeometry
