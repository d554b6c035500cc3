#pragma once

#include <memory>
#include <string>

#include <json/value.h>

#include "core/Factory.h"
#include "core/Interpolator.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "core/StateMachine.h"
#include "enemies/EnemyCmp.h"
#include "framework/CoolDown.h"
#include "world/ResourceWrapper.h"

class Archetype;
class Entity;
class EnemyKillRequestEvent;
class ExplosionEvent;
class LifeTransferEvent;
class ViewFieldCmp;

// ShooterEnemyBehaviorCmp: a turret that stands still, idles ("Idle") until the ViewFieldCmp on its entity
// sees the player's "body", then turns on the spot toward it ("Orient": each frame by `cuadratic_factor`
// x the remaining angle x dt, twice that in the last 20 degrees) and, once within 2 degrees and
// `shoot_cooldown` allows, plays "Shoot" and, in the update where the clip passes 75 %, launches one
// `bullet_arche` just ahead of itself at `bullet_vel` along its forward axis (an explosive ball starts
// moving and ignores contacts for 0.05 s). The cool-down counts only in "Orient" and keeps its progress.
// An ExplosionEvent whose deadly range reaches it (the bound included), Kill, or a checkpoint record says
// "Die": the model under "Father_model" hides, collider, body and view field switch off, die particles
// appear, and it stays so. Expects on its entity a SphereColliderCmp, a RigidBodyCmp, a ViewFieldCmp, an
// AnimationCmp ("Idle", "Shoot"; without it it never shoots), a SoundEmitterCmp ("aura", "attack",
// "death"), and children "Skull", "Jaw", "Shield_Left", "Shiel_Right", "Father_model" (a missing part logs
// one warning naming it, and the step that needs it is skipped). Checkpoint: a dead shooter writes
// {"alive": false} under "shooter_enemy" and its previous identifier (none without one). JSON:
// "shoot_cooldown", "bullet_arche", "bullet_vel", "cuadratic_factor"; property "shoot_cooldown". Enemies'
// bucket; main thread only.
class ShooterEnemyBehaviorCmp : public EnemyCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    ShooterEnemyBehaviorCmp() = default;
    ShooterEnemyBehaviorCmp(const ShooterEnemyBehaviorCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "ShooterEnemyBehaviorCmp"; }

    void InternalInit() override;
    void LogicInit() override;
    void Update(float dt) override;
    void Load(const Json::Value& value) override;

    void OnCheckpointLoad(const CheckpointLoadEvent& event) override;
    void OnCheckpointTaken(CheckpointTakenEvent& event) override;
    void OnDie() override;

    // Asks for "Die" and blocks the machine (the enemy killer, the killing floor).
    void Kill();
    // True unless the current state is "Die" (a requested death counts from the next Update).
    bool isAlive() const { return !state_machine.isCurrentState("Die"); }
    void setTarget(const std::shared_ptr<Entity>& entity) { target = entity; }

    void OnLifeTransfer(const LifeTransferEvent& event);
    void OnExplosion(const ExplosionEvent& event);
    void OnKillRequest(const EnemyKillRequestEvent& event);

    bool isInState(const char* name) const { return state_machine.isCurrentState(name); }

    StateMachine state_machine;
    CoolDown shoot_cooldown;
    std::weak_ptr<Entity> target;
    ResourceWrapper<Archetype> bullet_arche;
    Interpolator<float> orient_interpolator{true};
    float orient_angle = 0.0f;
    float cuadratic_factor = 1.0f;
    float bullet_vel = 20.0f;
    bool shot_fired = false;

private:
    void IdleEnter();
    void IdleUpdate(float dt);
    void OrientEnter();
    void OrientUpdate(float dt);
    void DieEnter();

    void StartOrient();
    void FireBullet();
    // The named child, or null with one warning for this shooter.
    std::shared_ptr<Entity> Part(const char* name);
    const char* EnemyKind() const override { return "shooter"; }
};
