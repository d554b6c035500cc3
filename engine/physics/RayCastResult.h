#pragma once

#include <memory>
#include <vector>

#include "physics/Ray.h"
#include "physics/RayHitData.h"

class Entity;

// RayCastResult: what an immediate ray cast found: the ray, and two parallel lists, the entities hit and
// where each was hit, nearest first (an entity with two colliders can stand twice). Returned by value by
// the collision system; owns its lists.
class RayCastResult
{
public:
    using EntityVector = std::vector<std::shared_ptr<Entity>>;

    // Takes over both lists, which must be of equal length.
    RayCastResult(const Ray& ray, RayHitDataVector&& hits, EntityVector&& entities);
    RayCastResult(const RayCastResult& other);
    ~RayCastResult();

    const Ray& getRay() const { return mRay; }
    const RayHitDataVector& getHitData() const { return mHits; }
    const EntityVector& getHittedEnts() const { return mEntities; }
    unsigned int getHitNum() const { return static_cast<unsigned int>(mHits.size()); }

    // The nearest entity, or an empty pointer when nothing was hit.
    std::shared_ptr<Entity> getNearestEnt() const;
    // The nearest hit, or with no hits a record all zero with distance FLT_MAX.
    RayHitData getNearestHitData() const;

private:
    EntityVector mEntities;
    RayHitDataVector mHits;
    Ray mRay;
};
