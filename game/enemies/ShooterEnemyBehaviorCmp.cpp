/*
 * Drives a stationary shooting enemy through a three-state machine built in LogicInit. "Idle"
 * waits for Sees(). "Orient" turns the owner about the vertical axis with a Cuadratic interpolator
 * and, once a turn finishes and the cool-down permits, plays "Shoot" and fires one bullet
 * archetype. "Die" hides the model and switches the enemy off. InternalInit registers the event
 * handlers and checkpoint hooks, and LogicInit must run before Update, since Update only steps a
 * machine whose states are added there. Explosions, Kill and a checkpoint record saying the
 * shooter is dead all end in "Die", whose enter hook runs OnDie.
 */
#include "enemies/ShooterEnemyBehaviorCmp.h"

#include <algorithm>
#include <cmath>

#include <glm/vec3.hpp>

#include "anim/AnimationCmp.h"
#include "core/Console.h"
#include "enemies/EnemyEvents.h"
#include "enemies/EnemyGeometry.h"
#include "enemies/ViewFieldCmp.h"
#include "framework/CheckpointLoadPlace.h"
#include "framework/CheckpointRecords.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/HazardEvents.h"
#include "framework/JsonMembers.h"
#include "framework/PlayerEvents.h"
#include "gfx/ParticleSystemCmp.h"
#include "gfx/RenderableCmp.h"
#include "physics/RigidBodyCmp.h"
#include "physics/SphereColliderCmp.h"
#include "world/Archetype.h"
#include "world/Entity.h"
#include "world/Space.h"

GAME_CLASS_TYPE(ShooterEnemyBehaviorCmp, EnemyCmp);
GAME_CREATOR(ShooterEnemyBehaviorCmp);

PROPERTIES_BEGIN(ShooterEnemyBehaviorCmp)
GUARDED_PROPERTY("shoot_cooldown", shoot_cooldown);
PROPERTIES_END

namespace
{
// Key under which this shooter's checkpoint record is written and read; both checkpoint methods
// return early unless HasRecordKey accepts it.
constexpr const char* CATEGORY = "shooter_enemy";
// Facing the target: within 2 degrees.
constexpr float FACING_DEGREES = 2.0f;
// The bullet leaves once the shooting clip has played this much.
constexpr float LAUNCH_FACTOR = 0.75f;
// How long a launched explosive ball ignores contacts.
constexpr float BULLET_ARMING_TIME = 0.05f;
// RGB colour written over the "Skull" and "Jaw" renderables in LogicInit.
const glm::vec3 SKULL_TINT(1.0f, 0.32156864f, 0.2784314f);
} // namespace

// If IsDocument rejects the value, nothing is read; otherwise the four keys go into their members,
// and each reader is given `place`.
void ShooterEnemyBehaviorCmp::Load(const Json::Value& value)
{
    const char* place = "ShooterEnemyBehaviorCmp::Load";
    if (!JsonMembers::IsDocument(value, place))
        return;
    JsonMembers::ReadObject(value, "shoot_cooldown", shoot_cooldown, place);
    JsonMembers::ReadName(value, "bullet_arche", bullet_arche, place);
    JsonMembers::Read(value, "bullet_vel", bullet_vel, place);
    JsonMembers::Read(value, "cuadratic_factor", cuadratic_factor, place);
}

// With no owner nothing is registered, not even the checkpoint hooks. Life transfer and explosion
// handlers use register_global_handler, while the kill request uses the owner's register_handler.
void ShooterEnemyBehaviorCmp::InternalInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    Messaging::EventHandler& handler = owner->getEventHandler();
    handler.register_global_handler(this, &ShooterEnemyBehaviorCmp::OnLifeTransfer);
    handler.register_global_handler(this, &ShooterEnemyBehaviorCmp::OnExplosion);
    handler.register_handler(this, &ShooterEnemyBehaviorCmp::OnKillRequest);
    RegisterCheckpointHooks();
}

