#pragma once

#include "physics/AABB.h"
#include "physics/ContactData.h"
#include "physics/ICollisionCheker.h"
#include "physics/IBoundingVolume.h"
#include "physics/OBB.h"
#include "physics/Sphere.h"

namespace Collisions
{

// CollisionChecker<A, B>: the overlap test of a volume of kind A against one of kind B, with A's normal
// pointing from B towards A. Its nested Inverse runs the same test for the arguments in the other order
// (B, A) and negates the normal. Tests exist for (AABB, AABB), (OBB, OBB), (AABB, OBB), (Sphere, Sphere),
// (Sphere, AABB) and (Sphere, OBB); the static Check is the typed test, callable without an object
// (point lights use the sphere-against-box one).
//
// Exact touching counts as overlap. Tests that involve an oriented box decide overlap only: they leave the
// record's zero normal and zero penetration, which the contact code relies on (such contacts are never
// pushed apart).
template <typename A, typename B> class CollisionChecker : public ICollisionCheker
{
public:
    static bool Check(const A& a, const B& b, ContactData& out);

    bool Check(const IBoundingVolume& a, const IBoundingVolume& b, ContactData& out) override
    {
        return Check(static_cast<const A&>(a), static_cast<const B&>(b), out);
    }

    class Inverse : public ICollisionCheker
    {
    public:
        // a is of kind B, b of kind A.
        bool Check(const IBoundingVolume& a, const IBoundingVolume& b, ContactData& out) override
        {
            if (!CollisionChecker::Check(static_cast<const A&>(b), static_cast<const B&>(a), out))
                return false;
            out.normal = -out.normal;
            return true;
        }
    };
};

template <> bool CollisionChecker<AABB, AABB>::Check(const AABB& a, const AABB& b, ContactData& out);
template <> bool CollisionChecker<OBB, OBB>::Check(const OBB& a, const OBB& b, ContactData& out);
template <> bool CollisionChecker<AABB, OBB>::Check(const AABB& a, const OBB& b, ContactData& out);
template <> bool CollisionChecker<Sphere, Sphere>::Check(const Sphere& a, const Sphere& b, ContactData& out);
template <> bool CollisionChecker<Sphere, AABB>::Check(const Sphere& a, const AABB& b, ContactData& out);
template <> bool CollisionChecker<Sphere, OBB>::Check(const Sphere& a, const OBB& b, ContactData& out);

} // namespace Collisions
