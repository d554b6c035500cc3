#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "cameras/PlayerCameraState.h"
#include "cameras/ScriptableCameraState.h"
#include "core/StateMachine.h"
#include "framework/CoolDown.h"
#include "framework/InterpolatedValues.h"
#include "player/PowerContainerCmp.h"
#include "world/Archetype.h"
#include "world/GameLogicCmp.h"
#include "world/ResourceWrapper.h"

class Entity;
class Transform3D;
class Voice;
class RigidBodyCmp;
class AnimationCmp;
class GroundedCheckerCmp;
class CameraPlayerEvent;
class CameraSnapsEvent;
class CameraStoreEvent;
class LifeTransferEvent;
class RestoreCameraEvent;
class RestoreControlEvent;
class HandsBackEvent;
class CheckpointTakenEvent;
class CheckpointLoadEvent;
class GetActivePlayerEvent;
class DamageActivePlayerEvent;
class KnockBackPlayerEvent;
struct AnimationEndedEvent;
class ApplicationKeyDownEvent;
struct CollisionStartedEvent;
struct CollisionPersistedEvent;
struct CollisionEndedEvent;

// PlayerControlCmp: the controller of a playable character, on the character's root entity (which also
// carries the RigidBodyCmp, SphereColliderCmp, AnimationCmp and the transform it moves and turns).
//
// Each frame of the gameplay bucket its Update advances the character's state machine ("Idle", "Move",
// "FalseClimb", "Fall", "PushBlock", "SlopeFall", "Stunned", "Die"): the states turn the input actions into
// a velocity relative to the camera handed over by CameraPlayerEvent, turn the character toward the
// input, ramp the speed from a start through walking and jogging to running, and play the run sound and
// the running dust. State requests (StateMachine::setState) take effect at the next Update and the last
// one wins; the contact handlers run after the logic update (inside the collision system's), so their
// requests override those of the states. Die blocks the machine for good.
//
// The character's parts are found under the root by name ("body": forwarder, power container, health;
// "ground_checker"; "running_particles"; "Speed"; "Life") or tag ("NodeWithSoundEmitter"); the optional ones
// are skipped when missing, a missing required one (body, its container, the rigid body, the checker)
// skips the step that needs it with one warning naming it.
//
// The component is active while its character has control and a live camera. It keeps one snapshot of
// the player camera (stored on CameraStoreEvent save and when it gives up control, put back on
// CameraStoreEvent restore and on RestoreCameraEvent). LifeTransferEvent naming its root toggles control:
// the active character stores its camera and stops, the other takes over and queues RestoreCameraEvent. Only
// the character with control answers the camera hand-over, the active-player query and damage to the active
// player. After a checkpoint load that restored a pairing, limbo's RestoreControlEvent settles who has
// control. Tuning values come from the component's document; the registered ones also from property overrides
// ("class PlayerControlCmp"). Main thread only.
class PlayerControlCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    PlayerControlCmp();
    // Copies every member; the copy builds its own state machine in InternalInit.
    PlayerControlCmp(const PlayerControlCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "PlayerControlCmp"; }

    void InternalInit() override;
    void LogicInit() override;
    void Update(float dt) override;
    void Load(const Json::Value& value) override;

    // False for JUMP; otherwise the body's container's answer.
    bool hasPower(const PowerContainerCmp::PowerIndex& index) const;
    // The run power is held and the run ramp has reached the run speed.
    bool isRunning() const;
    bool isControlActive() const { return mbControlActive; }
    bool isPushPoseReached() const { return mbPushPoseReached; }
    bool hasDieAnimationEnded() const { return mbDeathAnimationEnded; }
    // Points the life fade at the "Life" part's emissive intensity, from its current value to
    // final_emissive over emissive_interp_time (smooth step); returns the fade in any case.
    Interpolator<float>& BindLifeFade();

    // Plays "Die" over animTime seconds (0 or below: natural speed), enters "Die" and blocks the state
    // machine; the root's sphere collider becomes an inactive static ghost. Nothing once dying.
    void Die(float animTime);
    // The current or the pending state is "Die".
    bool isDying() const;

    // 0..100: how hard the character is pushed (keyboard: 0, percentage_to_run - 1, or 100 when running).
    float getInputPercentage() const;
    // The sector (0..16) of a direction, 9999 for a zero one; only equality of sectors matters.
    static int getDirectionSector(const glm::vec2& direction);

    const StateMachine& getStateMachine() const { return mStateMachine; }
    bool isInState(const std::string& name) const { return mStateMachine.isCurrentState(name); }
    std::shared_ptr<Entity> getCamera() const { return mCamera.lock(); }
    int getPushDirection() const { return mPushDirection; }
    // The volume the run sound is given (0 to 1 along the run ramp).
    float getRunVolume() const { return mRunVolume; }
    float getWalkSpeed() const { return mWalkSpeed; }
    float getRunSpeed() const { return mRunSpeed; }
    float getMaxJoggingSpeed() const { return mMaxJoggingSpeed; }
    float getAccelerationTime() const { return mAccelerationTime; }
    float getVelMultInStairs() const { return mVelMultInStairs; }
    float getKnockbackForce() const { return mKnockbackForce; }
    const CoolDown& getStunnedTimer() const { return mStunnedTimer; }

    // Event handlers (registered in InternalInit).
    void OnKeyDown(const ApplicationKeyDownEvent& event);
    void OnCameraPlayer(const CameraPlayerEvent& event);
    void OnCollisionStarted(const CollisionStartedEvent& event);
    void OnCollisionPersisted(const CollisionPersistedEvent& event);
    void OnCollisionEnded(const CollisionEndedEvent& event);
    void OnAnimationEnded(const AnimationEndedEvent& event);
    void OnGetActivePlayer(GetActivePlayerEvent& event);
    void OnDamageActivePlayer(const DamageActivePlayerEvent& event);
    void OnKnockBack(const KnockBackPlayerEvent& event);
    void OnCameraSnaps(const CameraSnapsEvent& event);
    void OnCameraStore(const CameraStoreEvent& event);
    void OnLifeTransfer(const LifeTransferEvent& event);
    void OnRestoreCamera(const RestoreCameraEvent& event);
    // Limbo's word on who has control after a checkpoint load: the controller of `to` takes control (as on
    // a hand-over: it queues RestoreCameraEvent) or, already in control, takes the camera back when the
    // camera follows someone else; the controller of `from` gives control up. The root's PlayerLightCmp
    // follows, as on a checkpoint load.
    void OnRestoreControl(const RestoreControlEvent& event);
    // The strong power has put a block down: "Receive_hands" when idle.
    void OnHandsBack(const HandsBackEvent& event);
    // The checkpoint record "player_control", keyed by the root's descendant tagged "Player": the respawn
    // position (the checkpoint's when this character's root took it, else where the root stands), the control
    // flag and the camera snapshot taken just before writing. A load moves the root to the respawn position,
    // sets the control flag (and the root's PlayerLightCmp) and puts the camera snapshot back; members of
    // the wrong type are logged and skipped, the rest is restored.
    void OnCheckpointTaken(CheckpointTakenEvent& event);
    void OnCheckpointLoad(const CheckpointLoadEvent& event);

    // The camera snapshot: StoreCamera takes it from the active player camera of the camera entity
    // (nothing without a live camera or an active player camera); RestoreCamera puts a stored one back
    // once (the camera controller then updates with a time step of 0).
    void StoreCamera();
    void RestoreCamera();
    bool isCameraStored() const { return mbCameraStored; }
    // 0 the player camera, 1 the scripted camera, 2 none.
    int getStoredCameraType() const { return mCameraType; }
    const PlayerCameraState& getPlayerCameraSnapshot() const { return mPlayerCameraSnapshot; }
    const ScriptableCameraState& getScriptedCameraSnapshot() const { return mScriptedCameraSnapshot; }
    std::shared_ptr<Entity> getPartner() const { return mPartner.lock(); }

