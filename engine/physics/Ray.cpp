/*
 * Intersects rays with spheres and boxes. The sphere test works from the ray's closest approach to
 * the centre. The box tests share one slab test: IntersectAABB calls it directly, IntersectOBB
 * calls it in the box's local space, and IntersectBox chooses between the two by the transform's
 * orientation.
 */
#include "physics/Ray.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "world/Transform3D.h"

namespace
{
constexpr float cEpsilon = 0.0001f;

bool IsNearZero(float value)
{
    return value > -cEpsilon && value < cEpsilon;
}
} // namespace

Ray::Ray(const glm::vec3& origin, const glm::vec3& direction) : mOrigin(origin)
{
    setDirection(direction);
}

void Ray::setDirection(const glm::vec3& direction)
{
    if (IsNearZero(direction.x) && IsNearZero(direction.y) && IsNearZero(direction.z))
        mDirection = direction;
    else
        mDirection = glm::normalize(direction);
}

bool Ray::IntersectSphere(const glm::vec3& centre, float radius, RayHitData& out) const
{
    const glm::vec3 toCentre = centre - mOrigin;
    const float along = glm::dot(mDirection, toCentre);
    // This is the squared distance from the centre to the ray's line, found by Pythagoras from the
    // centre vector and its projection along the direction.
    const float lineDistanceSq = glm::dot(toCentre, toCentre) - along * along;
    const float radiusSq = radius * radius;
    if (lineDistanceSq > radiusSq)
        return false;
    const float halfChord = std::sqrt(radiusSq - lineDistanceSq);
    // The near crossing, unless the origin is inside (or the sphere behind it): then the far one.
    const float t = along > halfChord + FLT_EPSILON ? along - halfChord : along + halfChord;
    // For origin 0, direction (1, 0, 0), centre (5, 0, 0) and radius 1: along is 5, the half chord
    // 1, so t is 4, the point (4, 0, 0) and the normal (-1, 0, 0). A sphere wholly behind the
    // origin gives t <= 0 and is missed.
    if (!(t > FLT_EPSILON))
        return false;
    out.point = mOrigin + mDirection * t;
    out.normal = (out.point - centre) * (1.0f / radius);
    out.distance = glm::length(out.point - mOrigin);
    return true;
}

bool Ray::IntersectAABB(const glm::vec3& centre, const glm::vec3& halfExtents, RayHitData& out) const
{
    return IntersectAABBInternal(mOrigin, mDirection, centre, halfExtents, out);
}

bool Ray::IntersectOBB(const glm::vec3& centre, const glm::vec3& halfExtents, const glm::quat& rotation,
                       RayHitData& out) const
{
    // Into the box's space, where it is the cube of half extent 1 at the origin.
    const glm::mat4 toWorld = Transform3D(centre, halfExtents, rotation).getMtx();
    const glm::mat4 toLocal = glm::inverse(toWorld);
    const glm::vec3 localOrigin = glm::vec3(toLocal * glm::vec4(mOrigin, 1.0f));
    // Two points are mapped instead of the direction itself, so the translation cancels in their
    // difference while rotation and scale still act on it. The normalisation below removes the
    // sample length.
    const glm::vec3 localAhead = glm::vec3(toLocal * glm::vec4(mOrigin + 10.0f * mDirection, 1.0f));
    // A ray without a direction keeps none here either (normalising zero gives NaN).
    glm::vec3 localDirection = localAhead - localOrigin;
    if (!IsNearZero(localDirection.x) || !IsNearZero(localDirection.y) || !IsNearZero(localDirection.z))
        localDirection = glm::normalize(localDirection);

    RayHitData local;
    if (!IntersectAABBInternal(localOrigin, localDirection, glm::vec3(0.0f), glm::vec3(1.0f), local))
        return false;
    // The hit is mapped back and its distance measured in world space, because local lengths are
    // stretched by the half extents.
    out.point = glm::vec3(toWorld * glm::vec4(local.point, 1.0f));
    out.distance = glm::length(out.point - mOrigin);
    return true;
}

bool Ray::IntersectBox(const Transform3D& box, RayHitData& out) const
{
    const glm::quat& orientation = box.getOrientation();
    const glm::vec3 halfExtents = box.getScale() * 0.5f;
    if (IsNearZero(orientation.x) && IsNearZero(orientation.y) && IsNearZero(orientation.z))
        return IntersectAABBInternal(mOrigin, mDirection, box.getTranlation(), halfExtents, out);
    return IntersectOBB(box.getTranlation(), halfExtents, orientation, out);
}

bool Ray::IntersectAABBInternal(const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& centre,
                                const glm::vec3& halfExtents, RayHitData& out)
{
    float tmin = -FLT_MAX;
    float tmax = FLT_MAX;
    bool constrained = false;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float low = centre[axis] - halfExtents[axis];
        const float high = centre[axis] + halfExtents[axis];
        if (IsNearZero(direction[axis]))
        {
            // Parallel to this pair of faces: the origin must lie between them.
            if (origin[axis] < low || origin[axis] > high)
                return false;
            continue;
        }
        const float t1 = (high - origin[axis]) / direction[axis];
        const float t2 = (low - origin[axis]) / direction[axis];
        // tmin becomes the latest entry and tmax the earliest exit over all slabs. For origin (-5,
        // 0, 0), direction (1, 0, 0) and a unit box at 0, x gives 4 and 6 while the origin lies
        // inside the y and z slabs, so the hit is (-1, 0, 0) at distance 4.
        tmin = std::max(tmin, std::min(t1, t2));
        tmax = std::min(tmax, std::max(t1, t2));
        constrained = true;
    }
    // tmax below 0 means the box is behind the origin; tmax below tmin means the slab intervals do
    // not overlap.
    if (tmax < 0.0f || tmax < tmin)
        return false;
    // Parallel to every pair of faces (no direction) with the origin inside: the hit is the origin.
    if (!constrained)
        tmin = 0.0f;
    out.point = origin + direction * tmin;
    out.distance = glm::length(out.point - origin);
    return true;
}
