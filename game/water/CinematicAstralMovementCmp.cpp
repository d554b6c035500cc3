/*
 * Drives a sky body through a two-phase end sequence. LogicInit arms every interpolator from the
 * scene's current values and binds the two sound interpolators to their volumes. After the
 * activation signal sets `started`, Update advances only the flight; when the flight ends it
 * reuses the same move interpolator for the drift and advances the shrink, spin, light reach,
 * particle lifetime and directional-light fade together. FinishShrink runs once the scale run
 * ends: it stops the burning sound and, when the drift is also over, fades the particle sound and
 * sets `done`. Only `done` reaches checkpoints, and only the two sound interpolators go through
 * the document.
 */
#include "water/CinematicAstralMovementCmp.h"

#include <algorithm>

#include "core/Console.h"
#include "framework/CheckpointLoadPlace.h"
#include "framework/CheckpointRecords.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "framework/PuzzleEvents.h"
#include "gfx/ParticleEmitter.h"
#include "gfx/ParticleSpawners.h"
#include "gfx/ParticleSystemCmp.h"
#include "gfx/RenderableCmp.h"
#include "gfx/lighting/DirectionLightCmp.h"
#include "gfx/lighting/LightCmp.h"
#include "sound/SoundEmitterCmp.h"
#include "sound/Voice.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(CinematicAstralMovementCmp, GameLogicCmp);
GAME_CREATOR(CinematicAstralMovementCmp);

PROPERTIES_BEGIN(CinematicAstralMovementCmp)
GUARDED_PROPERTY("Go_to_pos", Go_to_pos);
GUARDED_PROPERTY("time_to_move", time_to_move);
GUARDED_PROPERTY("Go_to_pos_scaling", Go_to_pos_scaling);
GUARDED_PROPERTY("time_to_move_scaling", time_to_move_scaling);
GUARDED_PROPERTY("time_to_scale", time_to_scale);
GUARDED_PROPERTY("lifetime_particles_end", lifetime_particles_end);
GUARDED_PROPERTY("particles_to_emit", particles_to_emit);
GUARDED_PROPERTY("scale_multiplier", scale_multiplier);
GUARDED_PROPERTY("rotate_vel", rotate_vel);
GUARDED_PROPERTY("burn_sound_interp", burn_sound_interp);
GUARDED_PROPERTY("particles_sound_interp", particles_sound_interp);
GUARDED_PROPERTY("directional_light", directional_light);
GUARDED_PROPERTY("DL_A_I_Start", DL_A_I_Start);
GUARDED_PROPERTY("DL_A_I_End", DL_A_I_End);
GUARDED_PROPERTY("DL_D_I_Start", DL_D_I_Start);
GUARDED_PROPERTY("DL_D_I_End", DL_D_I_End);
GUARDED_PROPERTY("DL_S_I_Start", DL_S_I_Start);
GUARDED_PROPERTY("DL_S_I_End", DL_S_I_End);
PROPERTIES_END

namespace
{
constexpr const char* CHECKPOINT_CATEGORY = "astro";
constexpr const char* LIGHT_CHILD = "Light";
constexpr const char* SUN_PARTICLES_CHILD = "sun_particles";
// This is the share of time_to_move_scaling spent spinning up, so 6 s of drift gives 2 s of
// spin-up.
constexpr float SPIN_UP_SHARE = 0.33333334f;
// This sets the spawner's x and z maximum per unit of world scale before arrival, so a body of
// world scale 3 spawns out to 6.
constexpr float INITIAL_SPAWN_AREA = 2.0f;

// elapsed / time clamped to 0..1; a run of no time counts as over (no division by zero).
template <typename T> float Fraction(const Interpolator<T>& interp)
{
    // For example, 1.5 s elapsed of a 2 s run gives 0.75. A time of 0, a negative time or NaN
    // fails the test and counts as finished.
    if (!(interp.key_frame.time > 0.0f))
        return 1.0f;
    return std::clamp(interp.elapsed / interp.key_frame.time, 0.0f, 1.0f);
}

template <typename T>
void Run(Interpolator<T>& interp, float time, const T& start, const T& end, T* target, InterpFn easing)
{
    // Arms the interpolator from scratch with key frame, target, easing and flags, so a run that
    // already finished starts over. It only moves when Update advances it.
    interp.setKeyFrame(time, start, end, T(0.0f));
    interp.target = target;
    interp.interp_function = easing;
    interp.Start();
    interp.active = true;
    interp.finished = false;
}

std::shared_ptr<ParticleSystemCmp> ParticlesOf(const std::shared_ptr<Entity>& entity)
{
    return entity ? entity->getComponent<ParticleSystemCmp>() : nullptr;
}
} // namespace

