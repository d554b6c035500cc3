/*
 * Drives a patrolling spear enemy through an eight-state machine. "Idle" steps the
 * MovementPatternCmp and watches for the target, and "Orient" turns toward it. "Attack_Aproach"
 * runs at the target until within distance_to_attack, "Attack_Prepare" aims for
 * attack_prep_cooldown, and "Attack" dashes along the forward axis. "Recover", or "Stunned" after
 * a wall hit, then leads back to "Idle". Collision handlers hurt the player, stun on steep
 * contacts and block the machine on slopes or stairs, and Update blocks it once the pattern strays
 * too far. Death runs OnDie, which then activates activable_objects_on_death in turn at their
 * delays.
 */
#include "enemies/SpearEnemyBehaviorCmp.h"

#include <cmath>

#include "anim/AnimationCmp.h"
#include "core/Console.h"
#include "core/LoadContext.h"
#include "core/Messaging.h"
#include "enemies/EnemyEvents.h"
#include "enemies/EnemyGeometry.h"
#include "enemies/MovementPatternCmp.h"
#include "enemies/ViewFieldCmp.h"
#include "framework/CheckpointLoadPlace.h"
#include "framework/CheckpointRecords.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/HazardEvents.h"
#include "framework/JsonMembers.h"
#include "framework/PlayerEvents.h"
#include "framework/PuzzleEvents.h"
#include "gfx/ParticleSystemCmp.h"
#include "physics/CollisionEvents.h"
#include "physics/RigidBodyCmp.h"
#include "world/Entity.h"
#include "world/Space.h"

GAME_CLASS_TYPE(SpearEnemyBehaviorCmp, EnemyCmp);
GAME_CREATOR(SpearEnemyBehaviorCmp);

PROPERTIES_BEGIN(SpearEnemyBehaviorCmp)
GUARDED_PROPERTY("attack_prep_cooldown", attack_prep_cooldown);
GUARDED_PROPERTY("stunned_cooldown", stunned_cooldown);
GUARDED_PROPERTY("attack_timer", attack_timer);
GUARDED_PROPERTY("damage_to_deal", damage_to_deal);
GUARDED_PROPERTY("attack_vel", attack_vel);
GUARDED_PROPERTY("recover_cooldown", recover_cooldown);
GUARDED_PROPERTY("distance_to_attack", distance_to_attack);
GUARDED_PROPERTY("activable_objects_on_death", activable_objects_on_death);
GUARDED_PROPERTY("activable_objects_on_death_times", activable_objects_on_death_times);
GUARDED_PROPERTY("first_see_then_move", first_see_then_move);
GUARDED_PROPERTY("vel_increase", vel_increase);
GUARDED_PROPERTY("save_pos", save_pos);
PROPERTIES_END

namespace
{
// Key for this spear's checkpoint record; both checkpoint methods return early unless HasRecordKey
// accepts it.
constexpr const char* CATEGORY = "spear_enemy";
// Place name passed with every warning LogicInit logs.
constexpr const char* INIT_PLACE = "SpearEnemyBehaviorCmp::LogicInit";
// "Orient" hands over to the run within this turn.
constexpr float FACING_DEGREES = 8.0f;
// The dash starts at three quarters of the attack clip and pushes for three quarters of its timer.
constexpr float DASH_SHARE = 0.75f;
// Hurt particles appear this far ahead of the spear.
constexpr float HURT_AHEAD = 0.7f;
// Head particle start size while running; IdleEnter restores the size saved in LogicInit.
const glm::vec3 RUNNING_HEAD_SIZE(0.6f);
const glm::vec3 UP(0.0f, 1.0f, 0.0f);

bool HasTag(const Entity& entity, const char* tag)
{
    return entity.getTags().hasTag(tag);
}
} // namespace

// Only seven keys are read here; guarded properties such as distance_to_attack, recover_cooldown
// and save_pos are not loaded by this method.
void SpearEnemyBehaviorCmp::Load(const Json::Value& value)
{
    const char* place = "SpearEnemyBehaviorCmp::Load";
    if (!JsonMembers::IsDocument(value, place))
        return;
    JsonMembers::ReadObject(value, "attack_prep_cooldown", attack_prep_cooldown, place);
    JsonMembers::ReadObject(value, "stunned_cooldown", stunned_cooldown, place);
    JsonMembers::ReadObject(value, "attack_timer", attack_timer, place);
    JsonMembers::Read(value, "damage_to_deal", damage_to_deal, place);
    JsonMembers::Read(value, "attack_vel", attack_vel, place);
    JsonMembers::Read(value, "vel_increase", vel_increase, place);
    JsonMembers::Read(value, "cuadratic_factor", cuadratic_factor, place);
}

