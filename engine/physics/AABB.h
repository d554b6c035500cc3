#pragma once

#include <glm/glm.hpp>

#include "core/RTTI.h"
#include "physics/BoundingBox.h"

namespace Collisions
{

// AABB: a box along the world axes, kind 0. The default box is all zero.
class AABB : public BoundingBox
{
public:
    RTTI_DECLARE_TYPE;

    AABB() = default;
    AABB(const glm::vec3& centre, const glm::vec3& halfExtents) : BoundingBox(centre, halfExtents) {}

    int getType() const override { return AABB_TYPE; }
};

} // namespace Collisions
