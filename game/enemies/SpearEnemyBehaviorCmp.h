#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Factory.h"
#include "core/Interpolator.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "core/StateMachine.h"
#include "enemies/EnemyCmp.h"
#include "framework/CoolDown.h"
#include "world/EntityReference.h"

class BackToNormalBehaviorEvent;
class Entity;
class EnemyKillRequestEvent;
class LifeTransferEvent;
class MovementPatternCmp;
class ViewFieldCmp;
struct CollisionEndedEvent;
struct CollisionStartedEvent;
namespace Particles
{
class ParticleEmitter;
}

// SpearEnemyBehaviorCmp: the spear enemy. It patrols by the movement pattern on its entity while it idles;
// when its ViewFieldCmp sees the player's "body" it turns toward it ("Orient", until within 8 degrees),
// runs at it at `approach_speed` ("Attack_Aproach": tells the pattern it leaves its path and widens its
// sight by `view_multiplier`), stops nearer than `distance_to_attack`, aims for `attack_prep_cooldown`
// ("Attack_Prepare", the "Aim" clip stretched to it) and dashes along its forward axis at `attack_vel`
// ("Attack": from three quarters of its clip, for three quarters of `attack_timer`), then "Recover"s and
// idles; the pattern walks it back. Lured beyond the pattern's maximum distance it idles, blocked, until
// the pattern has brought it back (BackToNormalBehaviorEvent).
//
// Contacts: touching the player (not while "Stunned") hurts the controlled body by `damage_to_deal`,
// knocks the touched character back, shows hurt particles and "Recover"s; anything else stuns it (a
// "Hole" under a dash lets it recover instead); slopes and stairs hold it idle and blocked until the
// contact ends; a "Block" landing on it (normal y -1) kills it. Killed (Kill, a block, EnemyKillRequestEvent
// from the enemy killer or the killing floor, a checkpoint record): parts off, die particles, then
// `activable_objects_on_death` are switched on one after another after the delays of
// `activable_objects_on_death_times` (a reference beyond the delays after 0 s, one a frame).
//
// Checkpoint ("spear_enemy", under the previous identifier; none without one): {"alive", "position"},
// written for a dead spear or, with `save_pos`, a living one. Restored dead, it dies at once at its place
// and activates all its targets at once.
//
// JSON: "attack_prep_cooldown", "stunned_cooldown", "attack_timer", "damage_to_deal", "attack_vel",
// "vel_increase", "cuadratic_factor". Properties: those but "cuadratic_factor", and "recover_cooldown",
// "distance_to_attack", "activable_objects_on_death" ([{"entity_id": n}]),
// "activable_objects_on_death_times", "first_see_then_move", "save_pos". Expects a RigidBodyCmp, a
// SphereColliderCmp, a ViewFieldCmp, a movement pattern, an AnimationCmp ("Idle", "Aim", "Attack", "Stun",
// "Die"), a SoundEmitterCmp and the children "Father_model", "Head_Particles" (optional) and
// "collectibles_particles" (optional); a missing one is warned once by name and its step skipped. Enemies'
// bucket; main thread only.
class SpearEnemyBehaviorCmp : public EnemyCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    SpearEnemyBehaviorCmp() = default;
    SpearEnemyBehaviorCmp(const SpearEnemyBehaviorCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "SpearEnemyBehaviorCmp"; }

    void InternalInit() override;
    void LogicInit() override;
    void Update(float dt) override;
    void Load(const Json::Value& value) override;

    void OnCheckpointLoad(const CheckpointLoadEvent& event) override;
    void OnCheckpointTaken(CheckpointTakenEvent& event) override;
    void OnDie() override;

    // Asks for "Die" and blocks the machine, also a machine blocked by stairs or the walk back; nothing
    // while already dying.
    void Kill();
    // False from the request of "Die" on.
    bool isAlive() const { return !isDying(); }
    void setTarget(const std::shared_ptr<Entity>& entity) { target = entity; }
    bool isInState(const char* name) const { return state_machine.isCurrentState(name); }

    void OnCollisionStarted(const CollisionStartedEvent& event);
    void OnCollisionEnded(const CollisionEndedEvent& event);
    void OnLifeTransfer(const LifeTransferEvent& event);
    void OnBackToNormalBehavior(const BackToNormalBehaviorEvent& event);
    void OnKillRequest(const EnemyKillRequestEvent& event);

    StateMachine state_machine;
    CoolDown attack_prep_cooldown;
    CoolDown stunned_cooldown;
    CoolDown attack_timer;
    CoolDown recover_cooldown;
    int damage_to_deal = 0;
    float approach_speed = 5.0f;
    float attack_vel = 10.0f;
    float distance_to_attack = 5.0f;
    std::vector<EntityReference> activable_objects_on_death;
    std::vector<float> activable_objects_on_death_times;
    bool first_see_then_move = false;
    glm::vec3 vel_increase{3.0f, 3.0f, 0.0f};
    bool save_pos = false;
    CoolDown death_activation_timer;
    int death_activation_index = 0;
    bool dead_on_load = false;
    bool blocked_by_slope = false;
    bool out_of_path_sent = false;
    std::weak_ptr<Entity> target;
    glm::vec3 head_particles_vel_variance{0.0f};
    glm::vec3 head_particles_size{0.0f};
    Interpolator<float> orient_interpolator{true};
    float orient_angle = 0.0f;
    float cuadratic_factor = 1.0f;

private:
    void IdleEnter();
    void IdleUpdate(float dt);
    void IdleExit();
    void OrientUpdate(float dt);
    void AttackAproachEnter();
    void AttackAproachUpdate(float dt);
    void AttackPrepareEnter();
    void AttackPrepareUpdate(float dt);
    void AttackPrepareExit();
    void AttackEnter();
    void AttackUpdate(float dt);
    void AttackExit();
    void StunnedEnter();
    void StunnedUpdate(float dt);
    void StunnedExit();
    void RecoverEnter();
    void RecoverUpdate(float dt);
    void RecoverExit();
    void DieEnter();
    void DieUpdate(float dt);

    void StartOrient();
    void FaceTarget();
    bool isDying() const;
    void SetViewFactor(float factor);
    // Sets the body's velocity; a missing body is warned once.
    void SetVelocity(const glm::vec3& velocity);
    // The emitter of "Head_Particles"; null without the child, and warned once without its particles.
    Particles::ParticleEmitter* HeadEmitter();
    void Activate(std::size_t index);
    const char* EnemyKind() const override { return "spear"; }

    bool mWarnedApproach = false;
};
