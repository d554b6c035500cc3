// The movement states of PlayerControlCmp and the handlers that request state changes: contacts,
// animation ends, knock-backs and death.

#include "player/PlayerControlCmp.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "anim/AnimationCmp.h"
#include "anim/AnimationEvents.h"
#include "core/Console.h"
#include "framework/PlayerEvents.h"
#include "gfx/ParticleSystemCmp.h"
#include "gfx/RenderableCmp.h"
#include "physics/CollisionEvents.h"
#include "physics/RigidBodyCmp.h"
#include "physics/SphereColliderCmp.h"
#include "platform/Input.h"
#include "player/GroundedCheckerCmp.h"
#include "player/PlayerLifeEmissiveCmp.h"
#include "player/PowerEvents.h"
#include "sound/SoundEmitterCmp.h"
#include "sound/Voice.h"
#include "world/Entity.h"
#include "world/Space.h"

namespace
{
// Degrees per radian, used to turn the acos of a normal's y into a slope angle.
constexpr float RAD_TO_DEG = 57.29578f;

bool Near(float a, float b)
{
    // Absolute tolerance of 1e-4, so it suits values near unit scale, such as normals and
    // velocities near zero.
    return std::fabs(a - b) <= 1e-4f;
}

bool Near(const glm::vec3& a, const glm::vec3& b)
{
    // Every component must be within tolerance, so a normal that is off on any single axis fails.
    return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z);
}

bool HasTag(const std::shared_ptr<Entity>& entity, const char* tag)
{
    // A null entity counts as having no tags, so callers need no null check.
    return entity && entity->getTags().hasTag(tag);
}

// The slope rule: the contact climbs at less than 90 degrees (not a wall) and faces up enough.
bool IsClimbableSlopeNormal(const glm::vec3& normal)
{
    // y is clamped to [-1, 1] so that rounding past 1 cannot make acos return NaN; the angle is
    // measured from straight up, so it assumes a unit normal.
    const float angle = std::acos(std::fmax(-1.0f, std::fmin(1.0f, normal.y))) * RAD_TO_DEG;
    // The y >= 0.02 test is the tightest bound: y = 0.02 is about 88.85 degrees, so near-vertical
    // walls never pass. For example, y = 0.5 gives 60 degrees and passes.
    return angle <= 90.0f && !Near(angle, 90.0f) && normal.y >= 0.02f;
}