// Without an owner nothing is registered. Only OnLifeTransfer uses register_global_handler; the
// collision, back-to-normal and kill-request handlers go on the owner's own handler.
void SpearEnemyBehaviorCmp::InternalInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    Messaging::EventHandler& handler = owner->getEventHandler();
    handler.register_handler(this, &SpearEnemyBehaviorCmp::OnCollisionStarted);
    handler.register_handler(this, &SpearEnemyBehaviorCmp::OnCollisionEnded);
    RegisterCheckpointHooks();
    handler.register_global_handler(this, &SpearEnemyBehaviorCmp::OnLifeTransfer);
    handler.register_handler(this, &SpearEnemyBehaviorCmp::OnBackToNormalBehavior);
    handler.register_handler(this, &SpearEnemyBehaviorCmp::OnKillRequest);
}

// The head emitter's sizes and variances are multiplied component-wise by the head's world scale,
// e.g. a start size of 0.2 with scale (2,2,2) becomes 0.4. The scaled start size and the start
// velocity variance are then saved, so IdleEnter can restore them after a run changes them.
void SpearEnemyBehaviorCmp::LogicInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (std::shared_ptr<Entity> head = owner ? owner->getChild("Head_Particles") : nullptr)
        if (Particles::ParticleEmitter* emitter = HeadEmitter())
        {
            const glm::vec3 s = head->getWorldTransform().getScale();
            emitter->setStartSize(emitter->getStartSize() * s);
            emitter->setStartSizeVariance(emitter->getStartSizeVariance() * s);
            emitter->setEndSize(emitter->getEndSize() * s);
            emitter->setEndSizeVariance(emitter->getEndSizeVariance() * s);
            head_particles_vel_variance = emitter->getStartVelVariance();
            head_particles_size = emitter->getStartSize();
        }

    using S = SpearEnemyBehaviorCmp;
    state_machine.AddState(this, "Idle", &S::IdleEnter, &S::IdleUpdate, &S::IdleExit);
    state_machine.AddState(this, "Attack_Aproach", &S::AttackAproachEnter, &S::AttackAproachUpdate, nullptr);
    state_machine.AddState(this, "Attack_Prepare", &S::AttackPrepareEnter, &S::AttackPrepareUpdate,
                           &S::AttackPrepareExit);
    state_machine.AddState(this, "Attack", &S::AttackEnter, &S::AttackUpdate, &S::AttackExit);
    state_machine.AddState(this, "Stunned", &S::StunnedEnter, &S::StunnedUpdate, &S::StunnedExit);
    state_machine.AddState(this, "Recover", &S::RecoverEnter, &S::RecoverUpdate, &S::RecoverExit);
    state_machine.AddState(this, "Die", &S::DieEnter, &S::DieUpdate, nullptr);
    // "Orient" uses StartOrient as its enter hook, so each entry begins a fresh turn toward the
    // target.
    state_machine.AddState(this, "Orient", &S::StartOrient, &S::OrientUpdate, nullptr);

    if (!TargetActivePlayer(target))
        detail::LogWarning(INIT_PLACE, "SpearEnemy does not have a ViewFieldCmp");
    // A missing pattern only warns; Idle then never moves the spear, and the out-of-path check in
    // Update never fires.
    if (!getComponent<MovementPatternCmp>())
        detail::LogWarning(INIT_PLACE,
                           "SpearEnemy does not have a component derived from MovementPatternCmp");

    state_machine.InitializeState("Idle");
    orient_interpolator.interp_function = InterpFn::Cuadratic;
    orient_interpolator.target = &orient_angle;
    orient_interpolator.cuadratic_factor = cuadratic_factor;

    // The "collectibles_particles" sparkle stays on only if some death reference resolves to an
    // entity tagged "Collectible"; references that resolve to nothing do not count.
    bool guardsCollectible = false;
    for (const EntityReference& reference : activable_objects_on_death)
        if (std::shared_ptr<Entity> entity = reference.getEntity())
            guardsCollectible = guardsCollectible || HasTag(*entity, "Collectible");
    if (!guardsCollectible && owner)
        if (std::shared_ptr<Entity> sparkle = owner->getChild("collectibles_particles"))
            sparkle->setActive(false);

    PlayIdleAtRandomPhase();
}

