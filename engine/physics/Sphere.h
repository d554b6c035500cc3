#pragma once

#include <glm/glm.hpp>

#include "core/RTTI.h"
#include "physics/IBoundingVolume.h"

namespace Collisions
{

// Sphere: a centre and a radius, kind 2. The default sphere is all zero; a radius of 0 is a point.
class Sphere : public IBoundingVolume
{
public:
    RTTI_DECLARE_TYPE;

    Sphere() = default;
    Sphere(const glm::vec3& centre, float radius) : IBoundingVolume(centre), mRadius(radius) {}

    int getType() const override { return SPHERE_TYPE; }

    float getRadius() const { return mRadius; }
    void setRadius(float radius) { mRadius = radius; }

private:
    float mRadius = 0.0f;
};

} // namespace Collisions
