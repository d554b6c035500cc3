/*
 * Shared enemy plumbing. Checkpoint hooks are bound from InternalInit. Sounds play through the
 * owner's SoundEmitterCmp, with the aura and targeted voices held weakly so a finished voice is
 * simply dropped. Missing components are warned about only once. The file also holds the helpers
 * enemy behaviours use for sight, targeting, turning and the death sequence.
 */
#include "enemies/EnemyCmp.h"

#include <cmath>
#include <cstdlib>

#include "anim/AnimationCmp.h"
#include "core/Console.h"
#include "core/Interpolator.h"
#include "enemies/EnemyEvents.h"
#include "enemies/EnemyGeometry.h"
#include "enemies/ViewFieldCmp.h"
#include "framework/CheckpointRecords.h"
#include "framework/GameRegistration.h"
#include "framework/PlayerEvents.h"
#include "physics/RigidBodyCmp.h"
#include "physics/SphereColliderCmp.h"
#include "sound/SoundEmitterCmp.h"
#include "sound/Voice.h"
#include "world/Entity.h"
#include "world/Space.h"

GAME_CLASS_TYPE(EnemyCmp, GameLogicCmp);
GAME_CREATOR(EnemyCmp);

void EnemyCmp::InternalInit()
{
    RegisterCheckpointHooks();
}

void EnemyCmp::RegisterCheckpointHooks()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    Messaging::EventHandler& handler = owner->getEventHandler();
    // The handlers go through private forwarders so the virtual hooks dispatch to the subclass's
    // overrides.
    handler.register_global_handler(this, &EnemyCmp::CallCheckpointLoad);
    handler.register_global_handler(this, &EnemyCmp::CallCheckpointTaken);
}

std::shared_ptr<Voice> EnemyCmp::PlaySound(const char* alias) const
{
    std::shared_ptr<SoundEmitterCmp> emitter = getComponent<SoundEmitterCmp>();
    return emitter ? emitter->Play(alias, false) : nullptr;
}

void EnemyCmp::OnDie()
{
    // The weak handle only reaches a voice still alive; an expired one is skipped.
    if (std::shared_ptr<Voice> aura = mAuraVoice.lock())
        aura->Stop();
    PlaySound("death");
}

void EnemyCmp::PlayAuraSound()
{
    std::shared_ptr<Voice> aura = mAuraVoice.lock();
    // Starts a new aura only when none is playing, so calling this every frame does not layer
    // voices.
    if (aura && aura->isPlaying())
        return;
    // A failed play keeps the previous handle.
    if (std::shared_ptr<Voice> voice = PlaySound("aura"))
        mAuraVoice = voice;
}

void EnemyCmp::PlayTargetedSound()
{
    if (std::shared_ptr<Voice> voice = PlaySound("player_targeted"))
        mTargetedVoice = voice;
}

void EnemyCmp::PlayStunnedSound()
{
    PlaySound("stunned");
    std::shared_ptr<Voice> targeted = mTargetedVoice.lock();
    if (targeted && targeted->isPlaying())
        targeted->Stop();
}

void EnemyCmp::PlayAttackSound()
{
    PlaySound("attack");
}

void EnemyCmp::WarnMissing(const std::string& what)
{
    // Keys are newline-terminated so a name cannot be found as the start of a longer one. A
    // repeated name returns without logging.
    const std::string key = what + "\n";
    if (mWarned.find(key) != std::string::npos)
        return;
    mWarned += key;
    std::shared_ptr<Entity> owner = getOwner();
    detail::LogWarning(getName(), "the ", EnemyKind(), " \"", owner ? owner->getName().c_str() : "",
                       "\" has no ", what.c_str(), "; that step is skipped.");
}

bool EnemyCmp::HasRecordKey(const char* category) const
{
    std::shared_ptr<Entity> owner = getOwner();
    return owner && CheckpointRecords::CheckKey(*owner, category);
}

