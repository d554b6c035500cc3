#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "physics/RayHitData.h"

class Transform3D;

// Ray: an origin and a unit direction, a value type. Cameras build them for picking, game components for
// looking along a line; the Intersect tests find where the ray meets one shape and allocate nothing.
//
// A direction whose three components all lie strictly between -0.0001 and 0.0001 is kept as given
// instead of normalised (a zero direction stays zero rather than turning into NaN); such a ray meets a box
// or sphere only where its origin lies.
//
// The tests fill `out` only on a hit. Box tests write the point and the distance but no normal; a ray
// starting inside a box reports the entry point behind its origin (distance is still positive).
class Ray
{
public:
    Ray() = default;
    Ray(const glm::vec3& origin, const glm::vec3& direction);

    const glm::vec3& getOrigin() const { return mOrigin; }
    const glm::vec3& getDirection() const { return mDirection; }
    void setOrigin(const glm::vec3& origin) { mOrigin = origin; }
    // Normalises the direction unless it is (near) zero; see above.
    void setDirection(const glm::vec3& direction);

    // The nearest crossing in front of the origin; from inside, the far side. Writes the normal too.
    bool IntersectSphere(const glm::vec3& centre, float radius, RayHitData& out) const;
    // A box along the world axes.
    bool IntersectAABB(const glm::vec3& centre, const glm::vec3& halfExtents, RayHitData& out) const;
    // A box turned by `rotation`. Half extents must not be zero.
    bool IntersectOBB(const glm::vec3& centre, const glm::vec3& halfExtents, const glm::quat& rotation,
                      RayHitData& out) const;
    // A transform taken as a box of its scale (the half extents are half the scale): axis-aligned when the
    // orientation has no x, y or z part (below 0.0001), oriented otherwise.
    bool IntersectBox(const Transform3D& box, RayHitData& out) const;

private:
    // The slab test shared by the box tests.
    static bool IntersectAABBInternal(const glm::vec3& origin, const glm::vec3& direction,
                                      const glm::vec3& centre, const glm::vec3& halfExtents, RayHitData& out);

    glm::vec3 mOrigin{0.0f};
    glm::vec3 mDirection{0.0f};
};
