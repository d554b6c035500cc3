#pragma once

#include "physics/AABB.h"
#include "physics/IRayChecker.h"
#include "physics/OBB.h"
#include "physics/Ray.h"
#include "physics/RayHitData.h"
#include "physics/Sphere.h"

namespace Collisions
{

// RayChecker<V>: the ray test for volumes of class V (AABB, OBB or Sphere): the slab test with the box's
// centre and half extents, Ray::IntersectOBB with the box's rotation, or the sphere test.
template <typename V> class RayChecker : public IRayChecker
{
public:
    bool Check(const Ray& ray, const IBoundingVolume& volume, RayHitData& out) override;
};

template <> bool RayChecker<AABB>::Check(const Ray& ray, const IBoundingVolume& volume, RayHitData& out);
template <> bool RayChecker<OBB>::Check(const Ray& ray, const IBoundingVolume& volume, RayHitData& out);
template <> bool RayChecker<Sphere>::Check(const Ray& ray, const IBoundingVolume& volume, RayHitData& out);

// The per-volume step of a ray cast against colliders: the ray test of the volume's kind and, on a hit,
// distance 0 when the ray starts inside the volume or on its surface (the ray tests alone report the
// boundary behind or beyond such an origin). False for a miss or a volume of unknown kind. Allocates
// nothing.
bool CastRayAgainstVolume(const Ray& ray, const IBoundingVolume& volume, RayHitData& out);

} // namespace Collisions