bool EnemyCmp::Sees() const
{
    std::shared_ptr<ViewFieldCmp> view = getComponent<ViewFieldCmp>();
    return view && view->seen;
}

void EnemyCmp::PlayIdleAtRandomPhase()
{
    std::shared_ptr<AnimationCmp> anim = getComponent<AnimationCmp>();
    if (!anim)
        return;
    anim->Play("Idle", true, -1.0f);
    const float duration = anim->getCurrAnimDuration();
    if (duration > 0.0f)
        anim->setEllapsedTime(static_cast<float>(std::rand() & 0x7FFF) / (32767.0f / duration));
}

bool EnemyCmp::TargetActivePlayer(std::weak_ptr<Entity>& target)
{
    std::shared_ptr<ViewFieldCmp> view = getComponent<ViewFieldCmp>();
    if (!view)
        return false;
    std::shared_ptr<Entity> player = GetActivePlayer();
    // Without an active player the body is null, so the view field and target are cleared, yet the
    // call still returns true.
    std::shared_ptr<Entity> body = player ? player->getChild("body") : nullptr;
    view->setTarget(body);
    target = body;
    return true;
}

void EnemyCmp::FollowHandOver(const LifeTransferEvent& event, std::weak_ptr<Entity>& target)
{
    std::shared_ptr<ViewFieldCmp> view = getComponent<ViewFieldCmp>();
    std::shared_ptr<Entity> receiver = event.getTo();
    if (!view || !receiver)
        return;
    std::shared_ptr<Entity> body = receiver->getChild("body");
    view->setTarget(body);
    target = body;
}

void EnemyCmp::StartTurn(const std::weak_ptr<Entity>& target, Interpolator<float>& turn, float& angle,
                         float factor, float facing)
{
    // The last 20 degrees are turned at twice the rate.
    constexpr float CLOSE_TURN_DEGREES = 20.0f;
    std::shared_ptr<Entity> aim = target.lock();
    std::shared_ptr<Entity> owner = getOwner();
    if (!aim || !owner)
        return;
    const glm::vec3 t = aim->getWorldTransform().getTranlation();
    // The target's x and z are paired with the owner's local translation height, so the turn is
    // purely about yaw.
    const float a =
        EnemyGeometry::YawToPoint(*owner, glm::vec3(t.x, owner->getTransform().getTranlation().y, t.z));
    turn.setKeyFrame(1.0f, 0.0f, a, 0.0f);
    turn.Start();
    angle = 0.0f;
    // With facing 5: a = 3 finishes at once, a = 15 uses 2 * factor, and a = 40 uses factor.
    if (std::fabs(a) < facing)
        turn.finished = true;
    else
        turn.cuadratic_factor = std::fabs(a) < CLOSE_TURN_DEGREES ? 2.0f * factor : factor;
}

void EnemyCmp::SwitchOffForDeath()
{
    if (std::shared_ptr<SphereColliderCmp> sphere = getComponent<SphereColliderCmp>())
        sphere->setActive(false);
    else
        WarnMissing("SphereColliderCmp");
    if (std::shared_ptr<RigidBodyCmp> body = getComponent<RigidBodyCmp>())
        body->setActive(false);
    else
        WarnMissing("RigidBodyCmp");
    if (std::shared_ptr<ViewFieldCmp> view = getComponent<ViewFieldCmp>())
        view->setActive(false);
    std::shared_ptr<Entity> owner = getOwner();
    if (std::shared_ptr<Space> space = owner ? owner->getSpace() : nullptr)
    {
        const Transform3D& local = owner->getTransform();
        glm::vec3 at = local.getTranlation();
        // Particles go a quarter of the local Y scale below the local translation. For example,
        // translation y 2 and scale y 4 give y 1.
        at.y -= 0.25f * local.getScale().y;
        space->InstantiateArchetype("enemy_die_particles.arche", at);
    }
}