void CinematicAstralMovementCmp::Load(const Json::Value& value)
{
    const char* place = "CinematicAstralMovementCmp::Load";
    // Only the two sound interpolators come from the document. Their targets are bound in
    // LogicInit.
    if (!JsonMembers::IsDocument(value, place))
        return;
    JsonMembers::ReadObject(value, "burn_sound_interp", burn_sound_interp, place);
    JsonMembers::ReadObject(value, "particles_sound_interp", particles_sound_interp, place);
}

Json::Value CinematicAstralMovementCmp::Save()
{
    Json::Value value(Json::objectValue);
    value["burn_sound_interp"] = burn_sound_interp.Save();
    value["particles_sound_interp"] = particles_sound_interp.Save();
    return value;
}

void CinematicAstralMovementCmp::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
    {
        // The button signal is heard only through the owner. Checkpoint events are global, so
        // every body hears them.
        Messaging::EventHandler& handler = owner->getEventHandler();
        handler.register_handler(this, &CinematicAstralMovementCmp::OnReactiveButtonStateChange);
        handler.register_global_handler(this, &CinematicAstralMovementCmp::OnCheckpointLoad);
        handler.register_global_handler(this, &CinematicAstralMovementCmp::OnCheckpointTaken);
    }
}

void CinematicAstralMovementCmp::LogicInit()
{
    const char* place = "CinematicAstralMovementCmp::LogicInit";
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    // Flight and shrink start from the world position and scale. The interpolators then drive
    // mPosition and mScale, which Update writes into the local transform.
    const Transform3D& world = owner->getWorldTransform();
    const glm::vec3 worldPosition = world.getTranlation();
    const glm::vec3 worldScale = world.getScale();
    mPosition = owner->getTransform().getTranlation();
    mScale = owner->getTransform().getScale();
    Run(move_interp, time_to_move, worldPosition, Go_to_pos, &mPosition, InterpFn::SmootherStep);
    // The body shrinks to zero. This run is advanced only after arrival, so time_to_scale counts
    // from the end of the flight.
    Run(scale_interp, time_to_scale, worldScale, glm::vec3(0.0f), &mScale, InterpFn::SmoothStep);
    if (std::shared_ptr<Entity> light = owner->getChild(LIGHT_CHILD);
        std::shared_ptr<LightCmp> lightCmp = light ? light->getComponent<LightCmp>() : nullptr)
    {
        mMaxDistance = lightCmp->getAttenuation().getMaxDistance();
        mMinDistance = lightCmp->getAttenuation().getMinDistance();
    }
    else
        detail::LogWarning(place, "The body \"", owner->getName().c_str(), "\" has no child \"", LIGHT_CHILD,
                           "\" with a LightCmp; its light does not shrink.");
    Run(light_max_distance_interp, time_to_scale, mMaxDistance, 0.0f, &mMaxDistance, InterpFn::SmoothStep);
    Run(light_min_distance_interp, time_to_scale, mMinDistance, 0.0f, &mMinDistance, InterpFn::SmoothStep);
    // Spins up from 0 to rotate_vel over a third of the drift time, so 6 s of drift gives 2 s of
    // spin-up.
    Run(rotation_interp, time_to_move_scaling * SPIN_UP_SHARE, 0.0f, rotate_vel, &rotation_speed,
        InterpFn::Cosine);

    if (std::shared_ptr<Entity> particles = particles_to_emit.getEntity())
    {
        std::shared_ptr<RectangularParticleSpawnerCmp> spawner =
            particles->getComponent<RectangularParticleSpawnerCmp>();
        std::shared_ptr<ParticleSystemCmp> system = ParticlesOf(particles);
        if (spawner)
        {
            // Before arrival the spawn area is twice the body's world scale. After arrival, Update
            // resizes it with scale_multiplier instead.
            spawner->setXMax(worldScale.x * INITIAL_SPAWN_AREA);
            spawner->setZMax(worldScale.z * INITIAL_SPAWN_AREA);
        }
        else
            detail::LogWarning(
                place, "The particles \"", particles->getName().c_str(),
                "\" have no RectangularParticleSpawnerCmp; their area does not follow the body.");
        if (system)
        {
            // Emission stays off until the flight passes 75 %. The lifetime run goes from the
            // emitter's current lifetime to lifetime_particles_end over time_to_scale.
            system->getEmitter()->setEmit(false);
            Run(lifetime_interp, time_to_scale, system->getEmitter()->getLifetime(), lifetime_particles_end,
                &particles_lifetime, InterpFn::SmoothStep);
        }
        else
            detail::LogWarning(place, "The particles \"", particles->getName().c_str(),
                               "\" have no ParticleSystemCmp; none are emitted.");
    }
    // The sound interpolators may come from the document, so their targets are bound here. Update
    // applies these volumes to the voices.
    particles_sound_interp.target = &particles_volume;
    burn_sound_interp.target = &burn_volume;

    if (std::shared_ptr<Entity> lightEntity = directional_light.getEntity())
    {
        if (std::shared_ptr<DirectionLightCmp> sun = lightEntity->getComponent<DirectionLightCmp>())
        {
            // The three intensities fade linearly over LIGHT_CHANGE_TIME (4 s), counted from
            // arrival. The light is set to its start values now, so nothing jumps when the fade
            // begins.
            Run(ambient_interp, LIGHT_CHANGE_TIME, DL_A_I_Start, DL_A_I_End, &current_ambient,
                InterpFn::Lerp);
            Run(diffuse_interp, LIGHT_CHANGE_TIME, DL_D_I_Start, DL_D_I_End, &current_diffuse,
                InterpFn::Lerp);
            Run(specular_interp, LIGHT_CHANGE_TIME, DL_S_I_Start, DL_S_I_End, &current_specular,
                InterpFn::Lerp);
            sun->ambient_intensity = DL_A_I_Start;
            sun->diffuse_intensity = DL_D_I_Start;
            sun->specular_intensity = DL_S_I_Start;
        }
        else
            detail::LogWarning(place, "The entity \"", lightEntity->getName().c_str(),
                               "\" has no DirectionLightCmp; the scene's light is left alone.");
    }
    if (!getComponent<RenderableCmp>())
        detail::LogWarning(place, "The body \"", owner->getName().c_str(),
                           "\" has no RenderableCmp; a restored checkpoint cannot hide it.");
}

