/*
 * Shared helpers for the steering behaviours: a body lookup that warns, a gated timer step with
 * its ready test, the three-ray obstacle probe and the reader of "tags_to_skip". Advance moves a
 * timer only while it is neither blocked nor done, so once it reaches done it stays there and
 * isReady holds until something else resets or blocks the timer. ProbeRays fills an Obstacle
 * record that the caller passes in.
 */
#include "enemies/SteeringBehaviourCmp.h"

#include <glm/geometric.hpp>

#include "core/Console.h"
#include "core/ISingleton.h"
#include "enemies/EnemyGeometry.h"
#include "framework/CoolDown.h"
#include "framework/GameRegistration.h"
#include "physics/CollisionSystem.h"
#include "physics/Ray.h"
#include "physics/RigidBodyCmp.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(SteeringBehaviourCmp, GameLogicCmp);
GAME_CREATOR(SteeringBehaviourCmp);

// Looks the body up anew on every call, so the warning repeats each time none is found; callers
// must handle the empty result.
std::shared_ptr<RigidBodyCmp> SteeringBehaviourCmp::BodyOrWarn(const char* place) const
{
    std::shared_ptr<RigidBodyCmp> body = getComponent<RigidBodyCmp>();
    if (!body)
        detail::LogWarning(place, "Entity with Seek steering behavior doesn't have a RigidBodyCmp");
    return body;
}

void SteeringBehaviourCmp::Advance(CoolDown& timer, float dt)
{
    if (!timer.blocked && !timer.done)
        timer.Update(dt);
}

bool SteeringBehaviourCmp::isReady(const CoolDown& timer)
{
    return !timer.blocked && timer.done;
}

bool SteeringBehaviourCmp::ProbeRays(const glm::vec3& direction, float reach,
                                     const std::vector<std::string>& skip, Obstacle& out) const
{
    // Without an owner there is no position to cast from, so nothing is recorded and `out` is left
    // untouched.
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return false;
    bool hasGroup = false;
    // hasGroup reports whether the owner has a collider; only then is `group` its collision group,
    // which IsSolidHit uses to look through the enemy's own group.
    const std::string group = EnemyGeometry::CollisionGroup(*owner, hasGroup);
    // The flag is mutable so this const method can warn only once per component.
    if (!hasGroup && !mbWarnedNoCollider)
    {
        mbWarnedNoCollider = true;
        detail::LogWarning(getName(), "The enemy \"", owner->getName().c_str(),
                           "\" has no collider; its rays see every collider but ghosts as an obstacle.");
    }
    const Transform3D& world = owner->getWorldTransform();
    const glm::vec3 p = world.getTranlation();
    // Half the x scale along the world x axis: for an enemy of x scale 2, the side rays start 1
    // unit to the left and right of the centre.
    const glm::vec3 side = world.getXAxis() * (world.getScale().x / 2.0f);
    // A hit just past reach, up to reach + 0.1, is still recorded; best starts at this length so
    // any accepted hit is nearer than it.
    const float length = reach + 0.1f;
    float best = length;
    bool found = false;
    CollisionSystem& collisions = ISingleton<CollisionSystem>::getInstance();
    for (const glm::vec3& origin : {p - side, p, p + side})
    {
        const RayCastResult result = collisions.CastInstantRay(Ray(origin, direction), length);
        const auto& hits = result.getHitData();
        const auto& entities = result.getHittedEnts();
        // Each ray contributes at most one hit, the first in the result's order that is not
        // skipped.
        for (std::size_t i = 0; i < hits.size(); ++i)
        {
            const std::shared_ptr<Entity>& hit = entities[i];
            if (!hit || hit == owner || !EnemyGeometry::IsSolidHit(*hit, hasGroup, group) ||
                EnemyGeometry::HasAnyTag(*hit, skip))
                continue;
            // A nearer hit replaces the record unless it is the entity already recorded. Example:
            // the centre ray hits a wall at 2.0 and a side ray hits the same wall at 1.5, so the
            // 2.0 record stays.
            if (hits[i].distance < best && !(found && hit == out.entity))
            {
                out.entity = hit;
                out.point = hits[i].point;
                out.distance = hits[i].distance;
                best = hits[i].distance;
                found = true;
            }
            // The loop stops at the first hit that is not skipped, even when that hit was not
            // nearer, so entities behind it are never considered for this ray.
            break;
        }
    }
    return found;
}

// A missing key leaves `tags` as it is, and a value that is not an array is warned about and
// ignored. Elements that are not strings are warned about one by one and skipped. Names are
// appended rather than replaced, so calling this twice accumulates them.
void SteeringBehaviourCmp::ReadTags(const Json::Value& value, std::vector<std::string>& tags,
                                    const char* place)
{
    const Json::Value& list = value["tags_to_skip"];
    if (list.isNull())
        return;
    if (!list.isArray())
    {
        detail::LogWarning(place, "\"tags_to_skip\" must be an array of tag names; it is ignored.");
        return;
    }
    for (const Json::Value& tag : list)
    {
        if (tag.isString())
            tags.push_back(tag.asString());
        else
            detail::LogWarning(place,
                               "\"tags_to_skip\" holds a value that is not a tag name; it is skipped.");
    }
}
