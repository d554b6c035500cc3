/*
 * Runs a level exit as a one-shot sequence. Load reads the settings, and InternalInit registers
 * the contact and global scene-change handlers and arms a blocked load timer with
 * time_before_load. LogicInit builds the particle velocity key frame and checks for the particle
 * child. The first contact by feet or player unblocks the timer and starts the particle and volume
 * interpolators. Update then drives them each frame, pushing mParticleVelocity into the emitter
 * and mVolume into the voice, and triggers LevelCompletedEvent once the timer is done. Load must
 * come before InternalInit, because the timer copies time_before_load there.
 */
#include "hazards/TeleportCmp.h"

#include "app/SceneEvents.h"
#include "core/Console.h"
#include "core/Messaging.h"
#include "framework/GameEvents.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "gfx/ParticleEmitter.h"
#include "gfx/ParticleSystemCmp.h"
#include "physics/CollisionEvents.h"
#include "sound/SoundEmitterCmp.h"
#include "sound/Voice.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(TeleportCmp, GameLogicCmp);
GAME_CREATOR(TeleportCmp);

PROPERTIES_BEGIN(TeleportCmp)
GUARDED_PROPERTY("next_scene", next_scene);
PROPERTIES_END

namespace
{
constexpr const char* PARTICLES_CHILD = "Teleport_particles";
}

void TeleportCmp::Load(const Json::Value& value)
{
    const char* place = "TeleportCmp::Load";
    if (!JsonMembers::IsDocument(value, place))
        return;
    JsonMembers::ReadName(value, "next_scene", next_scene, place);
    JsonMembers::Read(value, "time_before_load", time_before_load, place);
    JsonMembers::ReadObject(value, "volume_interpolator", volume_interpolator, place);
}

void TeleportCmp::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
    {
        Messaging::EventHandler& handler = owner->getEventHandler();
        handler.register_handler(this, &TeleportCmp::OnCollisionStarted);
        handler.register_global_handler(this, &TeleportCmp::OnSceneChange);
    }
    // The timer starts blocked so it does not count down before the exit is touched;
    // OnCollisionStarted unblocks it.
    mLoadTimer.time = time_before_load;
    mLoadTimer.blocked = true;
    // Pointing the interpolator at mVolume is what lets Update read the current volume from
    // mVolume.
    volume_interpolator.target = &mVolume;
}

void TeleportCmp::LogicInit()
{
    mVelocityInterpolator.target = &mParticleVelocity;
    // The key frame is built at LogicInit, after Load, so it uses the loaded time_before_load. It
    // is left inactive, so nothing is written to the emitter until the first contact.
    mVelocityInterpolator.setKeyFrame(time_before_load, mParticleVelocity, glm::vec3(0.0f, 8.0f, 0.0f),
                                      glm::vec3(0.0f));
    mVelocityInterpolator.interp_function = InterpFn::SmoothStep;
    mVelocityInterpolator.active = false;
    mVelocityInterpolator.finished = false;

    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Entity> particles = owner ? owner->getChild(PARTICLES_CHILD) : nullptr;
    if (owner && !(particles && particles->getComponent<ParticleSystemCmp>()))
        detail::LogWarning("TeleportCmp::LogicInit", "the exit \"", owner->getName().c_str(),
                           "\" has no child \"", PARTICLES_CHILD,
                           "\" with a ParticleSystemCmp; it shows no particle stream.");
}

void TeleportCmp::OnCollisionStarted(const CollisionStartedEvent& event)
{
    std::shared_ptr<Entity> other = event.getOtherEntity();
    std::shared_ptr<Entity> owner = getOwner();
    if (!other || !owner || !(other->getTags().hasTag("Feet") || other->getTags().hasTag("Player")))
        return;
    // The exit acts once: the feet and the body arriving together, or a jump back on, end the level once
    // and start one voice.
    if (mTouched)
        return;
    mTouched = true;
    // The particle setup and velocity ramp start only when the whole chain of child, particle
    // system and emitter exists. The level load below is unblocked either way.
    if (std::shared_ptr<Entity> particles = owner->getChild(PARTICLES_CHILD))
        if (std::shared_ptr<ParticleSystemCmp> system = particles->getComponent<ParticleSystemCmp>())
            if (Particles::ParticleEmitter* emitter = system->getEmitter())
            {
                emitter->setToEmit(20);
                emitter->setEmitRate(200);
                emitter->setLifetime(0.7f);
                emitter->setLifetimeVariance(0.2f);
                emitter->setStartSize(glm::vec3(0.2f));
                emitter->setStartVelVariance(glm::vec3(0.0f, 2.0f, 0.0f));
                mVelocityInterpolator.active = true;
                mVelocityInterpolator.finished = false;
            }
    mLoadTimer.blocked = false;
    // Without a sound emitter, the volume interpolator stays inactive and no voice is kept, so the
    // voice step in Update does nothing.
    if (std::shared_ptr<SoundEmitterCmp> emitter = getComponent<SoundEmitterCmp>())
    {
        mTeleportVoice = emitter->Play("teleport", false);
        volume_interpolator.active = true;
        volume_interpolator.finished = false;
    }
}

void TeleportCmp::Update(float dt)
{
    if (mVelocityInterpolator.active)
    {
        mVelocityInterpolator.Update(dt);
        std::shared_ptr<Entity> owner = getOwner();
        if (std::shared_ptr<Entity> particles = owner ? owner->getChild(PARTICLES_CHILD) : nullptr)
            if (std::shared_ptr<ParticleSystemCmp> system = particles->getComponent<ParticleSystemCmp>())
                if (Particles::ParticleEmitter* emitter = system->getEmitter())
                    emitter->setStartVel(mParticleVelocity);
    }
    if (!mLoadTimer.blocked && !mLoadTimer.done)
        mLoadTimer.Update(dt);
    if (!mLoadTimer.blocked && mLoadTimer.done)
    {
        // Blocking again at once keeps the event from firing on later frames, since done is not
        // reset here.
        mLoadTimer.blocked = true;
        std::shared_ptr<TResource<Scene>> scene = next_scene.getUnderlyingResource();
        if (scene)
            Messaging::trigger_event(LevelCompletedEvent(scene->getName()));
        else
            detail::LogWarning("TeleportCmp::Update",
                               "\"next_scene\" names no scene; the level does not end.");
    }
    if (std::shared_ptr<Voice> voice = mTeleportVoice.lock())
        if (volume_interpolator.active)
        {
            volume_interpolator.Update(dt);
            // Once the interpolator reports finished, the key frame's end value is used directly
            // rather than whatever mVolume last held.
            voice->setVolume(volume_interpolator.finished ? volume_interpolator.key_frame.end : mVolume);
        }
}

void TeleportCmp::OnSceneChange(const SceneChangeEvent&)
{
    if (std::shared_ptr<Voice> voice = mTeleportVoice.lock())
        voice->Stop();
}