void CinematicAstralMovementCmp::OnReactiveButtonStateChange(const ReactiveButtonStateChangeEvent&)
{
    started = true;
    // A body already gone does not burn again.
    if (done)
        return;
    // Arms the burn volume run; Update starts the voice on its next frame.
    burn_sound_interp.active = true;
    burn_sound_interp.finished = false;
}

void CinematicAstralMovementCmp::Update(float dt)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    std::shared_ptr<Entity> particles = particles_to_emit.getEntity();
    std::shared_ptr<ParticleSystemCmp> system = ParticlesOf(particles);
    std::shared_ptr<SoundEmitterCmp> emitter = getComponent<SoundEmitterCmp>();

    // This is the flight phase. It runs while `started` is set and the move run has not ended.
    if (started && !move_interp.finished)
    {
        move_interp.Update(dt);
        owner->getTransform().getTranlation() = mPosition;
        // The emitting check makes this fire only once. With time_to_move at 4 s, it fires on the
        // first frame past 3 s and starts the particles, their volume run and one particle voice.
        if (Fraction(move_interp) > 0.75f && system && !system->getEmitter()->isEmitting())
        {
            system->setActive(true);
            system->getEmitter()->setEmit(true);
            particles_sound_interp.active = true;
            particles_sound_interp.finished = false;
            if (emitter)
                particles_voice = emitter->Play("particles_sound", false);
        }
        // The flight's end turns the same interpolator into the drift: from the current world
        // position to Go_to_pos_scaling over time_to_move_scaling, with Sine easing. Clearing
        // `started` ends this phase.
        if (move_interp.finished)
        {
            arrived = true;
            move_interp.setKeyFrame(time_to_move_scaling, owner->getWorldTransform().getTranlation(),
                                    Go_to_pos_scaling, glm::vec3(0.0f));
            move_interp.Start();
            move_interp.active = true;
            move_interp.finished = false;
            move_interp.interp_function = InterpFn::Sine;
            started = false;
        }
    }

    if (burn_sound_interp.active)
    {
        // The voice is held weakly. If it was never played, has ended or is gone, it is played
        // again, so the burning sound restarts whenever it stops while the run is active.
        std::shared_ptr<Voice> voice = burn_voice.lock();
        if ((!voice || !voice->isPlaying()) && emitter)
            burn_voice = voice = emitter->Play("burn_sound", false);
        burn_sound_interp.Update(dt);
        // The volume follows the run only until the run finishes. After that the voice keeps its
        // last volume until the shrink fade below takes over after arrival.
        if (!burn_sound_interp.finished && voice)
            voice->setVolume(burn_volume);
    }

    if (particles_sound_interp.active)
    {
        particles_sound_interp.Update(dt);
        // A finished run is parked (inactive and not finished), so this block is skipped until
        // FinishShrink arms the fade-out.
        if (particles_sound_interp.finished)
        {
            particles_sound_interp.active = false;
            particles_sound_interp.finished = false;
        }
        else if (std::shared_ptr<Voice> voice = particles_voice.lock())
            voice->setVolume(particles_volume);
    }

    // Everything below is the drift phase, advanced on every frame after arrival.
    if (!arrived)
        return;
    // The child "sun_particles" has its emission switched off on every frame of the drift.
    if (std::shared_ptr<ParticleSystemCmp> sunParticles = ParticlesOf(owner->getChild(SUN_PARTICLES_CHILD)))
        sunParticles->getEmitter()->setEmit(false);
    move_interp.Update(dt);
    lifetime_interp.Update(dt);
    scale_interp.Update(dt);
    owner->getTransform().getTranlation() = mPosition;
    owner->getTransform().getScale() = mScale;
    light_max_distance_interp.Update(dt);
    light_min_distance_interp.Update(dt);
    rotation_interp.Update(dt);
    // The turn per frame is rotation_speed × dt, so 45 × 0.02 gives 0.9 in RotateY's units.
    owner->getTransform().RotateY(rotation_speed * dt);
    if (std::shared_ptr<Entity> light = owner->getChild(LIGHT_CHILD))
        if (std::shared_ptr<LightCmp> lightCmp = light->getComponent<LightCmp>())
        {
            lightCmp->getAttenuation().setMaxDistance(mMaxDistance);
            lightCmp->getAttenuation().setMinDistance(mMinDistance);
        }
    if (particles)
    {
        const Transform3D& world = owner->getWorldTransform();
        if (std::shared_ptr<RectangularParticleSpawnerCmp> spawner =
                particles->getComponent<RectangularParticleSpawnerCmp>())
        {
            // After arrival, the spawn area follows the shrinking world scale. A scale of 2 with
            // scale_multiplier 2.1 gives 4.2, and it falls to 0 along with the scale.
            spawner->setXMax(world.getScale().x * scale_multiplier);
            spawner->setZMax(world.getScale().z * scale_multiplier);
        }
        // Only y follows the body, so the particles stay level with it while their x and z are
        // left alone.
        particles->getTransform().getTranlation().y = world.getTranlation().y;
        if (system)
            system->getEmitter()->setLifetime(particles_lifetime);
    }
    if (std::shared_ptr<Entity> lightEntity = directional_light.getEntity())
        if (std::shared_ptr<DirectionLightCmp> sun = lightEntity->getComponent<DirectionLightCmp>())
        {
            ambient_interp.Update(dt);
            diffuse_interp.Update(dt);
            specular_interp.Update(dt);
            sun->diffuse_intensity = current_diffuse;
            sun->ambient_intensity = current_ambient;
            sun->specular_intensity = current_specular;
        }
    // FinishShrink is called on every frame once the scale run has ended; `done` limits its
    // fade-out to one run. Before that, the burn volume is 1 minus the shrink fraction (0.5
    // halfway), and it overrides the volume set from burn_sound_interp earlier in the same frame.
    if (scale_interp.finished)
        FinishShrink();
    else if (std::shared_ptr<Voice> voice = burn_voice.lock())
        voice->setVolume(1.0f - Fraction(scale_interp));
}