// "Idle" and "Orient" have no exit hook, and "Die" has only an enter hook, so once entered it does
// no per-frame work.
void ShooterEnemyBehaviorCmp::LogicInit()
{
    state_machine.AddState(this, "Idle", &ShooterEnemyBehaviorCmp::IdleEnter,
                           &ShooterEnemyBehaviorCmp::IdleUpdate, nullptr);
    state_machine.AddState(this, "Orient", &ShooterEnemyBehaviorCmp::OrientEnter,
                           &ShooterEnemyBehaviorCmp::OrientUpdate, nullptr);
    state_machine.AddState(this, "Die", &ShooterEnemyBehaviorCmp::DieEnter, nullptr, nullptr);

    // A false result only logs a warning; initialisation goes on with `target` as it stands.
    if (!TargetActivePlayer(target))
        detail::LogWarning("ShooterEnemyBehaviorCmp::LogicInit", "ShooterEnemy does not have a ViewFieldCmp");

    state_machine.InitializeState("Idle");
    orient_interpolator.interp_function = InterpFn::Cuadratic;
    orient_interpolator.target = &orient_angle;
    // The loaded factor is copied here, and StartTurn receives it again on every restart of the
    // turn.
    orient_interpolator.cuadratic_factor = cuadratic_factor;

    // Part logs a missing child once, and that child is simply skipped.
    for (const char* name : {"Skull", "Jaw"})
        if (std::shared_ptr<Entity> part = Part(name))
            if (std::shared_ptr<RenderableCmp> model = part->getComponent<RenderableCmp>())
                model->getColor() = SKULL_TINT;
    // Both shield children start hidden.
    for (const char* name : {"Shield_Left", "Shiel_Right"})
        if (std::shared_ptr<Entity> part = Part(name))
            if (std::shared_ptr<RenderableCmp> model = part->getComponent<RenderableCmp>())
                model->setVisible(false);

    PlayIdleAtRandomPhase();
}

void ShooterEnemyBehaviorCmp::Update(float dt)
{
    state_machine.Update(dt);
}

// Without an owner this returns null and logs nothing; the warning is only for an owner lacking
// the child.
std::shared_ptr<Entity> ShooterEnemyBehaviorCmp::Part(const char* name)
{
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Entity> part = owner ? owner->getChild(name) : nullptr;
    if (owner && !part)
        WarnMissing(std::string("child \"") + name + "\"");
    return part;
}

// "Idle" is played only when it is not already the current clip, so coming back to Idle keeps the
// running loop and the phase PlayIdleAtRandomPhase gave it.
void ShooterEnemyBehaviorCmp::IdleEnter()
{
    PlayAuraSound();
    std::shared_ptr<AnimationCmp> anim = getComponent<AnimationCmp>();
    if (anim && !anim->isCurrentAnimName("Idle"))
        anim->Play("Idle", true, -1.0f);
}

// Idle neither moves nor turns; the only way out is sighting the target.
void ShooterEnemyBehaviorCmp::IdleUpdate(float)
{
    if (Sees())
        state_machine.setState("Orient");
}

void ShooterEnemyBehaviorCmp::OrientEnter()
{
    StartOrient();
    std::shared_ptr<AnimationCmp> anim = getComponent<AnimationCmp>();
    if (anim && !anim->isCurrentAnimName("Idle"))
        anim->Play("Idle", true, -1.0f);
}

void ShooterEnemyBehaviorCmp::StartOrient()
{
    StartTurn(target, orient_interpolator, orient_angle, cuadratic_factor, FACING_DEGREES);
}

