/*
 * Drives a playable character each frame. Update advances a named-state machine whose states call
 * MoveOnGround, which reads input through getInputPercentage, turns the root with
 * RotateTowardsInput relative to the camera, and sets the rigid body's velocity from a chain of
 * speed ramps. The start, jogging, return, run and turn-rate ramps write through target pointers
 * that BindRamps ties to this instance's members, so LogicInit must run before any movement.
 * Handlers registered in InternalInit hand over the camera, answer active-player queries and
 * damage, freeze the camera direction across snaps and serve two Ctrl debug keys. Parts are looked
 * up by name under the root on every use, and a missing required part logs one warning.
 */
#include "player/PlayerControlCmp.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "anim/AnimationCmp.h"
#include "anim/AnimationEvents.h"
#include "app/Application.h"
#include "cameras/CameraEvents.h"
#include "cameras/PlayerCameraControlCmp.h"
#include "core/Console.h"
#include "core/Messaging.h"
#include "framework/CheckpointRecords.h"
#include "framework/EventForwarderCmp.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "framework/PlayerEvents.h"
#include "gfx/Camera.h"
#include "gfx/Graphics.h"
#include "gfx/Layer.h"
#include "gfx/ParticleSystemCmp.h"
#include "gfx/RenderableCmp.h"
#include "physics/CollisionEvents.h"
#include "physics/CollisionSystem.h"
#include "physics/RigidBodyCmp.h"
#include "platform/Input.h"
#include "platform/InputEvents.h"
#include "player/GroundedCheckerCmp.h"
#include "player/PlayerHealthCmp.h"
#include "player/PowerEvents.h"
#include "sound/SoundEmitterCmp.h"
#include "sound/Voice.h"
#include "world/Entity.h"
#include "world/Transform3D.h"

// Registers the component's runtime type with GameLogicCmp as its base, and the next line
// registers its factory creator.
GAME_CLASS_TYPE(PlayerControlCmp, GameLogicCmp);
GAME_CREATOR(PlayerControlCmp);

// Only the tuning values listed here can be overridden through properties. The others, such as the
// rotation rates, the stun timer and the emissive fade, come only from the document in Load.
PROPERTIES_BEGIN(PlayerControlCmp)
GUARDED_PROPERTY("player_jump_force", mJumpForce);
GUARDED_PROPERTY("player_walk_speed", mWalkSpeed);
GUARDED_PROPERTY("player_run_speed", mRunSpeed);
GUARDED_PROPERTY("percentage_to_run", mPercentageToRun);
GUARDED_PROPERTY("acceleration_time", mAccelerationTime);
GUARDED_PROPERTY("speed_interpolator", mSpeedInterpolator);
GUARDED_PROPERTY("player_air_speed", mAirSpeed);
GUARDED_PROPERTY("max_climb_angle", mMaxClimbAngle);
GUARDED_PROPERTY("slope_end_impulse", mSlopeEndImpulse);
GUARDED_PROPERTY("vel_mult_in_stairs", mVelMultInStairs);
GUARDED_PROPERTY("start_jogging_cooldown", mStartJoggingCooldown);
GUARDED_PROPERTY("jogging_speed_interpolator", mJoggingSpeedInterpolator);
GUARDED_PROPERTY("max_jogging_speed", mMaxJoggingSpeed);
GUARDED_PROPERTY("time_to_reach_max_jogging_speed", mTimeToReachMaxJoggingSpeed);
GUARDED_PROPERTY("initial_speed_interpolator", mInitialSpeedInterpolator);
GUARDED_PROPERTY("time_to_reach_max_walking_speed", mTimeToReachMaxWalkingSpeed);
GUARDED_PROPERTY("run_voice_max_volume", mRunVoiceMaxVolume);
GUARDED_PROPERTY("fall_velocity_to_make_sound", mFallVelocityToMakeSound);
PROPERTIES_END

namespace
{
// Passed to every JsonMembers reader in Load so their log messages name where the read happened.
constexpr const char* LOAD_PLACE = "PlayerControlCmp::Load";
// Converts the radian angles that SafeAcos returns into the degrees that WrapDegrees and the turn
// step work in.
constexpr float RAD_TO_DEG = 57.29578f;
constexpr float PI = 3.14159265358979f;

// The bits of PlayerControlCmp::mWarned: each missing required part is reported once.
enum MissingBit : unsigned
{
    // Each bit sits at its own power of two, so WarnMissing can test and set one part without
    // touching the others.
    MISSING_BODY = 1u << 0,
    MISSING_CONTAINER = 1u << 1,
    MISSING_RIGID_BODY = 1u << 2,
    MISSING_CHECKER = 1u << 3,
    MISSING_GROUND_CHECKER_CMP = 1u << 4,
    MISSING_COLLIDER = 1u << 5,
    MISSING_HEALTH = 1u << 6,
};

// Dot products of unit vectors can drift just past ±1 through rounding, and std::acos would then
// return NaN. Clamping keeps every angle finite; for example, 1.0000001 gives 0.
float SafeAcos(float x)
{
    return std::acos(std::clamp(x, -1.0f, 1.0f));
}

// Wraps an angle in degrees into (-180, 180].
float WrapDegrees(float angle)
{
    // Example: 270 becomes -90 after one subtraction, -180 becomes 180, and 540 takes two passes
    // to reach 180.
    while (angle > 180.0f)
        angle -= 360.0f;
    while (angle <= -180.0f)
        angle += 360.0f;
    return angle;
}

bool Near(float a, float b)
{
    // The tolerance is absolute, 1e-4, so it suits unit vectors and speeds but not very large
    // magnitudes.
    return std::fabs(a - b) <= 1e-4f;
}

bool Near(const glm::vec3& a, const glm::vec3& b)
{
    // A vector is near another only if all three components are within the tolerance; MoveOnGround
    // uses it to avoid normalizing a zero vector.
    return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z);
}

} // namespace