// After the machine steps, a pattern beyond its maximum distance forces "Idle", blocks the
// machine, resets the view factor and sends OutOfPathEvent once. out_of_path_sent stays set until
// IdleExit clears it. The block lasts until OnBackToNormalBehavior, the end of a slope contact or
// Kill lifts it.
void SpearEnemyBehaviorCmp::Update(float dt)
{
    state_machine.Update(dt);
    std::shared_ptr<MovementPatternCmp> pattern = getComponent<MovementPatternCmp>();
    if (!pattern || out_of_path_sent || isDying() || !pattern->isBeyondMaximumDistance())
        return;
    out_of_path_sent = true;
    state_machine.setState("Idle");
    state_machine.setBlocked(true);
    SetViewFactor(1.0f);
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->HandleEvent(OutOfPathEvent());
}

// A "Die" that is only requested counts too, so a death asked for this frame is already treated as
// dying.
bool SpearEnemyBehaviorCmp::isDying() const
{
    return state_machine.isCurrentState("Die") || state_machine.isNextState("Die");
}

// Without a ViewFieldCmp nothing changes and nothing is logged.
void SpearEnemyBehaviorCmp::SetViewFactor(float factor)
{
    if (std::shared_ptr<ViewFieldCmp> view = getComponent<ViewFieldCmp>())
        view->factor = factor;
}

void SpearEnemyBehaviorCmp::SetVelocity(const glm::vec3& velocity)
{
    if (std::shared_ptr<RigidBodyCmp> body = getComponent<RigidBodyCmp>())
        body->setVelocity(velocity);
    else
        WarnMissing("RigidBodyCmp");
}

// A missing owner or head child gives null silently; only a head without a ParticleSystemCmp logs
// a warning.
Particles::ParticleEmitter* SpearEnemyBehaviorCmp::HeadEmitter()
{
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Entity> head = owner ? owner->getChild("Head_Particles") : nullptr;
    if (!head)
        return nullptr;
    std::shared_ptr<ParticleSystemCmp> particles = head->getComponent<ParticleSystemCmp>();
    if (!particles)
    {
        WarnMissing("ParticleSystemCmp on \"Head_Particles\"");
        return nullptr;
    }
    return particles->getEmitter();
}

// Restores the head particles saved in LogicInit, stops the body and puts the view factor back to
// 1, undoing what the run changed.
void SpearEnemyBehaviorCmp::IdleEnter()
{
    PlayAuraSound();
    if (Particles::ParticleEmitter* emitter = HeadEmitter())
    {
        emitter->setStartVelVariance(head_particles_vel_variance);
        emitter->setStartSize(head_particles_size);
    }
    SetVelocity(glm::vec3(0.0f));
    SetViewFactor(1.0f);
    std::shared_ptr<AnimationCmp> anim = getComponent<AnimationCmp>();
    if (anim && !anim->isCurrentAnimName("Idle"))
        anim->Play("Idle", true, -1.0f);
}

// While first_see_then_move is set, the spear stands still until its first sighting;
// AttackAproachEnter clears the flag, and from then on Idle walks the pattern.
void SpearEnemyBehaviorCmp::IdleUpdate(float dt)
{
    if (!first_see_then_move)
        if (std::shared_ptr<MovementPatternCmp> pattern = getComponent<MovementPatternCmp>())
            pattern->UpdatePattern(dt);
    if (Sees())
        state_machine.setState("Orient");
}

// Each leave from Idle resets the pattern and re-arms the out-of-path check in Update.
void SpearEnemyBehaviorCmp::IdleExit()
{
    if (std::shared_ptr<MovementPatternCmp> pattern = getComponent<MovementPatternCmp>())
        pattern->ResetPattern();
    out_of_path_sent = false;
}