void CinematicAstralMovementCmp::FinishShrink()
{
    // This step needs both a particles entity and a finished drift. Without a particles entity,
    // `done` is never set and checkpoints record nothing for this body.
    if (particles_to_emit.getEntity() && move_interp.finished)
    {
        if (std::shared_ptr<ParticleSystemCmp> system = ParticlesOf(particles_to_emit.getEntity()))
            system->getEmitter()->setEmit(false);
        if (!done)
        {
            // Fades the particle sound from the end value of its last run down to 0 over that
            // run's time. For example, a 2 s fade-in from 0 to 1 becomes a 2 s fade-out from 1 to
            // 0.
            const Interpolator<float>::KeyFrame previous = particles_sound_interp.key_frame;
            particles_sound_interp.setKeyFrame(previous.time, previous.end, 0.0f, 0.0f);
            particles_sound_interp.Start();
            particles_sound_interp.active = true;
            particles_sound_interp.finished = false;
            done = true;
        }
    }
    // The burning sound ends with the body: stopped once, and not started again.
    if (std::shared_ptr<Voice> voice = burn_voice.lock())
        voice->Stop();
    burn_voice.reset();
    burn_sound_interp.active = false;
    burn_sound_interp.finished = false;
}

void CinematicAstralMovementCmp::OnCheckpointTaken(CheckpointTakenEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    // Nothing is written before `done`, so a load from an earlier checkpoint finds no entry for
    // this body.
    if (!owner || !done)
        return;
    Json::Value entry(Json::objectValue);
    entry["done"] = true;
    event.setEntityData(CHECKPOINT_CATEGORY, *owner, std::move(entry));
}

void CinematicAstralMovementCmp::OnCheckpointLoad(const CheckpointLoadEvent& event)
{
    const char* place = "CinematicAstralMovementCmp::OnCheckpointLoad";
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    const CheckpointLoadPlace loading(*owner);
    const Json::Value& entry = CheckpointRecords::getEntityData(event.data, CHECKPOINT_CATEGORY, *owner);
    if (!JsonMembers::IsDocument(entry, place))
        return;
    JsonMembers::Read(entry, "done", done, place);
    // Only the visible result is restored: the body is hidden and the light is set to its end
    // intensities.
    if (!done)
        return;
    if (std::shared_ptr<RenderableCmp> renderable = getComponent<RenderableCmp>())
        renderable->setVisible(false);
    if (std::shared_ptr<Entity> lightEntity = directional_light.getEntity())
        if (std::shared_ptr<DirectionLightCmp> sun = lightEntity->getComponent<DirectionLightCmp>())
        {
            sun->diffuse_intensity = DL_D_I_End;
            sun->ambient_intensity = DL_A_I_End;
            sun->specular_intensity = DL_S_I_End;
        }
}