// Registers the component in the Gameplay update bucket of GameLogicCmp.
PlayerControlCmp::PlayerControlCmp() : GameLogicCmp(Gameplay)
{
    // Marking the return ramp finished and inactive makes the first walking frame in MoveOnGround
    // skip the return branch and use the start ramp.
    mReturnInterpolator.finished = true;
    mReturnInterpolator.active = false;
}

// ---------------------------------------------------------------------------------------------------
// Loading and start-up

void PlayerControlCmp::Load(const Json::Value& value)
{
    using JsonMembers::Read;
    using JsonMembers::ReadName;
    using JsonMembers::ReadObject;
    // A value that is not a document aborts the whole load, so every member keeps its default.
    if (!JsonMembers::IsDocument(value, LOAD_PLACE))
        return;
    // The base component settings are read from the nested "Component" object, not from the top
    // level.
    Component::Load(value["Component"]);
    Read(value, "final_emissive", mFinalEmissive, LOAD_PLACE);
    Read(value, "emissive_interp_time", mEmissiveInterpTime, LOAD_PLACE);
    ReadName(value, "fall_particles", mFallParticles, LOAD_PLACE);
    Read(value, "player_jump_force", mJumpForce, LOAD_PLACE);
    Read(value, "player_walk_speed", mWalkSpeed, LOAD_PLACE);
    Read(value, "player_run_speed", mRunSpeed, LOAD_PLACE);
    Read(value, "percentage_to_run", mPercentageToRun, LOAD_PLACE);
    Read(value, "acceleration_time", mAccelerationTime, LOAD_PLACE);
    ReadObject(value, "speed_interpolator", mSpeedInterpolator, LOAD_PLACE);
    Read(value, "player_air_speed", mAirSpeed, LOAD_PLACE);
    Read(value, "max_climb_angle", mMaxClimbAngle, LOAD_PLACE);
    Read(value, "false_climb_distance", mFalseClimbDistance, LOAD_PLACE);
    // Control follows is_active_player only when the key is present and read; otherwise
    // mbControlActive keeps its current value.
    if (Read(value, "is_active_player", mbIsActivePlayer, LOAD_PLACE))
        mbControlActive = mbIsActivePlayer;
    ReadObject(value, "rot_speed_interpolator", mRotSpeedInterpolator, LOAD_PLACE);
    Read(value, "rot_vel_walk", mRotVelWalk, LOAD_PLACE);
    Read(value, "rot_vel_run", mRotVelRun, LOAD_PLACE);
    Read(value, "slope_end_impulse", mSlopeEndImpulse, LOAD_PLACE);
    Read(value, "vel_mult_in_stairs", mVelMultInStairs, LOAD_PLACE);
    ReadObject(value, "stunned_timer", mStunnedTimer, LOAD_PLACE);
    Read(value, "knockback_force", mKnockbackForce, LOAD_PLACE);
    ReadObject(value, "start_jogging_cooldown", mStartJoggingCooldown, LOAD_PLACE);
    ReadObject(value, "jogging_speed_interpolator", mJoggingSpeedInterpolator, LOAD_PLACE);
    Read(value, "time_to_reach_max_jogging_speed", mTimeToReachMaxJoggingSpeed, LOAD_PLACE);
    Read(value, "max_jogging_speed", mMaxJoggingSpeed, LOAD_PLACE);
    // The cap is clamped into [walk, run] after both speeds are read, so the order of these reads
    // matters. Example with walk 5 and run 10: 12 becomes 10, and 0 (the default when the key is
    // absent) becomes 5.
    if (mMaxJoggingSpeed < mWalkSpeed)
        mMaxJoggingSpeed = mWalkSpeed;
    else if (mMaxJoggingSpeed > mRunSpeed)
        mMaxJoggingSpeed = mRunSpeed;
    // This key frame is set again in BindRamps, which is the version in force once the target
    // pointer is bound.
    mJoggingSpeedInterpolator.setKeyFrame(mTimeToReachMaxJoggingSpeed, mWalkSpeed, mMaxJoggingSpeed, 0.0f);
    ReadObject(value, "initial_speed_interpolator", mInitialSpeedInterpolator, LOAD_PLACE);
    Read(value, "time_to_reach_max_walking_speed", mTimeToReachMaxWalkingSpeed, LOAD_PLACE);
    Read(value, "time_to_return_to_max_jogg", mTimeToReturnToMaxJogg, LOAD_PLACE);
    Read(value, "run_voice_max_volume", mRunVoiceMaxVolume, LOAD_PLACE);
    Read(value, "walk_scale", mWalkScale, LOAD_PLACE);
    Read(value, "run_scale", mRunScale, LOAD_PLACE);
    Read(value, "particle_lifetime", mParticleLifetime, LOAD_PLACE);
    Read(value, "fall_velocity_to_make_sound", mFallVelocityToMakeSound, LOAD_PLACE);
}