// A running turn rotates the owner about +Y by this frame's change in orient_angle, e.g. 10 → 13
// rotates by 3. It then restarts the turn toward the target if it is still seen, or falls back to
// Idle. A finished turn may shoot, and then restarts the turn in either case. The shot cool-down
// advances on every Orient frame and nowhere else.
void ShooterEnemyBehaviorCmp::OrientUpdate(float dt)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (orient_interpolator.finished)
    {
        if (shoot_cooldown.done && !shoot_cooldown.blocked)
        {
            std::shared_ptr<Entity> aim = target.lock();
            if (aim && owner)
            {
                const glm::vec3 t = aim->getWorldTransform().getTranlation();
                // The target's x and z at the shooter's own height keep the look-at horizontal, so
                // the shooter never tilts.
                owner->getTransform().LookAtCorrectedX(
                    glm::vec3(t.x, owner->getWorldTransform().getTranlation().y, t.z), 1.0f);
            }
            std::shared_ptr<AnimationCmp> anim = getComponent<AnimationCmp>();
            if (anim && !anim->isCurrentAnimName("Shoot"))
            {
                anim->Play("Shoot", false, -1.0f);
                // shot_fired is cleared only when a new "Shoot" clip starts, which limits each
                // clip to one bullet.
                shot_fired = false;
            }
            // With a played factor of 0.8 > 0.75 the bullet fires; later frames of the same clip
            // find shot_fired set and only wait for the end.
            if (anim && anim->getCurrAnimPlayedFactor() > LAUNCH_FACTOR)
            {
                if (!shot_fired)
                    FireBullet();
                shot_fired = true;
                // Going back to "Idle" makes the next ready cycle start "Shoot" again, and the
                // reset makes that cycle wait out the full cool-down first.
                if (anim->isFinished())
                {
                    anim->Play("Idle", true, -1.0f);
                    shoot_cooldown.Reset();
                }
            }
        }
        StartOrient();
    }
    else
    {
        const float before = orient_angle;
        orient_interpolator.Update(dt);
        if (owner)
            owner->getTransform().Rotate(orient_angle - before, glm::vec3(0.0f, 1.0f, 0.0f));
        // Losing sight mid-turn drops to Idle even though the interpolator has not finished.
        if (Sees())
            StartOrient();
        else
            state_machine.setState("Idle");
    }
    shoot_cooldown.Update(dt);
}

void ShooterEnemyBehaviorCmp::FireBullet()
{
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Space> space = owner ? owner->getSpace() : nullptr;
    if (!space)
        return;
    // Without an archetype nothing spawns, and the caller still marks the shot as fired, so this
    // clip makes no second attempt.
    if (!bullet_arche.get())
    {
        WarnMissing("bullet archetype");
        return;
    }
    std::shared_ptr<Entity> bullet = space->InstantiateArchetype(bullet_arche);
    if (!bullet)
        return;
    const Transform3D& world = owner->getWorldTransform();
    const glm::vec3 forward = world.getZAxis();

    float distance = 0.5f;
    if (std::shared_ptr<SphereColliderCmp> sphere = bullet->getComponent<SphereColliderCmp>())
        distance += sphere->getExtends().x;
    else
        WarnMissing("SphereColliderCmp on its bullet");
    if (std::shared_ptr<SphereColliderCmp> own = getComponent<SphereColliderCmp>())
        distance += own->getExtends().x;
    else
        WarnMissing("SphereColliderCmp");
    glm::vec3 position = world.getTranlation() + forward * distance;
    position.y += 0.1f;
    bullet->getTransform().getTranlation() = position;
    // The collider's bounds are refreshed because the transform was just moved after
    // instantiation.
    if (std::shared_ptr<SphereColliderCmp> sphere = bullet->getComponent<SphereColliderCmp>())
        sphere->UpdateBoundingVolume();

    if (std::shared_ptr<RigidBodyCmp> body = bullet->getComponent<RigidBodyCmp>())
        body->setVelocity(forward * bullet_vel);
    else
        WarnMissing("RigidBodyCmp on its bullet");
    // The arming time is passed with the launch event that goes to the new bullet.
    bullet->HandleEvent(BallLaunchedEvent(BULLET_ARMING_TIME));
    PlayAttackSound();
}