void SpearEnemyBehaviorCmp::StartOrient()
{
    StartTurn(target, orient_interpolator, orient_angle, cuadratic_factor, FACING_DEGREES);
}

// A finished turn hands over to the run at once. Otherwise the owner rotates about UP by this
// frame's change in orient_angle, and the turn is restarted while the target is still seen. Losing
// sight returns to Idle.
void SpearEnemyBehaviorCmp::OrientUpdate(float dt)
{
    if (orient_interpolator.finished)
    {
        state_machine.setState("Attack_Aproach");
        return;
    }
    const float before = orient_angle;
    if (orient_interpolator.active)
        orient_interpolator.Update(dt);
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->getTransform().Rotate(orient_angle - before, UP);
    if (Sees())
        StartOrient();
    else
        state_machine.setState("Idle");
}

// Every start of a run sends OutOfPathEvent and sets the view factor to view_multiplier.
// IdleEnter, StunnedEnter and Update are the places that set it back to 1.
void SpearEnemyBehaviorCmp::AttackAproachEnter()
{
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->HandleEvent(OutOfPathEvent());
    if (std::shared_ptr<ViewFieldCmp> view = getComponent<ViewFieldCmp>())
        view->factor = view->view_multiplier;
    first_see_then_move = false;
    PlayTargetedSound();
}

// The squared 3D distance is compared with the squared threshold, which avoids a square root. With
// distance_to_attack 3 and an offset of (2, 2, 0), 8 < 9 moves on to "Attack_Prepare". Otherwise
// the spear moves at approach_speed along the horizontal direction to the target.
void SpearEnemyBehaviorCmp::AttackAproachUpdate(float)
{
    std::shared_ptr<Entity> aim = target.lock();
    std::shared_ptr<Entity> owner = getOwner();
    if (!aim || !owner)
        return;
    std::shared_ptr<RigidBodyCmp> body = getComponent<RigidBodyCmp>();
    if (!body)
    {
        // Once, not every frame of the run.
        if (!mWarnedApproach)
            detail::LogWarning("SpearEnemyBehaviorCmp::AttackAproachUpdate",
                               "Entity SpearEnemy doesn't have a RigidBodyCmp");
        // Set after the first report, so this warning does not repeat for the rest of the run.
        mWarnedApproach = true;
        return;
    }
    if (Particles::ParticleEmitter* emitter = HeadEmitter())
    {
        emitter->setStartVelVariance(vel_increase);
        emitter->setStartSize(RUNNING_HEAD_SIZE);
    }
    const glm::vec3 p = owner->getWorldTransform().getTranlation();
    const glm::vec3 t = aim->getWorldTransform().getTranlation();
    const glm::vec3 d = t - p;
    if (glm::dot(d, d) < distance_to_attack * distance_to_attack)
    {
        state_machine.setState("Attack_Prepare");
        return;
    }
    body->setVelocity(approach_speed * EnemyGeometry::HorizontalUnit(p, t));
    FaceTarget();
}

// The target's x and z at the owner's own height keep the turn horizontal; nothing happens when
// either entity is gone.
void SpearEnemyBehaviorCmp::FaceTarget()
{
    std::shared_ptr<Entity> aim = target.lock();
    std::shared_ptr<Entity> owner = getOwner();
    if (!aim || !owner)
        return;
    const glm::vec3 t = aim->getWorldTransform().getTranlation();
    owner->getTransform().LookAtCorrectedX(glm::vec3(t.x, owner->getTransform().getTranlation().y, t.z),
                                           1.0f);
}

// "Aim" is played with the prepare cool-down's duration as its last argument.
void SpearEnemyBehaviorCmp::AttackPrepareEnter()
{
    if (std::shared_ptr<AnimationCmp> anim = getComponent<AnimationCmp>())
        anim->Play("Aim", false, attack_prep_cooldown.time);
}

// Losing sight aborts to Idle. AttackPrepareExit resets the cool-down on every way out, so each
// prepare counts from zero.
void SpearEnemyBehaviorCmp::AttackPrepareUpdate(float dt)
{
    if (!Sees())
    {
        state_machine.setState("Idle");
        return;
    }
    FaceTarget();
    if (attack_prep_cooldown.Update(dt))
        state_machine.setState("Attack");
}