// Without an owner nothing is registered and no state is added, so the component never reacts to
// events.
void PlayerControlCmp::InternalInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    Messaging::EventHandler& handler = owner->getEventHandler();
    // OnKeyDown, the camera, query, damage, snap, store, transfer, restore and checkpoint handlers
    // are registered as global. The collision, animation-end, knock-back and hands-back handlers
    // use register_handler on the owner's event handler.
    handler.register_global_handler(this, &PlayerControlCmp::OnKeyDown);
    handler.register_global_handler(this, &PlayerControlCmp::OnCameraPlayer);
    handler.register_handler(this, &PlayerControlCmp::OnCollisionStarted);
    handler.register_handler(this, &PlayerControlCmp::OnCollisionPersisted);
    handler.register_handler(this, &PlayerControlCmp::OnCollisionEnded);
    handler.register_handler(this, &PlayerControlCmp::OnAnimationEnded);
    handler.register_global_handler(this, &PlayerControlCmp::OnGetActivePlayer);
    handler.register_global_handler(this, &PlayerControlCmp::OnDamageActivePlayer);
    handler.register_handler(this, &PlayerControlCmp::OnKnockBack);
    handler.register_global_handler(this, &PlayerControlCmp::OnCameraSnaps);
    handler.register_global_handler(this, &PlayerControlCmp::OnCameraStore);
    handler.register_global_handler(this, &PlayerControlCmp::OnLifeTransfer);
    handler.register_global_handler(this, &PlayerControlCmp::OnRestoreCamera);
    handler.register_global_handler(this, &PlayerControlCmp::OnRestoreControl);
    handler.register_handler(this, &PlayerControlCmp::OnHandsBack);
    handler.register_global_handler(this, &PlayerControlCmp::OnCheckpointTaken);
    handler.register_global_handler(this, &PlayerControlCmp::OnCheckpointLoad);

    using C = PlayerControlCmp;
    // Each state gets enter, update and exit member pointers; a nullptr skips that step. "Die" has
    // only an enter action.
    mStateMachine.AddState(this, "Idle", &C::IdleEnter, &C::IdleUpdate, nullptr);
    mStateMachine.AddState(this, "Move", &C::MoveEnter, &C::MoveUpdate, nullptr);
    mStateMachine.AddState(this, "FalseClimb", &C::FalseClimbEnter, &C::FalseClimbUpdate, nullptr);
    mStateMachine.AddState(this, "Fall", &C::FallEnter, &C::FallUpdate, &C::FallExit);
    mStateMachine.AddState(this, "PushBlock", &C::PushBlockEnter, &C::PushBlockUpdate, &C::PushBlockExit);
    mStateMachine.AddState(this, "SlopeFall", &C::SlopeFallEnter, &C::SlopeFallUpdate, &C::SlopeFallExit);
    mStateMachine.AddState(this, "Stunned", &C::StunnedEnter, &C::StunnedUpdate, nullptr);
    mStateMachine.AddState(this, "Die", &C::DieEnter, nullptr, nullptr);
    // Movement starts in "Move". MoveOnGround switches to "Idle" on the first frame without input.
    mStateMachine.InitializeState("Move");
}

// Interpolator targets are raw pointers. A memberwise copy would leave them pointing into the
// source component, so this re-points each ramp at this instance's own members. The key frames run
// from 0 to walk (start ramp), walk to jog cap (jogging ramp), walk to run (run ramp) and walk to
// run turn rate (turn-rate ramp).
void PlayerControlCmp::BindRamps()
{
    mInitialSpeedInterpolator.target = &mCurrentStartSpeed;
    mInitialSpeedInterpolator.setKeyFrame(mTimeToReachMaxWalkingSpeed, 0.0f, mWalkSpeed, 0.0f);
    mJoggingSpeedInterpolator.target = &mCurrentJogSpeed;
    mJoggingSpeedInterpolator.setKeyFrame(mTimeToReachMaxJoggingSpeed, mWalkSpeed, mMaxJoggingSpeed, 0.0f);
    mSpeedInterpolator.target = &mCurrentSpeed;
    mSpeedInterpolator.setKeyFrame(mAccelerationTime, mWalkSpeed, mRunSpeed, 0.0f);
    mRotSpeedInterpolator.target = &mCurrentTurnRate;
    mRotSpeedInterpolator.setKeyFrame(mAccelerationTime, mRotVelWalk, mRotVelRun, 0.0f);
    // The return ramp gets no key frame here; MoveOnGround sets one each running frame.
    mReturnInterpolator.finished = true;
    mReturnInterpolator.active = false;
    mReturnInterpolator.target = &mCurrentReturnSpeed;
}