void ShooterEnemyBehaviorCmp::Kill()
{
    state_machine.setState("Die");
    state_machine.setBlocked(true);
}

void ShooterEnemyBehaviorCmp::OnKillRequest(const EnemyKillRequestEvent&)
{
    Kill();
}

void ShooterEnemyBehaviorCmp::DieEnter()
{
    OnDie();
}

// Reached through DieEnter after the base OnDie. A missing "Father_model" warns through Part,
// while "Spear_Light" is looked up directly and is skipped silently when absent.
void ShooterEnemyBehaviorCmp::OnDie()
{
    EnemyCmp::OnDie();
    state_machine.setBlocked(true);
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    if (std::shared_ptr<Entity> model = Part("Father_model"))
        model->ApplyToAllChilds(
            [](const std::shared_ptr<Entity>& child)
            {
                if (std::shared_ptr<RenderableCmp> renderable = child->getComponent<RenderableCmp>())
                    renderable->setVisible(false);
                if (std::shared_ptr<ParticleSystemCmp> particles = child->getComponent<ParticleSystemCmp>())
                    particles->setActive(false);
            });
    if (std::shared_ptr<Entity> light = owner->getChild("Spear_Light"))
        light->setActive(false);
    SwitchOffForDeath();
}

void ShooterEnemyBehaviorCmp::OnLifeTransfer(const LifeTransferEvent& event)
{
    FollowHandOver(event, target);
}

// Reaches decides whether the owner's world position lies within event.deadly_range. Only the
// state is requested here, and OnDie blocks the machine once "Die" is entered.
void ShooterEnemyBehaviorCmp::OnExplosion(const ExplosionEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (owner && event.Reaches(owner->getWorldTransform().getTranlation(), event.deadly_range))
        state_machine.setState("Die");
}

// A living shooter writes nothing, so only deaths are carried into a checkpoint.
void ShooterEnemyBehaviorCmp::OnCheckpointTaken(CheckpointTakenEvent& event)
{
    // A death asked for in this very frame counts: the level restarts from this record.
    if (!(state_machine.isCurrentState("Die") || state_machine.isNextState("Die")) || !HasRecordKey(CATEGORY))
        return;
    Json::Value entry(Json::objectValue);
    entry["alive"] = false;
    event.setEntityData(CATEGORY, *getOwner(), std::move(entry));
}

// A missing entry, "alive": true or no "alive" key leaves the shooter as it is. A non-object entry
// or a non-boolean "alive" logs a warning and is ignored. Only "alive": false forces "Die" and
// blocks the machine.
void ShooterEnemyBehaviorCmp::OnCheckpointLoad(const CheckpointLoadEvent& event)
{
    if (!HasRecordKey(CATEGORY))
        return;
    std::shared_ptr<Entity> owner = getOwner();
    const CheckpointLoadPlace loading(*owner);
    const Json::Value& entry = CheckpointRecords::getEntityData(event.data, CATEGORY, *owner);
    if (entry.isNull())
        return;
    if (!entry.isObject())
    {
        detail::LogWarning("ShooterEnemyBehaviorCmp::OnCheckpointLoad", "the checkpoint entry \"", CATEGORY,
                           "\" of \"", owner->getName().c_str(),
                           "\" must be an object; the shooter stays alive.");
        return;
    }
    const Json::Value& alive = entry["alive"];
    if (!alive.isNull() && !alive.isBool())
    {
        detail::LogWarning("ShooterEnemyBehaviorCmp::OnCheckpointLoad", "the checkpoint entry \"", CATEGORY,
                           "\" of \"", owner->getName().c_str(),
                           "\": \"alive\" must be a boolean; the shooter stays alive.");
        return;
    }
    if (alive.isBool() && !alive.asBool())
    {
        state_machine.setState("Die");
        state_machine.setBlocked(true);
    }
}