bool IsDone(const CoolDown& timer)
{
    // A blocked timer never counts as done, even when its done flag is set.
    return !timer.blocked && timer.done;
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Shared steps

void PlayerControlCmp::GroundStep(float dt)
{
    std::shared_ptr<Entity> camera = mCamera.lock();
    // Without the camera there is no input frame, so both the move and the fall check are skipped.
    if (!camera)
        return;
    MoveOnGround(dt, camera);
    CheckFall();
}

void PlayerControlCmp::CheckFall()
{
    std::shared_ptr<RigidBodyCmp> body = Body();
    // Stairs turn gravity off and slopes have their own states, so downward speed on them does not
    // start a fall.
    if (body && !isGrounded() && body->getVelocity().y < 0.0f && !isOnSlopeOrStairs())
        mStateMachine.setState("Fall");
}

void PlayerControlCmp::PlayLandingSound(const char* alias)
{
    std::shared_ptr<Entity> root = Root();
    // The emitter sits on a child tagged NodeWithSoundEmitter; any missing link skips the sound
    // silently.
    std::shared_ptr<Entity> node = root ? root->getChildByTag("NodeWithSoundEmitter") : nullptr;
    if (std::shared_ptr<SoundEmitterCmp> emitter = node ? node->getComponent<SoundEmitterCmp>() : nullptr)
        emitter->Play(alias, false);
}

// ---------------------------------------------------------------------------------------------------
// States

void PlayerControlCmp::IdleEnter()
{
    if (std::shared_ptr<AnimationCmp> anim = Anim())
        anim->Play("Idle");
    mSpeedInterpolator.Start();
}

void PlayerControlCmp::IdleUpdate(float dt)
{
    GroundStep(dt);
    mbSnapPending = false;
}

void PlayerControlCmp::MoveEnter()
{
    // Each entry into Move restarts the turn-speed ramp from the walking turn rate.
    mRotSpeedInterpolator.Start();
    mCurrentTurnRate = mRotVelWalk;
}

void PlayerControlCmp::MoveUpdate(float dt)
{
    std::shared_ptr<AnimationCmp> anim = Anim();
    // MoveUpdate also runs from PushBlockUpdate, so the push clips are kept, and an unfinished
    // "Damage" clip is not cut off by the walk or run loop.
    if (anim && !mStateMachine.isCurrentState("PushBlock") &&
        !(anim->isCurrentAnimName("Damage") && !anim->isFinished()))
    {
        // Sets the clip only when it differs, so calling this every frame does not restart the
        // walk or run cycle.
        anim->setAnimationIfNotSet(isRunning() ? "Run" : "Walk", true);
        anim->setLoop(true);
    }
    GroundStep(dt);
}

void PlayerControlCmp::FalseClimbEnter()
{
    mShortTimer.Reset();
}

void PlayerControlCmp::FalseClimbUpdate(float dt)
{
    std::shared_ptr<Entity> camera = mCamera.lock();
    if (!camera)
        return;
    MoveOnGround(dt, camera);
    mShortTimer.Update(dt);
    std::shared_ptr<RigidBodyCmp> body = Body();
    // The false climb lets the character go briefly up a slope it walked onto, then hands it to
    // SlopeFall once upward speed drops below 0.1 or the short timer runs out.
    if ((body && body->getVelocity().y < 0.1f) || IsDone(mShortTimer))
        mStateMachine.setState("SlopeFall");
}

void PlayerControlCmp::FallEnter()
{
    // FallExit compares the landing height against this.
    if (std::shared_ptr<Entity> root = Root())
        mFallStartHeight = root->getTransform().getTranlation().y;
    mLandingTimer.Reset();
}

void PlayerControlCmp::FallUpdate(float dt)
{
    mLandingTimer.Update(dt);
    if (IsDone(mLandingTimer))
        mSpeedInterpolator.Start();

    // Air control: steer and move at the air speed, leaving the vertical velocity alone.
    std::shared_ptr<Entity> camera = mCamera.lock();
    std::shared_ptr<Entity> root = Root();
    if (camera && root)
    {
        // With no input, horizontal speed is zeroed, so the character drops straight down;
        // vertical velocity is never touched here.
        if (getInputPercentage() != 0.0f)
        {
            RotateTowardsInput(root->getTransform(), camera);
            const glm::vec3 f = root->getTransform().getZAxis();
            // The facing axis is scaled by the air speed: facing (0, 0, 1) with mAirSpeed 4 gives
            // (0, 4).
            setHorizontalVelocity(glm::vec2(f.x * mAirSpeed, f.z * mAirSpeed));
        }
        else
            setHorizontalVelocity(glm::vec2(0.0f));
    }
    if (isGrounded())
        mStateMachine.setState("Move");
}

void PlayerControlCmp::FallExit()
{
    std::shared_ptr<Entity> root = Root();
    if (!root)
        return;
    // Particles appear only after a drop of more than 0.5: falling from y 3 to y 2 spawns them,
    // and a fall that ends higher than it began never does.
    const float drop = mFallStartHeight - root->getTransform().getTranlation().y;
    if (drop <= 0.5f || !mFallParticles.isValid())
        return;
    std::shared_ptr<Space> space = root->getSpace();
    if (!space)
        return;
    // They are spawned 0.3 below the root's world position, near the feet.
    const glm::vec3 at = root->getWorldTransform().getTranlation() - glm::vec3(0.0f, 0.3f, 0.0f);
    space->InstantiateArchetype(mFallParticles, at);
}

void PlayerControlCmp::PushBlockEnter()
{
    // Until PushEnter ends, PushBlockUpdate does not move the character; OnAnimationEnded sets
    // mbPushPoseReached and loops PushIdle.
    if (std::shared_ptr<AnimationCmp> anim = Anim())
        anim->Play("PushEnter", false, -1.0f);
}

void PlayerControlCmp::PushBlockUpdate(float dt)
{
    if (mbPushPoseReached)
        MoveUpdate(dt);
    // The contact handlers set 4 when push_block is released, when the block contact ends, or when
    // no cardinal normal matched.
    if (mPushDirection == 4)
        mStateMachine.setState("Move");
}

void PlayerControlCmp::PushBlockExit()
{
    // Cleared so that the next push starts again by waiting for PushEnter.
    mbPushPoseReached = false;
}

void PlayerControlCmp::SlopeFallEnter()
{
    std::shared_ptr<RigidBodyCmp> body = Body();
    if (body)
    {
        // Friction is saved before it is zeroed so that SlopeFallExit can restore it; the body
        // then slides down freely.
        mSavedFriction = body->getMaterial().getFriction();
        body->getMaterial().setFriction(0.0f);
    }
    mShortTimer.Reset();
}

void PlayerControlCmp::SlopeFallUpdate(float dt)
{
    std::shared_ptr<RigidBodyCmp> body = Body();
    if (body)
    {
        // An extra downward force every frame keeps the sliding body pressed onto the slope.
        body->ApplyForce(glm::vec3(0.0f, -200.0f, 0.0f));
        // The timer is checked before it is updated, so the first frame after entry can never
        // leave.
        if (IsDone(mShortTimer) && Near(body->getVelocity().y, 0.0f))
            mStateMachine.setState("Move");
    }
    mShortTimer.Update(dt);
}

void PlayerControlCmp::SlopeFallExit()
{
    if (std::shared_ptr<RigidBodyCmp> body = Body())
        body->getMaterial().setFriction(mSavedFriction);
}

void PlayerControlCmp::StunnedEnter()
{
    mStunnedTimer.Reset();
    mSpeedInterpolator.Start();
}

void PlayerControlCmp::StunnedUpdate(float dt)
{
    // A blocked timer keeps the character stunned until something unblocks it.
    if (mStunnedTimer.blocked)
        return;
    // done is tested before Update, so the switch to Idle comes one frame after the timer
    // finishes.
    if (mStunnedTimer.done)
        mStateMachine.setState("Idle");
    mStunnedTimer.Update(dt);
}

void PlayerControlCmp::DieEnter()
{
    if (std::shared_ptr<RigidBodyCmp> body = Body())
    {
        // The body is stopped and then deactivated, so physics no longer moves the dead character.
        body->setVelocity(glm::vec3(0.0f));
        body->setActive(false);
    }
    if (std::shared_ptr<Voice> voice = mRunVoice.lock())
        voice->Stop();
}

void PlayerControlCmp::Die(float animTime)
{
    // The isDying guard makes repeated calls, for example from several hazards in one frame, do
    // nothing.
    if (isDying())
        return;
    if (std::shared_ptr<Entity> particles = Child("running_particles"))
        if (std::shared_ptr<ParticleSystemCmp> system = particles->getComponent<ParticleSystemCmp>())
            system->getEmitter()->setEmit(false);
    // animTime comes from PlayerHealthCmp: -1 for explosions and 0.5 for crushing.
    if (std::shared_ptr<AnimationCmp> anim = Anim())
        anim->Play("Die", false, animTime);
    mStateMachine.setState("Die");
    mStateMachine.setBlocked(true);
    if (std::shared_ptr<SphereColliderCmp> collider = getComponent<SphereColliderCmp>())
    {
        // The collider becomes a static, inactive ghost, so the body no longer pushes or is pushed
        // by anything.
        collider->setGhost(true);
        collider->setActive(false);
        collider->setCollType(STATIC);
    }
    if (std::shared_ptr<Entity> life = Child("Life"))
        if (std::shared_ptr<RenderableCmp> renderable = life->getComponent<RenderableCmp>())
            renderable->getEmissIntensity() = 0.5f;
}

// ---------------------------------------------------------------------------------------------------
// Contacts (they reach the root directly and, through the body's forwarder, from the body)

void PlayerControlCmp::OnCollisionStarted(const CollisionStartedEvent& event)
{
    if (isDying())
        return;
    const std::shared_ptr<Entity> own = event.getEntity();
    const std::shared_ptr<Entity> other = event.getOtherEntity();
    const glm::vec3& n = event.getNormal();
    // Contacts come from several colliders; the Feet tag on the reporting entity marks the ones
    // from the feet.
    const bool feet = HasTag(own, "Feet");

    // Only the first matching branch runs: slope, stairs, flat floor, then a pushing enemy.
    if (HasTag(other, "Slope"))
    {
        // Only a walking character is caught by a slope; running keeps it on the ground logic.
        if (feet && !isRunning() && IsClimbableSlopeNormal(n))
            mStateMachine.setState("FalseClimb");
    }
    else if (HasTag(other, "Stairs"))
    {
        std::shared_ptr<RigidBodyCmp> body = Body();
        if (!body)
            return;
        if (feet)
            body->setAffectedByGravity(false);
    }
    else if (Near(n.y, 1.0f) && !mStateMachine.isCurrentState("SlopeFall"))
    {
        if (!event.isOtherGhost())
            mStateMachine.setState("Move");
    }
    else if (HasTag(other, "Enemy") && HasTag(other, "Pushing") && feet)
        mStateMachine.setState("Stunned");

    // Landing sound, when the fall was fast enough.
    std::shared_ptr<RigidBodyCmp> body = getComponent<RigidBodyCmp>();
    // The landing sound needs a flat, solid contact.
    if (!body || !Near(n, glm::vec3(0.0f, 1.0f, 0.0f)) || event.isOtherGhost())
        return;
    // The velocity from before the contact is used, since the contact has already changed the
    // current one: with a threshold of -8, landing at -10 plays the sound and landing at -5 does
    // not.
    if (mFallVelocityToMakeSound > body->getPrevVelocity().y)
        PlayLandingSound(other && other->getParentByTag("Water") ? "fall_water" : "fall_sound");
}

void PlayerControlCmp::OnCollisionPersisted(const CollisionPersistedEvent& event)
{
    const std::shared_ptr<Entity> other = event.getOtherEntity();
    // Unlike the other contact handlers, a null other entity is rejected up front here.
    if (isDying() || !other)
        return;
    const std::shared_ptr<Entity> own = event.getEntity();
    const glm::vec3& n = event.getNormal();
    const bool feet = HasTag(own, "Feet");

    // Touching a moving wall or platform side-on restarts the speed ramp.
    if ((HasTag(other, "Moving_wall") || HasTag(other, "Platform")) && n.y < 0.1f)
        mSpeedInterpolator.Start();

    if (HasTag(other, "Block"))
    {
        std::shared_ptr<Entity> root = Root();
        if (!root)
            return;
        // The cardinal direction the character faces; the normal must point straight back at it.
        const glm::vec3 z = root->getTransform().getZAxis();
        glm::vec3 facing = z;
        // x is tested before z, so a diagonal such as (0.8, 0, 0.6) resolves to the expected
        // normal (-1, 0, 0); if no axis reaches 0.5, facing stays the raw axis.
        if (z.x >= 0.5f)
            facing = glm::vec3(-1.0f, 0.0f, 0.0f);
        else if (z.x <= -0.5f)
            facing = glm::vec3(1.0f, 0.0f, 0.0f);
        else if (z.z >= 0.5f)
            facing = glm::vec3(0.0f, 0.0f, -1.0f);
        else if (z.z <= -0.5f)
            facing = glm::vec3(0.0f, 0.0f, 1.0f);
        // The per-component tolerance means a block met at an angle or on an edge is never pushed.
        if (!Near(n, facing) || mStateMachine.isCurrentState("PushBlock") || !Near(n.y, 0.0f))
            return;
        if (!Input::CheckAction("push_block"))
        {
            mPushDirection = 4;
            return;
        }
        // The direction codes are 0 to 3 for the four cardinal normals and 4 for none.
        mStateMachine.setState("PushBlock");
        if (Near(n, glm::vec3(0.0f, 0.0f, 1.0f)))
            mPushDirection = 1;
        else if (Near(n, glm::vec3(0.0f, 0.0f, -1.0f)))
            mPushDirection = 0;
        else if (Near(n, glm::vec3(-1.0f, 0.0f, 0.0f)))
            mPushDirection = 2;
        else if (Near(n, glm::vec3(1.0f, 0.0f, 0.0f)))
            mPushDirection = 3;
        else
            mPushDirection = 4;
    }
    else if (HasTag(other, "Stairs") && feet)
    {
        std::shared_ptr<RigidBodyCmp> body = Body();
        if (!body)
            return;
        const glm::vec3 p = body->getPrevVelocity();
        // Horizontal speed on the stairs is scaled and vertical speed kept: for example, a
        // previous velocity of (2, 0.5, 0) with a multiplier of 0.5 becomes (1, 0.5, 0).
        body->setVelocity(glm::vec3(p.x * mVelMultInStairs, p.y, p.z * mVelMultInStairs));
        body->setAffectedByGravity(false);
        if (mStateMachine.isCurrentState("SlopeFall"))
            mStateMachine.setState("Move");
    }
    else if (HasTag(other, "Slope") && feet && !isRunning() && !mStateMachine.isCurrentState("FalseClimb") &&
             IsClimbableSlopeNormal(n))
        mStateMachine.setState("SlopeFall");
}

void PlayerControlCmp::OnCollisionEnded(const CollisionEndedEvent& event)
{
    if (isDying())
        return;
    const std::shared_ptr<Entity> own = event.getEntity();
    const std::shared_ptr<Entity> other = event.getOtherEntity();
    const glm::vec3& n = event.getNormal();
    const bool feet = HasTag(own, "Feet");
    std::shared_ptr<RigidBodyCmp> body = Body();
    // With no body, nothing below runs, including the block push reset.
    if (!body)
        return;

    if ((HasTag(other, "Slope") || HasTag(other, "Stairs")) && feet)
    {
        if (HasTag(other, "Slope") && mStateMachine.isCurrentState("SlopeFall"))
            mStateMachine.setState("Move");
        // An upward speed left from the slope or the stairs is turned downward.
        const glm::vec3 v = body->getVelocity();
        // An upward speed of 3 becomes -3, while a downward speed is kept as it is.
        body->setVelocity(glm::vec3(v.x, -std::fabs(v.y), v.z));
        body->ApplyForce(glm::vec3(0.0f, -800.0f, 0.0f));
        body->setAffectedByGravity(true);
    }
    // Only the collider tagged Player ends a push, so the feet leaving a block do not.
    if (HasTag(other, "Block") && HasTag(own, "Player"))
    {
        if (mStateMachine.isCurrentState("PushBlock"))
            mStateMachine.setState("Idle");
        mPushDirection = 4;
    }
    // Leaving the floor pulls the character back down onto it, so that it walks over edges and bumps
    // instead of hopping off them. A stunned character left it because a push or a knock-back threw it up
    // and back: the pull would cancel the throw and land it again at once, where the ground step stops it.
    const bool stunned = mStateMachine.isCurrentState("Stunned") || mStateMachine.isNextState("Stunned");
    if (n.y > 0.9f && !stunned)
        body->ApplyForce(glm::vec3(0.0f, -1200.0f, 0.0f));
}

void PlayerControlCmp::OnAnimationEnded(const AnimationEndedEvent& event)
{
    if (event.isAnim("PushEnter"))
    {
        mbPushPoseReached = true;
        if (std::shared_ptr<AnimationCmp> anim = event.getAnimCmp())
            anim->Play("PushIdle", true, -1.0f);
    }
    else if (event.isAnim("Damage"))
    {
        // Only Idle needs this: in Move, MoveUpdate picks Walk or Run itself once "Damage" has
        // finished.
        if (mStateMachine.isCurrentState("Idle"))
            if (std::shared_ptr<AnimationCmp> anim = event.getAnimCmp())
                anim->Play("Idle", true, -1.0f);
    }
    else if (event.isAnim("Die"))
    {
        // PlayerHealthCmp reads this flag through hasDieAnimationEnded to start the life fade.
        mbDeathAnimationEnded = true;
        if (std::shared_ptr<PlayerLifeEmissiveCmp> pulse = getComponent<PlayerLifeEmissiveCmp>())
            pulse->StopPulse();
    }
    else if (event.isAnim("Receive_hands"))
    {
        if (std::shared_ptr<AnimationCmp> anim = Anim())
            anim->Play("Idle", true, -1.0f);
    }
}

void PlayerControlCmp::OnKnockBack(const KnockBackPlayerEvent& event)
{
    if (isDying())
        return;
    // The stun is requested even when there is no body to throw.
    mStateMachine.setState("Stunned");
    std::shared_ptr<RigidBodyCmp> body = Body();
    if (!body)
        return;
    // Clearing the velocity first makes every knock-back equally strong: for example, d = (1, 0,
    // 0) becomes the normalized (-0.707, 0.707, 0), which throws the character back and up.
    body->setVelocity(glm::vec3(0.0f));
    const glm::vec3 d = event.getDirection();
    body->ApplyForce(mKnockbackForce * glm::normalize(glm::vec3(-d.x, 1.0f, -d.z)));
}

void PlayerControlCmp::OnHandsBack(const HandsBackEvent&)
{
    // The hands clip plays only from Idle, and its end returns the character to Idle.
    if (!mStateMachine.isCurrentState("Idle"))
        return;
    if (std::shared_ptr<AnimationCmp> anim = Anim())
        anim->Play("Receive_hands", false, -1.0f);
}
