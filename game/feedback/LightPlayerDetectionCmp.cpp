/*
 * Drives a heater through a fixed sequence from dark to burning. InternalInit subscribes to the
 * activation signal. LogicInit switches the light child off and stops the flame child's particles.
 * The signal switches the light on, spawns a spark burst and plays two sounds. Update then waits
 * until the sparks have finished emitting, spawns a flames burst, waits until that one has
 * finished too, and finally sets the flame child emitting. Progress is kept in sparks_spawned,
 * flames_spawned and burning. The bursts are held weakly, so a removed burst halts the sequence.
 */
#include "feedback/LightPlayerDetectionCmp.h"

#include "framework/GameRegistration.h"
#include "framework/JsonMembers.h"
#include "framework/PuzzleEvents.h"
#include "gfx/ParticleSystemCmp.h"
#include "sound/SoundEmitterCmp.h"
#include "world/Archetype.h"
#include "world/Entity.h"
#include "world/Space.h"

GAME_CLASS_TYPE(LightPlayerDetectionCmp, GameLogicCmp);
GAME_CREATOR(LightPlayerDetectionCmp);

namespace
{
const char* const LIGHT_CHILD = "Dova_heater_Light";
const char* const FLAME_CHILD = "Dova_heater_Particles";
} // namespace

void LightPlayerDetectionCmp::Load(const Json::Value& value)
{
    const char* place = "LightPlayerDetectionCmp::Load";
    if (!JsonMembers::IsDocument(value, place))
        return;
    JsonMembers::ReadName(value, "spark_particles", spark_particles, place);
    JsonMembers::ReadName(value, "strong_flames", strong_flames, place);
}

void LightPlayerDetectionCmp::InternalInit()
{
    // Subscribed in InternalInit rather than LogicInit so the handler is in place before logic
    // initialisation.
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->getEventHandler().register_global_handler(
            this, &LightPlayerDetectionCmp::OnReactiveButtonStateChange);
}

std::shared_ptr<Entity> LightPlayerDetectionCmp::Child(const char* name)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return nullptr;
    std::shared_ptr<Entity> child = owner->getChild(name);
    if (!child)
        mWarnings.Warn(name, "LightPlayerDetectionCmp::Child", "the heater \"", owner->getName().c_str(),
                       "\" has no child \"", name, "\"; that part is skipped.");
    return child;
}

Particles::ParticleEmitter* LightPlayerDetectionCmp::EmitterOf(const Entity& entity, const char* what)
{
    if (std::shared_ptr<ParticleSystemCmp> system = entity.getComponent<ParticleSystemCmp>())
        return system->getEmitter();
    // Keyed by `what`, so the flame child and the bursts warn separately, each once.
    mWarnings.Warn(what, "LightPlayerDetectionCmp::EmitterOf", "the ", what, " \"", entity.getName().c_str(),
                   "\" has no ParticleSystemCmp; the heater cannot go on.");
    return nullptr;
}

bool LightPlayerDetectionCmp::BurstDone(const std::weak_ptr<Entity>& burst)
{
    // An expired or never-assigned weak pointer locks to null, which counts as not done, so the
    // sequence waits there.
    std::shared_ptr<Entity> entity = burst.lock();
    Particles::ParticleEmitter* emitter = entity ? EmitterOf(*entity, "burst") : nullptr;
    return emitter && emitter->hasFinishedEmitting();
}

void LightPlayerDetectionCmp::Play(const char* alias)
{
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<SoundEmitterCmp> emitter = owner ? owner->getComponent<SoundEmitterCmp>() : nullptr;
    // Each alias is checked before playing, so a missing one is warned about and skipped instead
    // of being played.
    if (emitter && FeedbackSounds::HasAlias(*emitter, alias, mWarnings, "LightPlayerDetectionCmp::Play",
                                            owner->getName().c_str()))
        emitter->Play(alias, false);
}

void LightPlayerDetectionCmp::LogicInit()
{
    if (std::shared_ptr<Entity> light = Child(LIGHT_CHILD))
        light->setActive(false);
    if (std::shared_ptr<Entity> flame = Child(FLAME_CHILD))
        if (Particles::ParticleEmitter* emitter = EmitterOf(*flame, "flame child"))
            emitter->setEmit(false);
}

void LightPlayerDetectionCmp::OnReactiveButtonStateChange(const ReactiveButtonStateChangeEvent&)
{
    // Until burning is set, each new signal spawns another spark burst and replays both sounds;
    // spark_instance then follows the newest burst.
    if (burning)
        return;
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Space> space = owner ? owner->getSpace() : nullptr;
    if (!space)
        return;
    if (std::shared_ptr<Entity> light = Child(LIGHT_CHILD))
        light->setActive(true);
    if (std::shared_ptr<Entity> flame = Child(FLAME_CHILD))
    {
        spark_instance =
            space->InstantiateArchetype(spark_particles, flame->getWorldTransform().getTranlation());
        // Set only when the flame child exists, so without it Update never starts the flames.
        sparks_spawned = true;
    }
    Play("light_sound");
    Play("burst_sound");
}

void LightPlayerDetectionCmp::Update(float)
{
    std::shared_ptr<Entity> flame = Child(FLAME_CHILD);
    if (!flame || burning || !sparks_spawned)
        return;
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Space> space = owner ? owner->getSpace() : nullptr;
    // flames_spawned keeps the flames archetype from being spawned again on the frames spent
    // waiting for it to finish.
    if (space && !flames_spawned && BurstDone(spark_instance))
    {
        flames_instance =
            space->InstantiateArchetype(strong_flames, flame->getWorldTransform().getTranlation());
        flames_spawned = true;
    }
    // Until the flames burst exists and has emitted its last particle, this returns; the flame
    // child starts emitting only after that.
    if (!BurstDone(flames_instance))
        return;
    if (Particles::ParticleEmitter* emitter = EmitterOf(*flame, "flame child"))
        emitter->setEmit(true);
    burning = true;
}
