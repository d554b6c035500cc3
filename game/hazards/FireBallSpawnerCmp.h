#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "framework/CoolDown.h"
#include "world/GameLogicCmp.h"
#include "world/ResourceWrapper.h"

class Archetype;
class Entity;
class ReactiveButtonStateChangeEvent;
class Voice;

// FireBallSpawnerCmp: a launcher that shoots one ball at a time along its world Z axis at
// `ball_vel_magnitude`: the first after `time_for_first` seconds, the next ones after the intervals of
// `spawn_sequence` in a cycle (1 s when it is empty). It shoots "damager_fireball.arche" or
// "deadly_fireball.arche" (`fireball_is_damager`), or, with `spawn_magnetic`, explosive balls
// ("explosive_ball.arche", set moving at once). In the last `charge_time` seconds before a shot a charge
// particle entity (instantiated at the spawner when it starts) grows from 0 to 0.4 units while the
// spawner's own SoundEmitterCmp plays the charge sound; the shot stops that sound and a "wailer.arche"
// cries the shot sound. The activation signal (on its entity) switches it on or off; off freezes the
// countdown where it is and stops the charge particles, not the charge sound.
//
// A missing part (a ball or particle archetype, the shot ball's RigidBodyCmp, the charge entity's
// ParticleSystemCmp or SphericalParticleSpawnerCmp) is warned once, naming it, and that step is skipped.
// JSON: "spawn_sequence" (appended), "ball_vel_magnitude", "fireball_is_damager"; properties (overrides)
// "time_for_first", "spawn_sequence" (replaces the list), "ball_vel_magnitude", "fireball_is_damager",
// "spawn_magnetic". Shot balls are independent entities. No checkpoint state. Gameplay bucket; main thread
// only.
class FireBallSpawnerCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    FireBallSpawnerCmp() : GameLogicCmp(Gameplay) {}
    FireBallSpawnerCmp(const FireBallSpawnerCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "FireBallSpawnerCmp"; }

    void InternalInit() override;
    void LogicInit() override;
    void Update(float dt) override;
    void Load(const Json::Value& value) override;

    void OnButtonStateChange(const ReactiveButtonStateChangeEvent& event);

    // Switches the charge particles' emission (nothing once they are gone).
    void SetChargeEmission(bool emit) const;
    // Places one ball at the spawner, launches it and cries the shot sound.
    void Shoot();
    // The interval before the shot after next, moving along the sequence.
    float NextInterval();

    std::shared_ptr<Entity> getChargeParticles() const { return charge_particles.lock(); }
    std::shared_ptr<Voice> getChargeVoice() const { return charge_voice.lock(); }

    CoolDown shot_cooldown;
    // How long before a shot the charge starts. No key or property sets it.
    float charge_time = 1.0f;
    float time_for_first = 0.0f;
    std::vector<float> spawn_sequence;
    float ball_vel_magnitude = 2.0f;
    bool fireball_is_damager = true;
    bool spawn_magnetic = false;
    ResourceWrapper<Archetype> ball_archetype;
    std::weak_ptr<Entity> charge_particles;
    std::uint32_t sequence_index = 0;
    std::weak_ptr<Voice> charge_voice;

private:
    // The names of one kind of launcher.
    struct Variant
    {
        const char* ball;
        const char* particles;
        const char* charge_sound;
        const char* shot_sound;
    };
    const Variant& getVariant() const;
    void Charge(float remaining, const std::shared_ptr<Voice>& voice);
};
