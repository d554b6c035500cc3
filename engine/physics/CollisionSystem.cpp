/*
 * Forwards the engine's collision requests to an octree checking algorithm it owns, and keeps that
 * algorithm's collision table in step with a JSON resource. The registration, table and ray
 * methods dereference the algorithm without a check, so Initialize must run first. Update brackets
 * one algorithm step with global pre and post events. Loading a table also hooks the resource's
 * reload event, so a reload re-applies the document through the same path.
 */
#include "physics/CollisionSystem.h"

#include "core/Console.h"
#include "core/EventDispatcher.h"
#include "physics/CollisionCmp.h"
#include "physics/CollisionEvents.h"
#include "world/TResource.h"

RTTI_DEFINE_SINGLETON_TYPE(CollisionSystem, "class ISingleton<class CollisionSystem>");
RTTI_DEFINE_TYPE(CollisionSystem, "class CollisionSystem", ISingleton<CollisionSystem>);

void CollisionSystem::Initialize()
{
    mpAlgorithm = wkz::MakeUnique<Collisions::OctreeCollCheckingAlg>();
}

void CollisionSystem::Update(float)
{
    // When inactive or not yet initialised, no events are sent and queued rays stay queued.
    if (!mbActive || !mpAlgorithm)
        return;
    Messaging::trigger_event(PreCollisionUpdateEvent());
    mpAlgorithm->Update();
    Messaging::trigger_event(PostCollisionUpdateEvent());
}

void CollisionSystem::Register(const std::shared_ptr<CollisionCmp>& collider)
{
    mpAlgorithm->AddCmp(collider);
}

void CollisionSystem::Unregister(const std::shared_ptr<CollisionCmp>& collider)
{
    mpAlgorithm->RemoveCmp(collider);
}

void CollisionSystem::ObjectAboutToDestroy(const std::shared_ptr<CollisionCmp>& collider)
{
    mpAlgorithm->EndPairsOf(collider);
}

void CollisionSystem::SceneChanged()
{
    mpAlgorithm->ClearPairs();
}

void CollisionSystem::LoadCollisionTable(const ResourceWrapper<JsonResource>& table)
{
    const std::shared_ptr<TResource<JsonResource>> resource = table.getUnderlyingResource();
    if (!resource)
    {
        detail::LogWarning("CollisionSystem::LoadCollisionTable", "The table was not loaded correcty.");
        return;
    }
    // One reload handler per resource, however often the table is loaded.
    Messaging::EventHandler& handler = resource->get_event_handler();
    handler.unregister_handler(this, &CollisionSystem::OnResourceReloadEvent);
    handler.register_handler(this, &CollisionSystem::OnResourceReloadEvent);

    // An empty data pointer leaves the table as it is, but the reload handler stays hooked so a
    // later reload can fill it.
    if (const JsonResource* document = table.get())
        LoadCollisionTable(document->getData());
}

void CollisionSystem::LoadCollisionTable(const Json::Value& document)
{
    // Only the pairs the document names are overwritten; all other pairs keep their earlier
    // values.
    mpAlgorithm->getCollisionTable().Load(document);
}

void CollisionSystem::ChangeCollisionGroupBehavior(const char* groupA, const char* groupB,
                                                   Collisions::CollBehavior behavior)
{
    if (groupA == nullptr || groupB == nullptr)
    {
        detail::LogWarning("CollisionSystem::ChangeCollisionGroupBehavior", "A group name is missing.");
        return;
    }
    const int a = Collisions::getCollGroupAsInt(groupA);
    const int b = Collisions::getCollGroupAsInt(groupB);
    // getCollGroupAsInt gives -1 for unknown names and 23 for "MAX_TYPES"; both fail this check.
    if (!Collisions::isCollGroupValid(a) || !Collisions::isCollGroupValid(b))
    {
        // Names the first bad argument: with "Player" and "Foo", a is 1 and valid, so "Foo" is
        // logged; when both are bad, only groupA is named.
        detail::LogWarning("CollisionSystem::ChangeCollisionGroupBehavior", "Unknown collision group '",
                           Collisions::isCollGroupValid(a) ? groupB : groupA, "'; the table is not changed.");
        return;
    }
    mpAlgorithm->getCollisionTable().setBehavior(a, b, behavior);
}

void CollisionSystem::CastRay(const std::shared_ptr<Entity>& caster, const Ray& ray, bool nearestOnly)
{
    // Answered during the next Update, so no answer arrives while the system is inactive.
    mpAlgorithm->QueueRay(caster, ray, nearestOnly);
}

RayCastResult CollisionSystem::CastInstantRay(const Ray& ray, float maxDistance)
{
    RayCastResult::EntityVector entities;
    RayHitDataVector hits;
    // Runs the test immediately, even while the system is inactive, and moves both filled vectors
    // into the result.
    mpAlgorithm->CastRay(ray, maxDistance, entities, hits);
    return RayCastResult(ray, std::move(hits), std::move(entities));
}

void CollisionSystem::OnResourceReloadEvent(const ResourceReloadEvent& event)
{
    const std::shared_ptr<TResource<JsonResource>> resource =
        std::dynamic_pointer_cast<TResource<JsonResource>>(event.getRealResource());
    if (!resource)
        return;
    if (const std::shared_ptr<JsonResource> document = resource->get())
        LoadCollisionTable(document->getData());
}