void SpearEnemyBehaviorCmp::AttackPrepareExit()
{
    attack_prep_cooldown.Reset();
}

void SpearEnemyBehaviorCmp::AttackEnter()
{
    if (std::shared_ptr<AnimationCmp> anim = getComponent<AnimationCmp>())
        anim->Play("Attack", false, -1.0f);
    PlayAttackSound();
}

// Nothing happens until 0.75 of the clip has played, e.g. 1.5 s of a 2 s clip. After that,
// attack_timer counts, and the spear is pushed along its Z axis while elapsed is below 0.75 of
// time. It then coasts until the timer finishes and hands over to "Recover".
void SpearEnemyBehaviorCmp::AttackUpdate(float dt)
{
    // Without a clip the dash counts from the entry into "Attack", so the spear never stays in it.
    if (std::shared_ptr<AnimationCmp> anim = getComponent<AnimationCmp>())
    {
        if (anim->getEllapsedTime() <= 3.0f * 0.25f * anim->getCurrAnimDuration())
            return;
    }
    else
        WarnMissing("AnimationCmp");
    if (attack_timer.Update(dt))
    {
        state_machine.setState("Recover");
        return;
    }
    std::shared_ptr<Entity> owner = getOwner();
    if (owner && attack_timer.elapsed < DASH_SHARE * attack_timer.time)
        SetVelocity(attack_vel * owner->getWorldTransform().getZAxis());
}

// The timer is reset however "Attack" is left, including stuns and player hits.
void SpearEnemyBehaviorCmp::AttackExit()
{
    attack_timer.Reset();
}

void SpearEnemyBehaviorCmp::StunnedEnter()
{
    SetViewFactor(1.0f);
    if (std::shared_ptr<AnimationCmp> anim = getComponent<AnimationCmp>())
        anim->Play("Stun", true, -1.0f);
    PlayStunnedSound();
}

void SpearEnemyBehaviorCmp::StunnedUpdate(float dt)
{
    if (stunned_cooldown.Update(dt))
        state_machine.setState("Idle");
}

void SpearEnemyBehaviorCmp::StunnedExit()
{
    stunned_cooldown.Reset();
}

// "Idle" is replayed with the looping flag the component reports at this moment. The recover
// cool-down is reset both here and on exit.
void SpearEnemyBehaviorCmp::RecoverEnter()
{
    if (std::shared_ptr<AnimationCmp> anim = getComponent<AnimationCmp>())
        anim->Play("Idle", anim->isLooping(), -1.0f);
    recover_cooldown.Reset();
}

void SpearEnemyBehaviorCmp::RecoverUpdate(float dt)
{
    if (recover_cooldown.Update(dt))
        state_machine.setState("Idle");
}

void SpearEnemyBehaviorCmp::RecoverExit()
{
    recover_cooldown.Reset();
}

void SpearEnemyBehaviorCmp::Kill()
{
    if (isDying())
        return;
    // Stairs or the walk back block the machine too: a kill goes through them.
    state_machine.setBlocked(false);
    state_machine.setState("Die");
    state_machine.setBlocked(true);
}

void SpearEnemyBehaviorCmp::OnKillRequest(const EnemyKillRequestEvent&)
{
    Kill();
}

void SpearEnemyBehaviorCmp::DieEnter()
{
    OnDie();
}

// Reached through DieEnter after the base OnDie. Unlike the shooter, only the model's particle
// systems go off here; the pattern also stops and the "Die" clip plays. The death schedule is then
// prepared. After a checkpoint load, every reference is activated at once instead.
void SpearEnemyBehaviorCmp::OnDie()
{
    EnemyCmp::OnDie();
    state_machine.setBlocked(true);
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    if (std::shared_ptr<Entity> model = owner->getChild("Father_model"))
        model->ApplyToAllChilds(
            [](const std::shared_ptr<Entity>& child)
            {
                if (std::shared_ptr<ParticleSystemCmp> particles = child->getComponent<ParticleSystemCmp>())
                    particles->setActive(false);
            });
    else
        WarnMissing("child \"Father_model\"");
    SwitchOffForDeath();
    if (std::shared_ptr<MovementPatternCmp> pattern = getComponent<MovementPatternCmp>())
        pattern->setActive(false);
    if (std::shared_ptr<AnimationCmp> anim = getComponent<AnimationCmp>())
    {
        if (!anim->isCurrentAnimName("Die"))
            anim->Play("Die", false, -1.0f);
    }
    else
        WarnMissing("AnimationCmp");
    if (std::shared_ptr<Entity> sparkle = owner->getChild("collectibles_particles"))
        sparkle->setActive(false);
    // The first delay comes from the front of the times list, or is 0 when the list is empty.
    death_activation_index = 0;
    death_activation_timer.time =
        activable_objects_on_death_times.empty() ? 0.0f : activable_objects_on_death_times.front();
    death_activation_timer.Reset();
    if (dead_on_load)
        for (std::size_t i = 0; i < activable_objects_on_death.size(); ++i)
            Activate(i);
}