void PlayerControlCmp::LogicInit()
{
    // Root() is the owner. Without one, the forwarding, ramp binding and part setup below are all
    // skipped.
    std::shared_ptr<Entity> root = Root();
    if (!root)
        return;
    std::shared_ptr<Entity> body = root->getChild("body");
    if (!body)
        detail::LogWarning(
            "PlayerControlCmp::LogicInit",
            "Could not find the body to suscrive to the event forwarder component the events.");
    else if (std::shared_ptr<EventForwarderCmp> forwarder = body->getComponent<EventForwarderCmp>())
    {
        // Contacts are reported on the "body" child. Forwarding them to the root lets the contact
        // handlers registered on the root's event handler receive them.
        forwarder->AddListener<CollisionStartedEvent>(root);
        forwarder->AddListener<CollisionPersistedEvent>(root);
        forwarder->AddListener<CollisionEndedEvent>(root);
    }
    else
        detail::LogWarning("PlayerControlCmp::LogicInit",
                           "Could not find the child that contains the event forwarder.");

    // The component is active only while it has control; OnCameraPlayer later switches it on or
    // off as the camera is handed over.
    setActive(mbControlActive);
    mCurrentTurnRate = mRotVelWalk;
    // Current speeds start at walk speed, so the first frame before any ramp update already moves
    // at a sane rate.
    mCurrentSpeed = mCurrentJogSpeed = mWalkSpeed;
    BindRamps();

    if (std::shared_ptr<Entity> particles = root->getChild("running_particles"))
        if (std::shared_ptr<ParticleSystemCmp> system = particles->getComponent<ParticleSystemCmp>())
        {
            // Particles start switched off with the configured lifetime. MoveOnGround turns
            // emission on only while RUN is held with the run power.
            system->getEmitter()->getLifetime() = mParticleLifetime;
            system->getEmitter()->setEmit(false);
        }

    mShortTimer.time = 0.1f;
    mLandingTimer.time = 0.25f;

    if (std::shared_ptr<Entity> node = root->getChildByTag("NodeWithSoundEmitter"))
        if (std::shared_ptr<SoundEmitterCmp> emitter = node->getComponent<SoundEmitterCmp>())
            mRunVoice = emitter->Play("run_sound", true);

    if (std::shared_ptr<Entity> life = root->getChild("Life"))
        if (std::shared_ptr<RenderableCmp> renderable = life->getComponent<RenderableCmp>())
            renderable->getEmissIntensity() = 0.5f;

    mbHasMoved = false;
}

// ---------------------------------------------------------------------------------------------------
// Lookups

void PlayerControlCmp::WarnMissing(unsigned bit, const char* what) const
{
    // mWarned is mutable so that const lookups can record which parts were already reported. Each
    // bit produces at most one log line for the component's lifetime.
    if ((mWarned & bit) != 0)
        return;
    mWarned |= bit;
    std::shared_ptr<Entity> root = Root();
    // With no root, the character name in the message is an empty string.
    detail::LogWarning("PlayerControlCmp", "the character \"", root ? root->getName() : Memory::String(),
                       "\" has no ", what, "; the steps that need it are skipped.");
}

std::shared_ptr<Entity> PlayerControlCmp::Child(const char* name) const
{
    std::shared_ptr<Entity> root = Root();
    // Looks up by name under the root on every call, so parts added or removed at run time are
    // seen on the next call.
    return root ? root->getChild(name) : nullptr;
}

std::shared_ptr<RigidBodyCmp> PlayerControlCmp::Body() const
{
    std::shared_ptr<RigidBodyCmp> body = getComponent<RigidBodyCmp>();
    // Body() warns when the rigid body is missing, but Anim() does not, because the animation is
    // treated as optional.
    if (!body)
        WarnMissing(MISSING_RIGID_BODY, "RigidBodyCmp");
    return body;
}

std::shared_ptr<AnimationCmp> PlayerControlCmp::Anim() const
{
    return getComponent<AnimationCmp>();
}

std::shared_ptr<GroundedCheckerCmp> PlayerControlCmp::GroundChecker() const
{
    // The ground checker is searched in two steps, so a missing child and a missing component on a
    // present child produce different warnings.
    std::shared_ptr<Entity> checker = Child("ground_checker");
    if (!checker)
    {
        WarnMissing(MISSING_CHECKER, "child \"ground_checker\"");
        return nullptr;
    }
    std::shared_ptr<GroundedCheckerCmp> component = checker->getComponent<GroundedCheckerCmp>();
    if (!component)
        WarnMissing(MISSING_GROUND_CHECKER_CMP, "GroundedCheckerCmp on \"ground_checker\"");
    return component;
}

std::shared_ptr<PowerContainerCmp> PlayerControlCmp::Container() const
{
    std::shared_ptr<Entity> body = Child("body");
    if (!body)
    {
        WarnMissing(MISSING_BODY, "child \"body\"");
        return nullptr;
    }
    // The power container lives on the "body" child, not on the root.
    std::shared_ptr<PowerContainerCmp> container = body->getComponent<PowerContainerCmp>();
    if (!container)
        WarnMissing(MISSING_CONTAINER, "PowerContainerCmp on \"body\"");
    return container;
}

bool PlayerControlCmp::isGrounded() const
{
    std::shared_ptr<GroundedCheckerCmp> checker = GroundChecker();
    // A missing checker counts as not grounded and not on a slope, so callers fall through to
    // their airborne or flat-ground paths.
    return checker && checker->isGrounded();
}

bool PlayerControlCmp::isOnSlopeOrStairs() const
{
    std::shared_ptr<GroundedCheckerCmp> checker = GroundChecker();
    return checker && checker->isOnSlopeOrStairs();
}

