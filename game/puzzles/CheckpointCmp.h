#pragma once

#include <memory>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "framework/CoolDown.h"
#include "puzzles/InteractiveObjectCmp.h"

class Entity;
class CheckpointLoadEvent;
class CheckpointTakenEvent;
struct CollisionStartedEvent;

// CheckpointCmp: on the trigger entity ("checkpoint_collider") of a checkpoint object. When an entity
// tagged "Player" starts touching it, it records a checkpoint: plays "checkpoint_taken", asks the data
// manager for the newest document (RequestLastSavedCheckpointDataEvent), lets every stateful component
// write its entry (CheckpointTakenEvent), marks itself as the only entry of "taken_checkpoint" and hands the
// document to the data manager (SaveCheckpointManagerDataEvent). A cool-down of 6 s separates two
// recordings; it is running at scene start, so nothing is recorded in a scene's first 6 s, and a checkpoint
// load that names this checkpoint starts it again. The particle systems tagged "Particles" under the root
// show the checkpoint taken last: every checkpoint turns them off when any checkpoint is taken, and a touch
// turns the touched one's on (recorded or not). "just_base" (the only property) keeps only the base model
// ("Checkpoint_base.model") and the "checkpoint_collider" colliders. Main thread only.
class CheckpointCmp : public InteractiveObjectCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    CheckpointCmp() = default;
    CheckpointCmp(const CheckpointCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "CheckpointCmp"; }

    void InternalInit() override;
    void LogicInit() override;
    void Update(float dt) override;

    // Records a checkpoint when the cool-down allows it; in every case turns this checkpoint's particles on.
    void TakeCheckpoint(const std::shared_ptr<Entity>& toucher);
    // Sets the emission of every particle system tagged "Particles" under the owner's root.
    void SetParticlesEmit(bool on);

    const CoolDown& getCoolDown() const { return mCoolDown; }
    bool isCoolingDown() const { return mCoolDown.blocked || !mCoolDown.done; }

    void OnCollisionStarted(const CollisionStartedEvent& event);
    void OnCheckpointTaken(CheckpointTakenEvent& event);
    void OnCheckpointLoad(const CheckpointLoadEvent& event);

    bool just_base = false;

private:
    CoolDown mCoolDown{6.0f};
};
