/*
 * Runs the ray test for a bounding volume's kind and sets the distance to 0 when the ray starts
 * inside. Each RayChecker specialisation casts the volume to its class and forwards to the
 * matching Ray test. CastRayAgainstVolume picks the specialisation by getType, then asks the
 * collision checker whether the origin lies inside.
 */
#include "physics/RayChecker.h"

#include "physics/CollisionChecker.h"

namespace Collisions
{

template <> bool RayChecker<AABB>::Check(const Ray& ray, const IBoundingVolume& volume, RayHitData& out)
{
    // The cast depends on the volume being an AABB; CastRayAgainstVolume picks this specialisation
    // only for AABB_TYPE.
    const AABB& box = static_cast<const AABB&>(volume);
    return ray.IntersectAABB(box.getCentre(), box.getHalfExtents(), out);
}

template <> bool RayChecker<OBB>::Check(const Ray& ray, const IBoundingVolume& volume, RayHitData& out)
{
    const OBB& box = static_cast<const OBB&>(volume);
    return ray.IntersectOBB(box.getCentre(), box.getHalfExtents(), box.getRotation(), out);
}

template <> bool RayChecker<Sphere>::Check(const Ray& ray, const IBoundingVolume& volume, RayHitData& out)
{
    const Sphere& sphere = static_cast<const Sphere&>(volume);
    return ray.IntersectSphere(sphere.getCentre(), sphere.getRadius(), out);
}

namespace
{
// True when the point lies inside the volume or on its surface: a sphere of radius 0 overlaps it.
template <typename V> bool Contains(const IBoundingVolume& volume, const glm::vec3& point)
{
    ContactData scratch;
    return CollisionChecker<Sphere, V>::Check(Sphere(point, 0.0f), static_cast<const V&>(volume), scratch);
}
} // namespace

bool CastRayAgainstVolume(const Ray& ray, const IBoundingVolume& volume, RayHitData& out)
{
    bool hit = false;
    bool inside = false;
    switch (volume.getType())
    {
    case AABB_TYPE:
        hit = RayChecker<AABB>().Check(ray, volume, out);
        // The containment test runs only after a hit, so a miss costs a single test.
        inside = hit && Contains<AABB>(volume, ray.getOrigin());
        break;
    case OBB_TYPE:
        hit = RayChecker<OBB>().Check(ray, volume, out);
        inside = hit && Contains<OBB>(volume, ray.getOrigin());
        break;
    case SPHERE_TYPE:
        hit = RayChecker<Sphere>().Check(ray, volume, out);
        inside = hit && Contains<Sphere>(volume, ray.getOrigin());
        break;
    default:
        return false;
    }
    // Only the distance changes; the point and normal stay as the ray test wrote them.
    if (inside)
        out.distance = 0.0f;
    return hit;
}

} // namespace Collisions
