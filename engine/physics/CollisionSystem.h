#pragma once

#include <memory>

#include <json/value.h>

#include "core/ISingleton.h"
#include "core/Listener.h"
#include "core/Memory.h"
#include "core/RTTI.h"
#include "physics/CollisionGroups.h"
#include "physics/OctreeCollCheckingAlg.h"
#include "physics/Ray.h"
#include "physics/RayCastResult.h"
#include "world/JsonResource.h"
#include "world/ResourceReloadEvent.h"
#include "world/ResourceWrapper.h"

class CollisionCmp;
class Entity;

// CollisionSystem: the engine singleton through which the rest of the engine reaches collision.
//
// Owns the collision-checking algorithm (an OctreeCollCheckingAlg, made by Initialize), which holds the
// registered colliders, the pair lists, the queued rays and the collision table. The scene's frame calls
// Update once, after physics and before the simulation regions; the update is framed by a global
// PreCollisionUpdateEvent and PostCollisionUpdateEvent. Each scene loads its collision table through
// LoadCollisionTable; a table stays in force for the next scene except for the pairs that scene names.
// setActive(false) (the pause menu) suspends everything: no detection, no events, queued rays wait.
// Created by the application after the sound system and before the reactive system. Main thread only.
class CollisionSystem : public ISingleton<CollisionSystem>, public Messaging::Listener
{
public:
    RTTI_DECLARE_TYPE;

    // One collision update when active; dt is not used.
    void Update(float dt);

    void Register(const std::shared_ptr<CollisionCmp>& collider);
    void Unregister(const std::shared_ptr<CollisionCmp>& collider);
    // Ends the collider's current contacts (CollisionEndedEvent to both entities).
    void ObjectAboutToDestroy(const std::shared_ptr<CollisionCmp>& collider);
    // Forgets every pair without sending anything, so the next scene starts its contacts afresh.
    void SceneChanged();

    // Applies the table document of the resource and follows its reloads. An empty handle is logged and
    // the table keeps its contents.
    void LoadCollisionTable(const ResourceWrapper<JsonResource>& table);
    void LoadCollisionTable(const Json::Value& document);
    // Sets the behaviour of the two groups both ways; names outside the 23 groups are logged and ignored.
    void ChangeCollisionGroupBehavior(const char* groupA, const char* groupB,
                                      Collisions::CollBehavior behavior);

    // Queues a ray answered in the next update: RayIntersectedEvent to the caster, RayHitEvent to each
    // entity hit (only the nearest with nearestOnly); nothing at all when it hits nothing.
    void CastRay(const std::shared_ptr<Entity>& caster, const Ray& ray, bool nearestOnly);
    // The hits at once, nearest first; colliders whose surrounding sphere lies beyond maxDistance are not
    // tested.
    RayCastResult CastInstantRay(const Ray& ray, float maxDistance);

    void setActive(bool active) { mbActive = active; }
    bool isActive() const { return mbActive; }

    void OnResourceReloadEvent(const ResourceReloadEvent& event);

    Collisions::OctreeCollCheckingAlg& getAlgorithm() { return *mpAlgorithm; }

private:
    void Initialize() override;
    void Shutdown() override {}

    wkz::UniquePtr<Collisions::OctreeCollCheckingAlg> mpAlgorithm;
    bool mbActive = true;
};