// Example with delays [1, 0.5] and three references: the first fires after 1 s, the second 0.5 s
// later, and the third after 0 s. A spear that died on load skips the schedule because OnDie
// already activated everything.
void SpearEnemyBehaviorCmp::DieUpdate(float dt)
{
    if (dead_on_load)
        return;
    const std::size_t index = static_cast<std::size_t>(death_activation_index);
    if (!death_activation_timer.Update(dt) || index >= activable_objects_on_death.size())
        return;
    Activate(index);
    ++death_activation_index;
    // A reference beyond the delays follows after 0 s (a frame later), as a checkpoint load activates it.
    const std::size_t next = index + 1;
    death_activation_timer.time =
        next < activable_objects_on_death_times.size() ? activable_objects_on_death_times[next] : 0.0f;
    death_activation_timer.Reset();
}

// A reference that resolves to no entity is skipped; others receive a button-state event from the
// owner with the value true.
void SpearEnemyBehaviorCmp::Activate(std::size_t index)
{
    if (std::shared_ptr<Entity> entity = activable_objects_on_death[index].getEntity())
        entity->HandleEvent(ReactiveButtonStateChangeEvent(getOwner(), true));
}

// While stunned, player and wall contacts are ignored. A "Player" hit spawns hurt particles ahead
// of the spear, damages the active player, knocks back the hit entity's parent along the contact
// normal and requests "Recover". "Feet" contacts do nothing. Other contacts may recover from a
// hole or stun. Slopes and stairs, and a "Block" landing from above, act in any state.
void SpearEnemyBehaviorCmp::OnCollisionStarted(const CollisionStartedEvent& event)
{
    std::shared_ptr<Entity> other = event.getOtherEntity();
    std::shared_ptr<Entity> owner = getOwner();
    if (!other || !owner)
        return;
    const glm::vec3& normal = event.getNormal();
    if (!state_machine.isCurrentState("Stunned"))
    {
        if (HasTag(*other, "Player") || HasTag(*other, "Feet"))
        {
            if (HasTag(*other, "Player"))
            {
                if (std::shared_ptr<Space> space = owner->getSpace())
                {
                    const Transform3D& world = owner->getWorldTransform();
                    space->InstantiateArchetype("player_hurt_particles.arche",
                                                world.getTranlation() + HURT_AHEAD * world.getZAxis());
                }
                Messaging::trigger_event(DamageActivePlayerEvent(damage_to_deal));
                if (std::shared_ptr<Entity> character = other->getParent())
                    character->HandleEvent(KnockBackPlayerEvent(normal));
                state_machine.setState("Recover");
            }
        }
        else
        {
            if (HasTag(*other, "Hole") && state_machine.isCurrentState("Attack"))
                state_machine.setState("Recover");
            // A floor normal (0, 1, 0) has y = 1, which is not below 0.9, so no stun; a wall
            // normal (1, 0, 0) has y = 0 and stuns.
            if (normal.y < 0.9f)
                state_machine.setState("Stunned");
        }
    }
    if (HasTag(*other, "Slope") || HasTag(*other, "Stairs"))
    {
        state_machine.setState("Idle");
        state_machine.setBlocked(true);
        // Remembered so OnBackToNormalBehavior keeps the block until the slope or stairs contact
        // ends.
        blocked_by_slope = true;
    }
    // A normal of (0, -1, 0) gives |-1 + 1| = 0 ≤ 1e-4, so a "Block" pressing straight down kills
    // the spear.
    if (HasTag(*other, "Block") && std::fabs(normal.y + 1.0f) <= 1e-4f)
        Kill();
}