// ---------------------------------------------------------------------------------------------------
// Queries

bool PlayerControlCmp::hasPower(const PowerContainerCmp::PowerIndex& index) const
{
    // JUMP is always reported as absent, whatever the container holds.
    if (index == PowerContainerCmp::JUMP)
        return false;
    std::shared_ptr<PowerContainerCmp> container = Container();
    return container && container->hasPower(index);
}

bool PlayerControlCmp::isRunning() const
{
    // Holding the run power is not enough: the run ramp must also have finished climbing from walk
    // to run speed.
    return hasPower(PowerContainerCmp::RUN) && mSpeedInterpolator.finished;
}

bool PlayerControlCmp::isDying() const
{
    // Checking the next state too lets a "Die" request made earlier in the same frame count before
    // the machine applies it.
    return mStateMachine.isCurrentState("Die") || mStateMachine.isNextState("Die");
}

Interpolator<float>& PlayerControlCmp::BindLifeFade()
{
    // When "Life" or its renderable is missing, the fade is returned as last bound, or unbound if
    // it was never bound.
    if (std::shared_ptr<Entity> life = Child("Life"))
        if (std::shared_ptr<RenderableCmp> renderable = life->getComponent<RenderableCmp>())
        {
            // The fade writes straight into the renderable's intensity, starting from whatever
            // value it holds at this moment.
            float& intensity = renderable->getEmissIntensity();
            mLifeFade.target = &intensity;
            mLifeFade.setKeyFrame(mEmissiveInterpTime, intensity, mFinalEmissive, 0.0f);
            mLifeFade.interp_function = InterpFn::SmoothStep;
        }
    return mLifeFade;
}

float PlayerControlCmp::getInputPercentage() const
{
    const bool runHeld = Input::CheckAction("RUN");
    if (Input::getInstance().isController())
    {
        // On a controller the stick length in percent is returned as-is up to the run threshold.
        // The second test is written with a negation, so a NaN also takes this path.
        const float p = Input::getClampedJoyLenghtPercent(false);
        if (!(p > mPercentageToRun))
            return p;
        // Past the threshold the value becomes 100 only with RUN held and the power owned.
        // Otherwise it drops to 10 below the threshold, which keeps MoveOnGround on its walking
        // branch.
        return runHeld && hasPower(PowerContainerCmp::RUN) ? 100.0f : mPercentageToRun - 10.0f;
    }
    // Opposite keys cancel each other, because each axis counts as moving only when exactly one of
    // its two keys is held.
    const bool moving = Input::CheckAction("LEFT") != Input::CheckAction("RIGHT") ||
                        Input::CheckAction("ADVANCE") != Input::CheckAction("BACK");
    if (!moving)
        return 0.0f;
    // With the default threshold of 50, a walking key gives 49, which is below the threshold, and
    // running gives 100.
    return runHeld && hasPower(PowerContainerCmp::RUN) ? 100.0f : mPercentageToRun - 1.0f;
}

// The angle is measured from forward (0, -1) and is negated for input to the right. Forward maps
// to sector 0.
int PlayerControlCmp::getDirectionSector(const glm::vec2& v)
{
    if (Near(v.x, 0.0f) && Near(v.y, 0.0f))
        return 9999;
    // Example: an angle of 0.3 rad with half about 0.098 and band about 0.196 passes the k=1 bound
    // of 0.294 and stops at k=2. An angle of -0.3 rad passes the sector-15 bound of -0.294 and
    // stops at sector 14.
    float a = SafeAcos(-v.y);
    if (v.x > 0.0f)
        a = -a;
    const float half = PI / 32.0f;
    const float band = PI / 16.0f;
    if (a >= 0.0f)
    {
        if (a < half)
            return 0;
        int k = 1;
        while (k < 16 && !(a < half + k * band))
            ++k;
        return k;
    }
    // Negative angles count down from 15, one band at a time, until the angle lies above the
    // current boundary.
    if (a > -half)
        return 0;
    int sector = 15;
    float boundary = -half - band;
    while (sector > 0 && !(a > boundary))
    {
        --sector;
        boundary -= band;
    }
    return sector;
}

// ---------------------------------------------------------------------------------------------------
// Per frame

void PlayerControlCmp::Update(float dt)
{
    // States run first, so their velocity and state requests for this frame are in place before
    // the run-ramp reset and the height check.
    mStateMachine.Update(dt);
    // The run ramp is started over on every frame RUN is not held, so each run builds up again
    // from the ramp's start.
    if (!Input::CheckAction("RUN"))
        mSpeedInterpolator.Start();
    if (std::shared_ptr<Entity> root = Root())
        if (root->getWorldTransform().getTranlation().y < -150.0f)
            Die(-1.0f);
}

void PlayerControlCmp::SpinSpeedPart(float degrees)
{
    // Turns the "Speed" part about Y by the given amount each call. Idle passes a quarter of walk
    // speed, walking passes walk speed and running passes twice the current speed.
    if (std::shared_ptr<Entity> speed = Child("Speed"))
        speed->getTransform().RotateY(degrees);
}

