/*
 * Implements the enemy's sight test. Update compares the squared distance with factor ×
 * view_distance; within that range, LineOfSight casts one flat ray and walks its hits to decide
 * whether the target is reached before anything that blocks. `seen` is cleared each frame before
 * the tests, so it reflects only the latest update. A failed sight test inside the range restores
 * factor to 1.
 */
#include "enemies/ViewFieldCmp.h"

#include <glm/geometric.hpp>

#include "core/Console.h"
#include "framework/GameMath.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "physics/CollisionCmp.h"
#include "physics/CollisionGroups.h"
#include "physics/CollisionSystem.h"
#include "physics/Ray.h"
#include "physics/RayCastResult.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(ViewFieldCmp, EnemyCmp);
GAME_CREATOR(ViewFieldCmp);

PROPERTIES_BEGIN(ViewFieldCmp)
GUARDED_PROPERTY("view_distance", view_distance);
GUARDED_PROPERTY("view_multiplier", view_multiplier);
PROPERTIES_END

namespace
{
// The group of an entity's collider; -1 without one.
int GroupOf(const Entity& entity)
{
    std::shared_ptr<CollisionCmp> collider = entity.getComponent<CollisionCmp>();
    return collider ? collider->getCollGroupIndex() : -1;
}
} // namespace

// A value that is not a JSON document leaves both fields unchanged.
void ViewFieldCmp::Load(const Json::Value& value)
{
    const char* place = "ViewFieldCmp::Load";
    if (!JsonMembers::IsDocument(value, place))
        return;
    JsonMembers::Read(value, "view_distance", view_distance, place);
    JsonMembers::Read(value, "view_multiplier", view_multiplier, place);
}

void ViewFieldCmp::Update(float)
{
    std::shared_ptr<Entity> aim = target.lock();
    std::shared_ptr<Entity> owner = getOwner();
    // This returns before `seen` is cleared, so without a target the last result stays as it was.
    if (!aim)
    {
        detail::LogWarning("ViewFieldCmp::Update", "Target not set");
        return;
    }
    if (!owner)
        return;
    seen = false;
    const glm::vec3 p = owner->getWorldTransform().getTranlation();
    const glm::vec3 t = aim->getWorldTransform().getTranlation();
    // Squared distances avoid a square root. Example: view_distance 5 and factor 1.5 give a range
    // of 7.5, and a target exactly 7.5 away passes because 56.25 is not greater than 56.25.
    const float range = factor * view_distance;
    const glm::vec3 offset = t - p;
    if (glm::dot(offset, offset) > range * range)
        return;
    seen = LineOfSight(p, t, *aim, range);
    // A target out of range leaves factor as it is; only a failed sight test within range restores
    // it.
    if (!seen)
        factor = 1.0f;
}

bool ViewFieldCmp::LineOfSight(const glm::vec3& from, const glm::vec3& to, const Entity& aim,
                               float range) const
{
    // The y difference is dropped, so the ray runs flat at the enemy's own height.
    const glm::vec3 direction(to.x - from.x, 0.0f, to.z - from.z);
    // Straight above or below there is no horizontal direction to look along.
    if (Math::IsNearlyZero(direction))
        return false;
    // The group indices are looked up on the first call only and then cached in the statics.
    static const int sCameraGroup = Collisions::getCollGroupAsInt("Camera");
    static const int sDoorGroup = Collisions::getCollGroupAsInt("Door");
    std::shared_ptr<Entity> owner = getOwner();
    // -1 marks no collider. The checks below also require group != -1, so a hit without a collider
    // never matches an owner's -1.
    const int ownGroup = owner ? GroupOf(*owner) : -1;

    const RayCastResult hits = CollisionSystem::getInstance().CastInstantRay(Ray(from, direction), range);
    const RayCastResult::EntityVector& entities = hits.getHittedEnts();
    const RayHitDataVector& data = hits.getHitData();
    // Hits are walked in the result's order; every case either skips or returns, so the first hit
    // that is not looked through decides the result.
    for (std::size_t i = 0; i < entities.size() && i < data.size(); ++i)
    {
        const std::shared_ptr<Entity>& hit = entities[i];
        if (!hit)
            continue;
        std::shared_ptr<CollisionCmp> collider = hit->getComponent<CollisionCmp>();
        const int group = collider ? collider->getCollGroupIndex() : -1;
        if (group != -1 && (group == ownGroup || group == sCameraGroup))
            continue;
        if (group != -1 && group == sDoorGroup)
            return false;
        // A hit past the range ends the search as unseen.
        if (data[i].distance > range)
            return false;
        if (hit.get() == &aim)
            return true;
        // Ghosts other than doors are looked through; any other hit that is not the target hides
        // it.
        if (collider && collider->isGhost())
            continue;
        return false;
    }
    // No hits at all, or only hits that were looked through, count as unseen.
    return false;
}