private:
    // The states' actions.
    void IdleEnter();
    void IdleUpdate(float dt);
    void MoveEnter();
    void MoveUpdate(float dt);
    void FalseClimbEnter();
    void FalseClimbUpdate(float dt);
    void FallEnter();
    void FallUpdate(float dt);
    void FallExit();
    void PushBlockEnter();
    void PushBlockUpdate(float dt);
    void PushBlockExit();
    void SlopeFallEnter();
    void SlopeFallUpdate(float dt);
    void SlopeFallExit();
    void StunnedEnter();
    void StunnedUpdate(float dt);
    void DieEnter();

    // The walking and running step (idle, move, false climb and push states).
    void MoveOnGround(float dt, const std::shared_ptr<Entity>& camera);
    // The ground step: movement, then the fall check, while the camera is alive.
    void GroundStep(float dt);
    void CheckFall();
    // Turns the root toward the input, relative to the camera's view.
    void RotateTowardsInput(Transform3D& transform, const std::shared_ptr<Entity>& camera);
    void setHorizontalVelocity(const glm::vec2& velocity);
    void SpinSpeedPart(float degrees);
    void BindRamps();

    // Lookups; the required ones warn once each when missing.
    std::shared_ptr<Entity> Root() const { return getOwner(); }
    std::shared_ptr<Entity> Child(const char* name) const;
    std::shared_ptr<RigidBodyCmp> Body() const;
    std::shared_ptr<AnimationCmp> Anim() const;
    std::shared_ptr<GroundedCheckerCmp> GroundChecker() const;
    std::shared_ptr<PowerContainerCmp> Container() const;
    bool isGrounded() const;
    bool isOnSlopeOrStairs() const;
    // Plays a sound of the child tagged "NodeWithSoundEmitter" (not paused).
    void PlayLandingSound(const char* alias);
    void WarnMissing(unsigned bit, const char* what) const;

    // Tuning values.
    float mJumpForce = 2500.0f;
    float mWalkSpeed = 5.0f;
    float mRunSpeed = 10.0f;
    float mPercentageToRun = 50.0f;
    float mAccelerationTime = 1.0f;
    Interpolator<float> mSpeedInterpolator;
    float mAirSpeed = 3.0f;
    float mMaxClimbAngle = 45.0f;
    float mSlopeEndImpulse = -200.0f;
    float mVelMultInStairs = 0.75f;
    CoolDown mStartJoggingCooldown;
    Interpolator<float> mJoggingSpeedInterpolator;
    float mMaxJoggingSpeed = 0.0f;
    float mTimeToReachMaxJoggingSpeed = 0.0f;
    Interpolator<float> mInitialSpeedInterpolator;
    float mTimeToReachMaxWalkingSpeed = 0.0f;
    float mRunVoiceMaxVolume = 0.0f;
    float mFallVelocityToMakeSound = 0.0f;
    float mFinalEmissive = 0.0f;
    float mEmissiveInterpTime = 1.5f;
    ResourceWrapper<Archetype> mFallParticles;
    float mFalseClimbDistance = 0.0f;
    bool mbIsActivePlayer = false;
    Interpolator<float> mRotSpeedInterpolator;
    float mRotVelWalk = 1.0f;
    float mRotVelRun = 1.0f;
    CoolDown mStunnedTimer;
    float mKnockbackForce = 450.0f;
    float mTimeToReturnToMaxJogg = 0.0f;
    float mWalkScale = 0.0f;
    float mRunScale = 0.0f;
    float mParticleLifetime = 0.0f;

    // Run-time state.
    std::weak_ptr<Entity> mCamera;
    bool mbControlActive = false;
    StateMachine mStateMachine;
    float mCurrentSpeed = 0.0f;
    float mCurrentJogSpeed = 0.0f;
    float mCurrentStartSpeed = 0.0f;
    float mCurrentReturnSpeed = 0.0f;
    float mCurrentTurnRate = 1.0f;
    Interpolator<float> mReturnInterpolator;
    int mPushDirection = 4;
    bool mbPushPoseReached = false;
    bool mbHasMoved = false;
    bool mbSnapPending = false;
    bool mbUseFrozenDirection = false;
    glm::vec2 mFrozenDirection{0.0f};
    glm::vec2 mCameraForwardAtFreeze{0.0f};
    glm::vec2 mLastInput{0.0f};
    float mSavedFriction = 0.0f;
    CoolDown mShortTimer{0.1f};
    CoolDown mLandingTimer{0.25f};
    std::weak_ptr<Voice> mRunVoice;
    float mRunVolume = 0.0f;
    bool mbDeathAnimationEnded = false;
    Interpolator<float> mLifeFade;
    float mFallStartHeight = 0.0f;
    mutable unsigned mWarned = 0;

    // The camera snapshot and control hand-over.
    bool mbCameraStored = false;
    int mCameraType = 2;
    PlayerCameraState mPlayerCameraSnapshot;
    ScriptableCameraState mScriptedCameraSnapshot;
    std::weak_ptr<Entity> mPartner;
};