void PlayerControlCmp::setHorizontalVelocity(const glm::vec2& velocity)
{
    // The vertical velocity is kept, so gravity and jumps are not cancelled by steering.
    if (std::shared_ptr<RigidBodyCmp> body = Body())
        body->setVelocity(glm::vec3(velocity.x, body->getVelocity().y, velocity.y));
}

void PlayerControlCmp::MoveOnGround(float dt, const std::shared_ptr<Entity>& camera)
{
    std::shared_ptr<Entity> root = Root();
    std::shared_ptr<RigidBodyCmp> body = Body();
    // Without a root or a rigid body nothing moves, but the speed ramps also do not advance.
    if (!root || !body)
        return;
    const float p = getInputPercentage();
    const bool runHeld = Input::CheckAction("RUN");

    if (std::shared_ptr<Entity> particles = Child("running_particles"))
        if (std::shared_ptr<ParticleSystemCmp> system = particles->getComponent<ParticleSystemCmp>())
        {
            Particles::ParticleEmitter* emitter = system->getEmitter();
            if (runHeld && hasPower(PowerContainerCmp::RUN))
            {
                emitter->setEmit(true);
                // The particle count is the truncated jog speed; for example, 7.8 emits 7.
                emitter->getToEmit() = static_cast<int>(mCurrentJogSpeed);
                const float s = isRunning() ? mRunScale : mWalkScale;
                emitter->setStartSize(glm::vec3(s));
            }
            else
                emitter->setEmit(false);
        }

    std::shared_ptr<Voice> runVoice = mRunVoice.lock();
    // With no input, every walk ramp and the cooldown are reset and blocked, and the return ramp
    // is cleared. Movement then restarts from speed 0.
    if (p == 0.0f)
    {
        SpinSpeedPart(mWalkSpeed * 0.25f);
        mInitialSpeedInterpolator.Start();
        mJoggingSpeedInterpolator.Start();
        mStartJoggingCooldown.Reset();
        mStartJoggingCooldown.blocked = true;
        mReturnInterpolator.finished = true;
        mReturnInterpolator.active = false;
        // Only "Move" is switched to "Idle" with a full stop. Other states such as push or false
        // climb keep their own velocity.
        if (mStateMachine.isCurrentState("Move"))
        {
            mStateMachine.setState("Idle");
            body->setVelocity(glm::vec3(0.0f));
        }
        if (runVoice)
            runVoice->Pause();
        return;
    }

    if (mStateMachine.isCurrentState("Idle"))
        mStateMachine.setState("Move");
    RotateTowardsInput(root->getTransform(), camera);

    float speed = 0.0f;
    // Walking uses a chain of ramps. After a run, the return ramp first brings the speed down to
    // the jog cap. When it has finished, the start ramp climbs from 0 to walk speed, which
    // unblocks the cooldown. When the cooldown is done, the jogging ramp climbs from walk speed to
    // the jog cap.
    if (p < mPercentageToRun)
    {
        speed = mCurrentStartSpeed;
        SpinSpeedPart(mWalkSpeed);
        mReturnInterpolator.Update(dt);
        if (mReturnInterpolator.finished)
        {
            mInitialSpeedInterpolator.Update(dt);
            if (mInitialSpeedInterpolator.finished)
                mStartJoggingCooldown.blocked = false;
            if (!mStartJoggingCooldown.blocked)
            {
                mStartJoggingCooldown.Update(dt);
                if (mStartJoggingCooldown.done)
                {
                    mJoggingSpeedInterpolator.Update(dt);
                    speed = mCurrentJogSpeed;
                }
            }
        }
        else
            speed = mCurrentReturnSpeed;
    }
    else
    {
        // Running advances the run ramp and the turn-rate ramp together, so turning stiffens as
        // speed grows.
        mSpeedInterpolator.Update(dt);
        mRotSpeedInterpolator.Update(dt);
        speed = mCurrentSpeed;
    }

    // Velocity along the facing; on a slope or stairs along the surface.
    const glm::vec3 f = root->getTransform().getZAxis();
    if (isOnSlopeOrStairs())
    {
        const glm::vec3 s = body->getSurfaceDir();
        // On a slope or stairs the motion follows the facing horizontally and the surface
        // vertically. A downward surface component is doubled, which presses the character onto
        // the descent.
        glm::vec3 v(f.x, (s.y < 0.0f ? 2.0f : 1.0f) * s.y, f.z);
        if (!Near(v, glm::vec3(0.0f)))
            v = glm::normalize(v);
        // Here all three velocity components are replaced, unlike setHorizontalVelocity on flat
        // ground.
        body->setVelocity(v * speed);
    }
    else
        setHorizontalVelocity(glm::vec2(f.x * speed, f.z * speed));

    if (p < mPercentageToRun)
    {
        // Dropping below the run threshold restarts both run ramps and falls back to the walking
        // turn rate at once.
        mSpeedInterpolator.Start();
        mRotSpeedInterpolator.Start();
        mCurrentTurnRate = mRotVelWalk;
        if (runVoice)
            runVoice->Pause();
        return;
    }

    SpinSpeedPart(speed * 2.0f);
    mReturnInterpolator.Start();
    // Each running frame re-keys the return ramp to go from the current run speed down to the jog
    // cap. The last running frame therefore sets where the walk continues from.
    mReturnInterpolator.setKeyFrame(mTimeToReturnToMaxJogg, mCurrentSpeed, mMaxJoggingSpeed, 0.0f);
    mInitialSpeedInterpolator.Start();
    mJoggingSpeedInterpolator.Start();
    mStartJoggingCooldown.Reset();
    mStartJoggingCooldown.blocked = true;
    if (mSpeedInterpolator.finished)
        mRunVolume = 1.0f;
    else
    {
        const float duration = mSpeedInterpolator.key_frame.time;
        // The volume is the fraction of the run ramp elapsed. Example: an acceleration time of 1
        // and 0.25 elapsed gives 0.25. A zero duration counts as full volume.
        mRunVolume = duration > 0.0f ? std::clamp(mSpeedInterpolator.elapsed / duration, 0.0f, 1.0f) : 1.0f;
    }
    if (runVoice)
    {
        runVoice->Play();
        runVoice->setVolume(mRunVolume);
    }
}

