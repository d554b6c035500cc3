/*
 * Registers the runtime types of the collision and ray events: the three contact events derive
 * from CollisionEvent, the rest from Messaging::Event. The contact queries lock the weak reference
 * to the other entity and look up its collider, so each returns false once either is gone. The ray
 * accessors read the sender's vectors, which the event only points at.
 */
#include "physics/CollisionEvents.h"

#include <string_view>

#include "physics/CollisionCmp.h"
#include "world/Entity.h"

RTTI_DEFINE_TYPE(CollisionEvent, "struct CollisionEvent", Messaging::Event);
RTTI_DEFINE_TYPE(CollisionStartedEvent, "struct CollisionStartedEvent", CollisionEvent);
RTTI_DEFINE_TYPE(CollisionPersistedEvent, "struct CollisionPersistedEvent", CollisionEvent);
RTTI_DEFINE_TYPE(CollisionEndedEvent, "struct CollisionEndedEvent", CollisionEvent);
RTTI_DEFINE_TYPE(PreCollisionUpdateEvent, "struct PreCollisionUpdateEvent", Messaging::Event);
RTTI_DEFINE_TYPE(PostCollisionUpdateEvent, "struct PostCollisionUpdateEvent", Messaging::Event);
RTTI_DEFINE_TYPE(RayIntersectedEvent, "struct RayIntersectedEvent", Messaging::Event);
RTTI_DEFINE_TYPE(RayHitEvent, "struct RayHitEvent", Messaging::Event);

namespace
{

std::shared_ptr<CollisionCmp> ColliderOf(const std::shared_ptr<Entity>& entity)
{
    // An expired entity gives an empty collider rather than a dereference.
    return entity ? entity->getComponent<CollisionCmp>() : std::shared_ptr<CollisionCmp>();
}

} // namespace

CollisionEvent::CollisionEvent(const std::shared_ptr<Entity>& entity, const std::shared_ptr<Entity>& other,
                               const glm::vec3& normal, float penetration)
    : mEntity(entity), mOtherEntity(other), mNormal(normal), mPenetration(penetration)
{
}

bool CollisionEvent::isOtherGhost() const
{
    const std::shared_ptr<CollisionCmp> collider = ColliderOf(getOtherEntity());
    return collider && collider->isGhost();
}

bool CollisionEvent::isOtherStatic() const
{
    const std::shared_ptr<CollisionCmp> collider = ColliderOf(getOtherEntity());
    return collider && collider->isStatic();
}

bool CollisionEvent::isOtherDynamic() const
{
    const std::shared_ptr<CollisionCmp> collider = ColliderOf(getOtherEntity());
    return collider && collider->isDynamic();
}

bool CollisionEvent::hasOtherName(const std::string& name) const
{
    const std::shared_ptr<Entity> other = getOtherEntity();
    // The name is matched through a view of its data and size, so only an exact match passes.
    return other && std::string_view(other->getName().data(), other->getName().size()) == name;
}

std::shared_ptr<Entity> RayIntersectedEvent::getNearestEnt() const
{
    // The empty check avoids calling front() on an empty vector.
    return mpEntities->empty() ? std::shared_ptr<Entity>() : mpEntities->front();
}

RayHitData RayIntersectedEvent::getNearestHitData() const
{
    return mpHits->empty() ? RayHitData() : mpHits->front();
}
