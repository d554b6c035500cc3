#pragma once
// Geometry shared by the steering behaviours and the movement patterns: horizontal directions, the signed
// yaw of a turn, and which ray hits an enemy may look through. Main thread only.

#include <string>
#include <vector>

#include <glm/vec3.hpp>

class Entity;

namespace EnemyGeometry
{
// The horizontal unit vector from p to t; a difference within 0.0001 on both axes is returned unscaled.
glm::vec3 HorizontalUnit(const glm::vec3& p, const glm::vec3& t);
// The signed yaw in degrees that turns the forward axis `forward` onto the direction `v` about the
// vertical (negative when turning by the negative angle lands on v). A result that is not a number is
// also written to the log as a bare number.
float SignedYaw(const glm::vec3& forward, const glm::vec3& v);
// The signed turn in degrees about the vertical from the entity's forward (Z) axis to the point, both in
// world space; 0 for a point at the entity's position.
float YawToPoint(const Entity& entity, const glm::vec3& point);

// The collision group of an entity's collider; `has` is false (and the name empty) without a collider.
std::string CollisionGroup(const Entity& entity, bool& has);
// Whether a ray hit on `hit` stops the enemy's rays: a ghost never stops them, nor a collider of the
// enemy's own group; an entity without a collider is solid.
bool IsSolidHit(const Entity& hit, bool ownHasGroup, const std::string& ownGroup);
// Whether the entity carries any of the tags.
bool HasAnyTag(const Entity& entity, const std::vector<std::string>& tags);
} // namespace EnemyGeometry