void PlayerControlCmp::RotateTowardsInput(Transform3D& transform, const std::shared_ptr<Entity>& camera)
{
    // The input direction; y = -1 is forward.
    glm::vec2 d(0.0f);
    // On a keyboard, LEFT sets -1 and RIGHT adds +1, so pressing both gives 0 on that axis;
    // ADVANCE and BACK work the same way on y.
    if (Input::getInstance().isController())
        d = Input::getJoyNormDirection(false);
    else
    {
        if (Input::CheckAction("LEFT"))
            d.x = -1.0f;
        if (Input::CheckAction("RIGHT"))
            d.x += 1.0f;
        if (Input::CheckAction("ADVANCE"))
            d.y = -1.0f;
        if (Input::CheckAction("BACK"))
            d.y += 1.0f;
    }
    if (Near(d.x, 0.0f) && Near(d.y, 0.0f))
        return;
    d = glm::normalize(d);

    // The camera's horizontal forward, or the direction frozen at a camera snap.
    const glm::vec3 c = camera->getWorldTransform().getZAxis();
    // The camera's Z axis points backward, so its negated ground projection is the direction the
    // forward key should walk.
    const glm::vec2 live(-c.x, -c.z);
    const std::shared_ptr<PlayerCameraControlCmp> playerCamera =
        camera->getComponent<PlayerCameraControlCmp>();
    const bool playerCameraActive = playerCamera && playerCamera->isActive();
    glm::vec2 r(0.0f);
    // The live camera forward is used in two cases. The first is normal play after the first move.
    // The second is a pending snap or no prior move, when the player camera is active and the
    // input stays in the same sector as the last input; this case also clears the pending snap.
    if ((!mbSnapPending && mbHasMoved) || ((mbSnapPending || !mbHasMoved) && playerCameraActive &&
                                           getDirectionSector(mLastInput) == getDirectionSector(d)))
    {
        mbSnapPending = false;
        r = live;
    }
    else if (mbUseFrozenDirection)
    {
        // While the frozen direction is in use, the camera forward is recorded every frame, so the
        // branch below rotates relative to the last frozen frame.
        mCameraForwardAtFreeze = live;
        r = mFrozenDirection;
    }
    else
    {
        const glm::vec2 a = mCameraForwardAtFreeze;
        // These are the cosine and sine of the camera's turn since the freeze. Example: a freeze
        // forward of (0, 1) and a live forward of (1, 0) give a cosine of 0 and a sine of -1,
        // which rotates a frozen direction of (0, 1) to (1, 0).
        const float cosine = a.x * live.x + a.y * live.y;
        const float sine = a.x * live.y - a.y * live.x;
        r = glm::vec2(mFrozenDirection.x * cosine - mFrozenDirection.y * sine,
                      mFrozenDirection.y * cosine + mFrozenDirection.x * sine);
    }
    mbHasMoved = true;
    mLastInput = d;
    // A zero reference, such as an unset frozen direction, falls back to the input itself.
    if (Near(r.x, 0.0f) && Near(r.y, 0.0f))
        r = d;
    else
        r = glm::normalize(r);

    // a1 is the input's signed angle from forward. a2 is the facing's signed angle from the camera
    // reference. Their difference, wrapped into degrees, is the turn still needed.
    float a1 = SafeAcos(-d.y);
    if (d.x > 0.0f)
        a1 = -a1;
    const glm::vec3 z = transform.getZAxis();
    glm::vec2 facing(z.x, z.z);
    if (Near(facing.x, 0.0f) && Near(facing.y, 0.0f))
        return;
    facing = glm::normalize(facing);
    float a2 = SafeAcos(facing.x * r.x + facing.y * r.y);
    if (facing.y * r.x > facing.x * r.y)
        a2 = -a2;
    const float delta = WrapDegrees((a1 - a2) * RAD_TO_DEG);

    float turn = delta;
    // A push direction of 0 to 3 locks turning to that axis. Steering more than 90° away from it
    // releases the lock by setting 4; otherwise the turn only re-aligns the facing with the axis.
    if (mPushDirection >= 0 && mPushDirection <= 3)
    {
        static const glm::vec2 PUSH_AXES[4] = {{0.0f, 1.0f}, {0.0f, -1.0f}, {1.0f, 0.0f}, {-1.0f, 0.0f}};
        const glm::vec2 axis = PUSH_AXES[mPushDirection];
        float b = SafeAcos(facing.y * axis.y + facing.x * axis.x) * RAD_TO_DEG;
        if (facing.y * axis.x > facing.x * axis.y)
            b = -b;
        const float combined = WrapDegrees(b + delta);
        if (combined < -90.0f || combined > 90.0f)
            mPushDirection = 4;
        else
            turn = -b;
    }
    // The turn is scaled by the current turn rate, so a rate of 1 applies the whole remaining
    // angle in one call.
    transform.Rotate(mCurrentTurnRate * turn, glm::vec3(0.0f, 1.0f, 0.0f));
}

