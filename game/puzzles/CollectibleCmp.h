#pragma once

#include <memory>

#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "world/Archetype.h"
#include "world/GameLogicCmp.h"
#include "world/ResourceWrapper.h"

class Entity;
class CheckpointLoadEvent;
class CheckpointTakenEvent;
class ReactiveButtonStateChangeEvent;
struct CollisionStartedEvent;

// CollectibleCmp: a pick-up of the level, on an entity with a SphereColliderCmp, a descendant tagged
// "Particles" (ParticleSystemCmp) and a descendant "collectible_mask" (RenderableCmp). An entity tagged
// "Player" that carries a CollectibleContainerCmp and touches it takes it: the count goes up by one
// (CollectibleFeedbackEvent), the pick-particles burst, a wailer cries "pick_collectible", and the pick-up
// hides (collider off, mask invisible, particles off) but stays until a checkpoint load finds it recorded
// under "destroy_collectible" and destroys it. With "start_activated" false it starts hidden and a true
// activation signal shows it. A taken pick-up is never collected again, whatever signal it receives.
// Missing parts are skipped with one warning naming them. Main thread only.
class CollectibleCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    CollectibleCmp() : GameLogicCmp(Gameplay) {}
    CollectibleCmp(const CollectibleCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "CollectibleCmp"; }

    void InternalInit() override;
    void LogicInit() override;
    // Reads "pick_particles" only.
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    bool isTaken() const { return mbTaken; }

    void OnCollisionStarted(const CollisionStartedEvent& event);
    void OnCheckpointTaken(CheckpointTakenEvent& event);
    void OnCheckpointLoad(const CheckpointLoadEvent& event);
    void OnActivation(const ReactiveButtonStateChangeEvent& event);

    bool start_activated = true;

private:
    // Switches the collider, the mask and the particles together.
    void Show(bool shown);
    void WarnMissing(unsigned bit, const char* what) const;

    ResourceWrapper<Archetype> mPickParticles;
    bool mbTaken = false;
    mutable unsigned mWarned = 0;
};