// Leaving a slope or stairs lifts the block unless the spear is dying, whose block must hold.
void SpearEnemyBehaviorCmp::OnCollisionEnded(const CollisionEndedEvent& event)
{
    std::shared_ptr<Entity> other = event.getOtherEntity();
    if (!other || isDying() || !(HasTag(*other, "Slope") || HasTag(*other, "Stairs")))
        return;
    state_machine.setBlocked(false);
    blocked_by_slope = false;
}

// Lifts the block only when no slope contact holds it and the spear is not dying.
void SpearEnemyBehaviorCmp::OnBackToNormalBehavior(const BackToNormalBehaviorEvent&)
{
    if (!blocked_by_slope && !isDying())
        state_machine.setBlocked(false);
}

void SpearEnemyBehaviorCmp::OnLifeTransfer(const LifeTransferEvent& event)
{
    FollowHandOver(event, target);
}

// The record is written when the spear is dead, or when it is alive and save_pos is set. It stores
// "alive" and the owner's local translation as three numbers.
void SpearEnemyBehaviorCmp::OnCheckpointTaken(CheckpointTakenEvent& event)
{
    // A death asked for in this very frame counts: the level restarts from this record.
    const bool dead = isDying();
    if ((!dead && !save_pos) || !HasRecordKey(CATEGORY))
        return;
    const glm::vec3& p = getOwner()->getTransform().getTranlation();
    Json::Value entry(Json::objectValue);
    entry["alive"] = !dead;
    Json::Value position(Json::arrayValue);
    for (int i = 0; i < 3; ++i)
        position.append(p[i]);
    entry["position"] = position;
    event.setEntityData(CATEGORY, *getOwner(), std::move(entry));
}

// A missing entry does nothing, and a malformed entry or "alive" logs and is ignored. A living
// spear without save_pos keeps its place. Otherwise the stored position is applied if valid, and a
// dead record also kills the spear.
void SpearEnemyBehaviorCmp::OnCheckpointLoad(const CheckpointLoadEvent& event)
{
    if (!HasRecordKey(CATEGORY))
        return;
    std::shared_ptr<Entity> owner = getOwner();
    const CheckpointLoadPlace loading(*owner);
    const Json::Value& entry = CheckpointRecords::getEntityData(event.data, CATEGORY, *owner);
    if (entry.isNull())
        return;
    const char* place = "SpearEnemyBehaviorCmp::OnCheckpointLoad";
    if (!entry.isObject())
    {
        detail::LogWarning(place, "the checkpoint entry \"", CATEGORY, "\" of \"", owner->getName().c_str(),
                           "\" must be an object; the record is ignored.");
        return;
    }
    const Json::Value& alive = entry["alive"];
    if (!alive.isNull() && !alive.isBool())
    {
        detail::LogWarning(place, "the checkpoint entry \"", CATEGORY, "\" of \"", owner->getName().c_str(),
                           "\": \"alive\" must be a boolean; the record is ignored.");
        return;
    }
    // A record without "alive" is never written; it reads as a living spear.
    const bool dead = alive.isBool() && !alive.asBool();
    if (!dead && !save_pos)
        return;
    const Json::Value& position = entry["position"];
    // An array such as [1, 2, "x"] or one with two items fails, so the position is left alone with
    // a warning.
    bool placed = position.isArray() && position.size() == 3;
    for (Json::ArrayIndex i = 0; placed && i < 3; ++i)
        placed = position[i].isNumeric() && detail::IsFiniteFloat(position[i].asDouble());
    if (placed)
        owner->getTransform().getTranlation() =
            glm::vec3(position[0].asFloat(), position[1].asFloat(), position[2].asFloat());
    else
        detail::LogWarning(place, "the checkpoint entry \"", CATEGORY, "\" of \"", owner->getName().c_str(),
                           "\": \"position\" must be an array of three numbers finite as floats; the spear "
                           "stays where it is.");
    if (dead)
    {
        // Set before Kill so that OnDie, once "Die" is entered, activates every death reference at
        // once and DieUpdate stays idle.
        dead_on_load = true;
        Kill();
    }
}
