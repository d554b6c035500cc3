/*
 * Builds oriented boxes from a rotation and compares quaternions within a fixed tolerance.
 */
#include "physics/OBB.h"

#include <cmath>

RTTI_DEFINE_TYPE(Collisions::OBB, "class Collisions::OBB", Collisions::BoundingBox);

namespace Collisions
{

OBB::OBB(const glm::vec3& centre, const glm::vec3& halfExtents, const glm::quat& rotation)
    : BoundingBox(centre, halfExtents)
{
    setOrientation(rotation);
}

void OBB::setAxes(const glm::vec3& x, const glm::vec3& y, const glm::vec3& z)
{
    mAxes[0] = x;
    mAxes[1] = y;
    mAxes[2] = z;
}

void OBB::setOrientation(const glm::quat& rotation)
{
    mRotation = rotation;
    // Rotating the world unit axes gives the box's local axes in world space, so the stored axes
    // match the stored rotation.
    setAxes(rotation * glm::vec3(1.0f, 0.0f, 0.0f), rotation * glm::vec3(0.0f, 1.0f, 0.0f),
            rotation * glm::vec3(0.0f, 0.0f, 1.0f));
}

bool QuatEquals(const glm::quat& a, const glm::quat& b)
{
    constexpr float cEpsilon = 0.0001f;
    // The comparison is strict: components that differ by exactly 0.0001 count as different.
    return std::fabs(a.x - b.x) < cEpsilon && std::fabs(a.y - b.y) < cEpsilon &&
           std::fabs(a.z - b.z) < cEpsilon && std::fabs(a.w - b.w) < cEpsilon;
}

} // namespace Collisions
