/*
 * Holds one ray cast's ray together with its hit and entity lists; the nearest getters read the
 * first entries, since the lists come nearest first.
 */
#include "physics/RayCastResult.h"

RayCastResult::RayCastResult(const Ray& ray, RayHitDataVector&& hits, EntityVector&& entities)
    : mEntities(std::move(entities)), mHits(std::move(hits)), mRay(ray)
{
}

RayCastResult::RayCastResult(const RayCastResult& other) = default;

RayCastResult::~RayCastResult() = default;

std::shared_ptr<Entity> RayCastResult::getNearestEnt() const
{
    if (mEntities.empty())
        return nullptr;
    return mEntities.front();
}

RayHitData RayCastResult::getNearestHitData() const
{
    if (mHits.empty())
        return RayHitData();
    return mHits.front();
}