// ---------------------------------------------------------------------------------------------------
// Events

void PlayerControlCmp::OnCameraPlayer(const CameraPlayerEvent& event)
{
    std::shared_ptr<Entity> camera = event.getCamera().lock();
    // Only the character with control and a live camera keeps the camera, becomes active and
    // answers with its root.
    if (mbControlActive && camera)
    {
        mCamera = camera;
        setActive(true);
        event.setPlayer(Root());
        return;
    }
    // A controlling character that receives a dead camera is put into its idle animation before it
    // is switched off.
    if (mbControlActive)
        if (std::shared_ptr<AnimationCmp> anim = Anim())
            anim->Play("Idle");
    mCamera.reset();
    setActive(false);
}

void PlayerControlCmp::OnGetActivePlayer(GetActivePlayerEvent& event)
{
    if (mbControlActive)
        event.setPlayer(Root());
}

void PlayerControlCmp::OnDamageActivePlayer(const DamageActivePlayerEvent& event)
{
    // Characters without control ignore damage aimed at the active player.
    if (!mbControlActive)
        return;
    std::shared_ptr<Entity> body = Child("body");
    std::shared_ptr<PlayerHealthCmp> health = body ? body->getComponent<PlayerHealthCmp>() : nullptr;
    if (!health)
    {
        WarnMissing(MISSING_HEALTH, "PlayerHealthCmp on \"body\"");
        return;
    }
    health->Damage(-1.0f, event.getDamage());
}

void PlayerControlCmp::OnCameraSnaps(const CameraSnapsEvent&)
{
    std::shared_ptr<Entity> camera = mCamera.lock();
    // A snap is recorded only after the first move, with a live camera, and not while an earlier
    // snap is still pending.
    if (!mbHasMoved || !camera || mbSnapPending)
        return;
    mbSnapPending = true;
    const glm::vec3 c = camera->getWorldTransform().getZAxis();
    // Freezes the ground forward at snap time, so movement keeps its heading until
    // RotateTowardsInput switches back to the live camera.
    mFrozenDirection = glm::vec2(-c.x, -c.z);
    mbUseFrozenDirection = true;
}

void PlayerControlCmp::OnKeyDown(const ApplicationKeyDownEvent& event)
{
    // Ctrl counts if the "left_ctrl" action or the right Ctrl key is down.
    const bool ctrl = Input::CheckAction("left_ctrl") || Input::isKeyPressed(SDLK_RCTRL);
    // Ctrl + "dev_where": where the controlled character stands and where the camera looks on the ground
    // (the direction the forward key walks), for play-testing and real-key runs.
    if (event.isAction("dev_where") && mbControlActive && ctrl)
    {
        if (std::shared_ptr<Entity> root = Root())
        {
            const glm::vec3& at = root->getWorldTransform().getTranlation();
            glm::vec2 facing(0.0f);
            if (std::shared_ptr<Entity> camera = mCamera.lock())
            {
                const glm::vec3 c = camera->getWorldTransform().getZAxis();
                if (glm::length(glm::vec2(c.x, c.z)) > 1e-4f)
                    facing = glm::normalize(glm::vec2(-c.x, -c.z));
            }
            detail::LogLine("Player \"", root->getName().c_str(), "\" at ", at.x, " ", at.y, " ", at.z,
                            ", camera facing ", facing.x, " ", facing.y, ".");
        }
        return;
    }
    if (!event.isAction("dev_ctrl_go") || !mbControlActive)
        return;
    // The action must still be held and Ctrl down, not only reported by the event.
    if (!ctrl || !Input::CheckAction("dev_ctrl_go"))
        return;
    // Both the graphics and the collision singletons must exist before the teleport can look up a
    // camera and cast a ray.
    if (!ISingleton<Gfx::Graphics>::hasInstance() || !ISingleton<CollisionSystem>::hasInstance())
        return;
    std::shared_ptr<Gfx::Layer> layer = ISingleton<Gfx::Graphics>::getInstance().getLayer("World");
    std::shared_ptr<Camera> camera = layer ? layer->getCamera() : nullptr;
    std::shared_ptr<Entity> root = Root();
    if (!camera || !root)
        return;
    // Casts an unlimited ray from the "World" layer camera through the mouse position.
    const Ray ray = camera->getRay(Input::getInstance().getMousePos());
    const RayCastResult result =
        ISingleton<CollisionSystem>::getInstance().CastInstantRay(ray, std::numeric_limits<float>::max());
    if (result.getHitNum() == 0)
        return;
    // Places the root 1 unit above the nearest hit, leaving its rotation and velocity as they
    // were.
    root->getTransform().getTranlation() = result.getNearestHitData().point + glm::vec3(0.0f, 1.0f, 0.0f);
}
