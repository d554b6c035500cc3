#pragma once

#include <glm/glm.hpp>

#include "core/RTTI.h"
#include "physics/IBoundingVolume.h"

namespace Collisions
{

// BoundingBox: the common part of the two box volumes, the half extents (half the box's size along
// each of its own axes). Abstract; see AABB and OBB.
class BoundingBox : public IBoundingVolume
{
public:
    RTTI_DECLARE_TYPE;

    const glm::vec3& getHalfExtents() const { return mHalfExtents; }
    void setHalfExtents(const glm::vec3& halfExtents) { mHalfExtents = halfExtents; }

protected:
    BoundingBox() = default;
    BoundingBox(const glm::vec3& centre, const glm::vec3& halfExtents)
        : IBoundingVolume(centre), mHalfExtents(halfExtents)
    {
    }
    BoundingBox(const BoundingBox&) = default;
    BoundingBox& operator=(const BoundingBox&) = default;
    ~BoundingBox() = default;

    glm::vec3 mHalfExtents{0.0f};
};

} // namespace Collisions
