#pragma once

#include <memory>

#include <json/value.h>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "feedback/OnceWarnings.h"
#include "world/GameLogicCmp.h"
#include "world/ResourceWrapper.h"

class Archetype;
class Entity;
class ReactiveButtonStateChangeEvent;
namespace Particles
{
class ParticleEmitter;
}

// LightPlayerDetectionCmp: a heater that lights up on the activation signal (sent to its entity or
// triggered globally; a press and a release alike). Dark until then: LogicInit switches its light child
// "Dova_heater_Light" off and stops the particles of its flame child "Dova_heater_Particles". The signal
// switches the light on, bursts `spark_particles` at the flame child and plays "light_sound" and
// "burst_sound"; once the sparks have emitted their last particle a `strong_flames` burst follows at the
// same place, and once that has emitted the flame child emits and the heater burns for good: later signals
// change nothing. A missing child, particle system or alias is warned about once and its part skipped
// (without the flame child the heater never burns); a burst that is gone or never spawned (a missing
// archetype, warned by the space) stops the sequence where it is.
//
// Document: "spark_particles", "strong_flames" (archetype names). Gameplay bucket; main thread only.
class LightPlayerDetectionCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    LightPlayerDetectionCmp() : GameLogicCmp(Gameplay) {}
    LightPlayerDetectionCmp(const LightPlayerDetectionCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "LightPlayerDetectionCmp"; }

    void InternalInit() override;
    void LogicInit() override;
    void Update(float dt) override;
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    void OnReactiveButtonStateChange(const ReactiveButtonStateChangeEvent& event);

    bool isBurning() const { return burning; }
    bool haveFlamesSpawned() const { return flames_spawned; }
    std::shared_ptr<Entity> getSparkInstance() const { return spark_instance.lock(); }
    std::shared_ptr<Entity> getFlamesInstance() const { return flames_instance.lock(); }

    ResourceWrapper<Archetype> spark_particles;
    ResourceWrapper<Archetype> strong_flames;

private:
    // The named child (any depth), or null (warned once).
    std::shared_ptr<Entity> Child(const char* name);
    // The burst exists and has emitted all its particles.
    bool BurstDone(const std::weak_ptr<Entity>& burst);
    // The emitter of the entity's particle system, or null (warned once under `what`).
    Particles::ParticleEmitter* EmitterOf(const Entity& entity, const char* what);
    void Play(const char* alias);

    std::weak_ptr<Entity> spark_instance;
    std::weak_ptr<Entity> flames_instance;
    bool flames_spawned = false;
    bool burning = false;
    bool sparks_spawned = false;
    OnceWarnings mWarnings;
};
