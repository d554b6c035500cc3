#pragma once

#include <memory>

#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "framework/InterpolatedValues.h"
#include "player/IPowerBlock.h"
#include "puzzles/InteractiveObjectCmp.h"

class ActiveMagneticFieldEvent;
class BoxColliderCmp;
class CheckpointLoadEvent;
class CheckpointTakenEvent;
class Entity;
class GetClosestBlockEvent;
class GroundedCheckerCmp;
class MagneticAttachmentUpdateEvent;
class MagneticFieldDeactivationEvent;
class MagneticInterruptEvent;
class ParticleSystemCmp;
class ReactiveButtonStateChangeEvent;
class RenderableCmp;
class RigidBodyCmp;
class Voice;
struct CollisionEndedEvent;
struct CollisionPersistedEvent;
struct CollisionStartedEvent;
struct PreCollisionUpdateEvent;

// BlockCmp: a puzzle block, on a root entity tagged "Block" that carries a RigidBodyCmp and a BoxColliderCmp
// (usually a SoundEmitterCmp too), with the descendants "block_model" (its RenderableCmp glows while the
// magnet acts on the block) and "ground_checker" (a GroundedCheckerCmp).
//
// The player pushes it (the controller's push pose gives it the push mass while the feet touch it; a heavy
// block only while the pusher's STRONG power is available), with the drag sound and the dust emitter from
// "draging_particles.arche" while it moves. Without ground it falls straight down; a landing plays
// "fall_sound" ("fall_water" above water) and leaves "falling_block_particles.arche". The strong power lifts
// it (setLifted); the magnetic power highlights it, pulls it, attaches and carries it (the magnet events
// of PowerEvents.h). A heavy block ("heavy", also a property) uses the group "Heavy_Block" and
// "heavy_block.model", presses heavy buttons and ignores the magnet. A true activation signal makes the
// body fall. The local translation is kept under the checkpoint category "pushable_block".
//
// The required parts are looked up at logic start; each missing one is named in one warning and the
// steps that need it are skipped. Registered properties: "heavy", "emit_feedback",
// "fall_velocity_to_make_sound" (overrides under "class BlockCmp"). Main thread only.
class BlockCmp : public InteractiveObjectCmp, public IPowerBlock
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    BlockCmp();
    BlockCmp(const BlockCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "BlockCmp"; }

    void InternalInit() override;
    void LogicInit() override;
    void LogicDestroy() override;
    void Update(float dt) override;
    void Load(const Json::Value& value) override;
    Json::Value Save() override;

    // Picked up (lifted true) or let go; a let-go without a lifter tells the remembered lifter's strong
    // power to release the block.
    void setLifted(bool lifted, const std::shared_ptr<Entity>& lifter) override;
    // The faint glow of the block the magnet aims at, its fade-out, and its instant reset.
    void StartMagneticFeedback() override;
    void StopMagneticFeedback() override;
    void ResetMagneticFeedback();

    bool isLifted() const override { return lifted; }
    bool isHeavy() const override { return heavy; }
    bool isAttached() const { return attached; }
    bool isBeingPushed() const { return being_pushed; }
    bool isHighlighted() const { return highlighted; }
    bool isInMagnetReach() const { return in_magnet_reach; }
    bool hasMagnetHold() const { return magnet_hold; }
    float getRestMass() const { return rest_mass; }
    float getMassForBeingPushed() const { return mass_for_being_pushed; }
    std::shared_ptr<Entity> getDragParticles() const { return drag_particles.lock(); }
    std::shared_ptr<Entity> getLifter() const { return lifter.lock(); }
    float getGlow() const;

    void OnCollisionStarted(const CollisionStartedEvent& event);
    void OnCollisionPersisted(const CollisionPersistedEvent& event);
    void OnCollisionEnded(const CollisionEndedEvent& event);
    void OnPreCollisionUpdate(const PreCollisionUpdateEvent& event);
    void OnSignal(const ReactiveButtonStateChangeEvent& event);
    void OnCheckpointTaken(CheckpointTakenEvent& event);
    void OnCheckpointLoad(const CheckpointLoadEvent& event);
    void OnMagneticField(const ActiveMagneticFieldEvent& event);
    void OnAttachmentUpdate(const MagneticAttachmentUpdateEvent& event);
    void OnFieldDeactivation(const MagneticFieldDeactivationEvent& event);
    void OnMagneticInterrupt(const MagneticInterruptEvent& event);
    void OnGetClosestBlock(GetClosestBlockEvent& event);

    bool heavy = false;
    bool emit_feedback = true;
    float fall_velocity_to_make_sound = 0.0f;

private:
    // Grounded: held still (velocity and forces cleared, body inactive); always back to the rest values.
    void HoldStill();
    void StartStrongGlow();
    // The magnet's fade of StartMagneticFeedback / StopMagneticFeedback toward `end`.
    void FadeGlowTo(float end);
    void DetachFromSource();
    void StopDrag();
    void setDustEmitting(bool emit);
    bool isGrounded() const;
    RigidBodyCmp* Body() const { return mBody.lock().get(); }

    float magnetic_range_mul = 0.3f;
    float mass_for_being_pushed = 10.0f;
    float rest_mass = 0.0f;
    float rest_friction = 0.0f;
    float magnetic_friction = 0.0f;
    float magnetic_attach_range = 1.0f;
    bool magnet_hold = false;
    bool lifted = false;
    std::weak_ptr<Voice> drag_voice;
    Interpolator<float> highlight_interpolator;
    bool highlighted = false;
    glm::vec3 last_position{0.0f};
    std::weak_ptr<Entity> drag_particles;
    std::weak_ptr<Entity> magnet_source;
    std::weak_ptr<Entity> lifter;
    bool attached = false;
    bool in_magnet_reach = false;
    bool being_pushed = false;

    // The parts found at logic start.
    std::weak_ptr<RigidBodyCmp> mBody;
    std::weak_ptr<BoxColliderCmp> mBox;
    std::weak_ptr<RenderableCmp> mModel;
    std::weak_ptr<GroundedCheckerCmp> mGroundChecker;
    std::weak_ptr<ParticleSystemCmp> mDust;
};
