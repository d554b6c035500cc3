#pragma once

#include <memory>
#include <vector>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "framework/CoolDown.h"
#include "puzzles/InteractiveObjectCmp.h"
#include "world/EntityReference.h"

class CheckpointLoadEvent;
class CheckpointTakenEvent;
struct CollisionStartedEvent;

// ReactiveTriggerCmp: an invisible switch on the entity whose collider is the trigger volume. When an
// entity tagged "Player" enters it, it sends the activation signal with state true to every target at
// once (it never sends false). A plain trigger fires once; a reactivable one may fire again on a later
// entry once reactivation_time has run out after its last firing. A plain trigger that fired writes
// {"activated": true} under the checkpoint category "triggers" and, restored so, fires again during the
// checkpoint load. Registered properties (overrides under "class ReactiveTriggerCmp"): "reactivable",
// "reactivation_time", "activable_objects" (entity references). Main thread only.
class ReactiveTriggerCmp : public InteractiveObjectCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    ReactiveTriggerCmp() = default;
    ReactiveTriggerCmp(const ReactiveTriggerCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "ReactiveTriggerCmp"; }

    void InternalInit() override;
    void Update(float dt) override;

    // Sends true to every target that resolves and re-arms the reactivation countdown.
    void Fire();

    bool isActivated() const { return activated; }

    void OnCollisionStarted(const CollisionStartedEvent& event);
    void OnCheckpointTaken(CheckpointTakenEvent& event);
    void OnCheckpointLoad(const CheckpointLoadEvent& event);

    bool reactivable = false;
    CoolDown reactivation_time;
    std::vector<EntityReference> activable_objects;

private:
    bool activated = false;
};
