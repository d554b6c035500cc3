#pragma once
// The events of the collision system: contact events (delivered to one entity at a time), the two global
// notifications around each collision update, and the answers to queued ray casts.

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "core/Event.h"
#include "physics/RayCastResult.h"
#include "physics/RayHitData.h"

class Entity;
class Ray;

// CollisionEvent: the base of the three contact events. The receiving entity gets itself as getEntity,
// the entity it touches as getOtherEntity and a normal pointing from the other entity towards itself.
// Holds both entities weakly. Handlers for CollisionEvent itself receive none of the subclasses (events
// are keyed by their exact class).
struct CollisionEvent : public Messaging::Event
{
    MESSAGING_DECLARE_EVENT_TYPE;

    CollisionEvent(const CollisionEvent&) = default;
    CollisionEvent& operator=(const CollisionEvent&) = default;

    std::shared_ptr<Entity> getEntity() const { return mEntity.lock(); }
    // Empty when the other entity no longer exists.
    std::shared_ptr<Entity> getOtherEntity() const { return mOtherEntity.lock(); }
    const glm::vec3& getNormal() const { return mNormal; }
    float getPenetration() const { return mPenetration; }

    // Queries on the other entity's collider; false when the other entity or its collider is gone.
    bool isOtherGhost() const;
    bool isOtherStatic() const;
    bool isOtherDynamic() const;
    // The other entity's name equals `name` exactly; false when the other entity is gone.
    bool hasOtherName(const std::string& name) const;

protected:
    CollisionEvent(const std::shared_ptr<Entity>& entity, const std::shared_ptr<Entity>& other,
                   const glm::vec3& normal, float penetration);

private:
    std::weak_ptr<Entity> mEntity;
    std::weak_ptr<Entity> mOtherEntity;
    glm::vec3 mNormal{0.0f};
    float mPenetration = 0.0f;
};

// The first update in which two entities touch.
struct CollisionStartedEvent : public CollisionEvent
{
    MESSAGING_DECLARE_EVENT_TYPE;
    CollisionStartedEvent(const std::shared_ptr<Entity>& entity, const std::shared_ptr<Entity>& other,
                          const glm::vec3& normal, float penetration)
        : CollisionEvent(entity, other, normal, penetration)
    {
    }
};

// Every further update in which they still touch.
struct CollisionPersistedEvent : public CollisionEvent
{
    MESSAGING_DECLARE_EVENT_TYPE;
    CollisionPersistedEvent(const std::shared_ptr<Entity>& entity, const std::shared_ptr<Entity>& other,
                            const glm::vec3& normal, float penetration)
        : CollisionEvent(entity, other, normal, penetration)
    {
    }
};

// The first update in which they no longer touch (with the last normal and penetration seen), or at once
// when one of the colliders is about to be destroyed.
struct CollisionEndedEvent : public CollisionEvent
{
    MESSAGING_DECLARE_EVENT_TYPE;
    CollisionEndedEvent(const std::shared_ptr<Entity>& entity, const std::shared_ptr<Entity>& other,
                        const glm::vec3& normal, float penetration)
        : CollisionEvent(entity, other, normal, penetration)
    {
    }
};

// Sent globally (at once) right before and right after each collision update.
struct PreCollisionUpdateEvent : public Messaging::Event
{
    MESSAGING_DECLARE_EVENT_TYPE;
};
struct PostCollisionUpdateEvent : public Messaging::Event
{
    MESSAGING_DECLARE_EVENT_TYPE;
};

// RayIntersectedEvent: the answer to a queued ray, sent to its caster when the ray hit anything: the hits
// nearest first with their entities. Refers to the sender's data: valid only during delivery; a handler
// copies what it keeps.
struct RayIntersectedEvent : public Messaging::Event
{
    MESSAGING_DECLARE_EVENT_TYPE;

    RayIntersectedEvent(const Ray& ray, const RayHitDataVector& hits,
                        const RayCastResult::EntityVector& entities)
        : mpEntities(&entities), mpHits(&hits), mpRay(&ray)
    {
    }

    const Ray& getRay() const { return *mpRay; }
    const RayHitDataVector& getHitData() const { return *mpHits; }
    const RayCastResult::EntityVector& getHittedEnts() const { return *mpEntities; }
    // The nearest entity hit (the event is sent only with at least one hit).
    std::shared_ptr<Entity> getNearestEnt() const;
    // The nearest hit, or the all-zero record with distance FLT_MAX when there is none.
    RayHitData getNearestHitData() const;

private:
    const RayCastResult::EntityVector* mpEntities;
    const RayHitDataVector* mpHits;
    const Ray* mpRay;
};

// RayHitEvent: sent to each entity a queued ray hit (only the nearest with nearestOnly), with the hit on it
// and the caster. Refers to the sender's data like RayIntersectedEvent.
struct RayHitEvent : public Messaging::Event
{
    MESSAGING_DECLARE_EVENT_TYPE;

    RayHitEvent(const Ray& ray, const RayHitData& hit, const std::shared_ptr<Entity>& caster)
        : mCaster(caster), mpRay(&ray), mpHit(&hit)
    {
    }

    const Ray& getRay() const { return *mpRay; }
    const RayHitData& getHitData() const { return *mpHit; }
    // Empty when the caster no longer exists.
    std::shared_ptr<Entity> getCasterEnt() const { return mCaster.lock(); }

private:
    std::weak_ptr<Entity> mCaster;
    const Ray* mpRay;
    const RayHitData* mpHit;
};
