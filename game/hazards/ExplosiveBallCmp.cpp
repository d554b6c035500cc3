/*
 * Drives an explosive ball through a state machine of six states: resting, flying, orbiting a
 * magnet, exploding, waiting on a chain explosion and respawning. The handlers registered in
 * InternalInit mostly ask the machine for a state. The state hooks do the physical work: mass and
 * ghost flags, velocity, position, particles and the global ExplosionEvent. Update ticks the
 * machine and then the arming cooldown. The flags attracted, released and armed carry context from
 * one handler to the next, and ExplodeEnter resets released and armed for the ball's next life.
 */
#include "hazards/ExplosiveBallCmp.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "core/Console.h"
#include "core/Messaging.h"
#include "framework/GameMath.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/HazardEvents.h"
#include "framework/JsonMembers.h"
#include "framework/WailerCmp.h"
#include "gfx/ParticleEmitter.h"
#include "gfx/ParticleSystemCmp.h"
#include "gfx/RenderableCmp.h"
#include "physics/CollisionCmp.h"
#include "physics/CollisionEvents.h"
#include "physics/RigidBodyCmp.h"
#include "player/MagneticPowerLogicCmp.h"
#include "player/PowerEvents.h"
#include "world/Entity.h"
#include "world/Space.h"

GAME_CLASS_TYPE(ExplosiveBallCmp, GameLogicCmp);
GAME_CREATOR(ExplosiveBallCmp);

PROPERTIES_BEGIN(ExplosiveBallCmp)
GUARDED_PROPERTY("respawnable", respawnable);
PROPERTIES_END

namespace
{
// The chain delay at the very edge of the deadly range: a twelfth of a second.
constexpr float EDGE_CHAIN_DELAY = 0.083333336f;
// How far above or below the field's centre a ball may be and still feel it.
constexpr float FIELD_HEIGHT_TOLERANCE = 0.4f;
} // namespace

void ExplosiveBallCmp::Load(const Json::Value& value)
{
    const char* place = "ExplosiveBallCmp::Load";
    // A value that is not a JSON document leaves every default in place.
    if (!JsonMembers::IsDocument(value, place))
        return;
    // Each key is read on its own. "respawnable" is not read here; it comes only through the
    // guarded property.
    JsonMembers::Read(value, "damage", damage, place);
    JsonMembers::Read(value, "deadly_range", deadly_range, place);
    JsonMembers::Read(value, "effective_range", effective_range, place);
    JsonMembers::Read(value, "orbit_vel", orbit_vel, place);
    JsonMembers::ReadName(value, "explosion_particles", explosion_particles, place);
    JsonMembers::ReadObject(value, "respawn_cooldown", respawn_cooldown, place);
}

void ExplosiveBallCmp::InternalInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    Messaging::EventHandler& handler = owner->getEventHandler();
    // Collision, field-deactivation, attachment and launch events come through the owner's own
    // handler. Explosions, active fields and interrupts are global, so every ball hears each one
    // and filters it by its own distance.
    handler.register_handler(this, &ExplosiveBallCmp::OnCollisionStarted);
    handler.register_global_handler(this, &ExplosiveBallCmp::OnExplosion);
    handler.register_global_handler(this, &ExplosiveBallCmp::OnMagneticField);
    handler.register_handler(this, &ExplosiveBallCmp::OnFieldDeactivation);
    handler.register_handler(this, &ExplosiveBallCmp::OnAttachmentUpdate);
    handler.register_global_handler(this, &ExplosiveBallCmp::OnMagneticInterrupt);
    handler.register_handler(this, &ExplosiveBallCmp::OnLaunched);
}

void ExplosiveBallCmp::LogicInit()
{
    // Idle and Move act only on entry, Orbit while current and on exit, and WaitToExplode only
    // while current; Respawn uses all three hooks.
    machine.AddState(this, "Idle", &ExplosiveBallCmp::IdleEnter, nullptr, nullptr);
    machine.AddState(this, "Move", &ExplosiveBallCmp::MoveEnter, nullptr, nullptr);
    machine.AddState(this, "Orbit", nullptr, &ExplosiveBallCmp::OrbitUpdate, &ExplosiveBallCmp::OrbitExit);
    machine.AddState(this, "Explode", &ExplosiveBallCmp::ExplodeEnter, nullptr, nullptr);
    machine.AddState(this, "Respawn", &ExplosiveBallCmp::RespawnEnter, &ExplosiveBallCmp::RespawnUpdate,
                     &ExplosiveBallCmp::RespawnExit);
    machine.AddState(this, "WaitToExplode", nullptr, &ExplosiveBallCmp::WaitToExplodeUpdate, nullptr);

    std::shared_ptr<Entity> owner = getOwner();
    // The mass is saved here, apart from IdleEnter, which sets it to 0, so that MoveEnter can give
    // the ball its own mass back. Without a body the default of 1 stays.
    if (std::shared_ptr<RigidBodyCmp> body = Body())
        saved_mass = body->getMass();
    else if (owner)
        detail::LogWarning("ExplosiveBallCmp::LogicInit", "the ball \"", owner->getName().c_str(),
                           "\" has no RigidBodyCmp; it neither rests nor flies.");
    if (owner && !Collider())
        detail::LogWarning("ExplosiveBallCmp::LogicInit", "the ball \"", owner->getName().c_str(),
                           "\" has no collider; nothing sets it off by contact.");
    machine.InitializeState("Idle");
    // The spawn point is read once, so every respawn returns the ball to where it stood at
    // LogicInit.
    spawn_position = WorldPosition();
    // A zero arming time; OnLaunched is what gives this cooldown a length.
    arming_cooldown.time = 0.0f;
}

void ExplosiveBallCmp::Update(float dt)
{
    machine.Update(dt);
    arming_cooldown.Update(dt);
}

void ExplosiveBallCmp::StartMoving()
{
    machine.setState("Move");
}

std::shared_ptr<RigidBodyCmp> ExplosiveBallCmp::Body() const
{
    return getComponent<RigidBodyCmp>();
}

std::shared_ptr<CollisionCmp> ExplosiveBallCmp::Collider() const
{
    return getComponent<CollisionCmp>();
}

glm::vec3 ExplosiveBallCmp::WorldPosition() const
{
    std::shared_ptr<Entity> owner = getOwner();
    // Without an owner the origin is returned, so every distance test treats an ownerless ball as
    // standing at the world's centre.
    return owner ? owner->getWorldTransform().getTranlation() : glm::vec3(0.0f);
}

void ExplosiveBallCmp::setPosition(const glm::vec3& position) const
{
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->getTransform().getTranlation() = position;
    if (std::shared_ptr<CollisionCmp> collider = Collider())
        collider->UpdateBoundingVolume();
}

void ExplosiveBallCmp::IdleEnter()
{
    // A resting ball is solid and massless; MoveEnter undoes both.
    if (std::shared_ptr<CollisionCmp> collider = Collider())
        collider->setGhost(false);
    if (std::shared_ptr<RigidBodyCmp> body = Body())
        body->setMass(0.0f);
}

void ExplosiveBallCmp::MoveEnter()
{
    // A flying ball gets back the mass saved in LogicInit and becomes a ghost.
    if (std::shared_ptr<RigidBodyCmp> body = Body())
        body->setMass(saved_mass);
    if (std::shared_ptr<CollisionCmp> collider = Collider())
        collider->setGhost(true);
}

void ExplosiveBallCmp::OrbitUpdate(float dt)
{
    std::shared_ptr<Entity> magnet = magnet_source.lock();
    std::shared_ptr<Entity> owner = getOwner();
    if (!magnet)
    {
        // The magnet is gone (its level part destroyed): the ball flies on as a thrown one would.
        machine.setState("Move");
        return;
    }
    // Each frame the ball turns orbit_vel * dt about the vertical axis through the magnet's
    // current position; orbit_vel 3 at dt 0.02 gives 0.06 per frame.
    if (owner)
        owner->getTransform().RotateAround(magnet->getWorldTransform().getTranlation(), glm::vec3(0, 1, 0),
                                           orbit_vel * dt);
}

void ExplosiveBallCmp::OrbitExit()
{
    // Cleared on every exit, so OnCollisionStarted no longer spares the protagonist.
    attracted = false;
    // Leaving for anything but a throw (a contact, a chain explosion) lets go of the magnet's list; a throw
    // comes from the magnet, which empties its list itself.
    if (machine.isNextState("Move"))
        return;
    std::shared_ptr<Entity> magnet = magnet_source.lock();
    std::shared_ptr<MagneticPowerLogicCmp> power =
        magnet ? magnet->getComponent<MagneticPowerLogicCmp>() : nullptr;
    if (power)
        power->RemoveAttractedObject(getOwner());
}

void ExplosiveBallCmp::ExplodeEnter()
{
    // Cleared here too, because Explode can be entered from WaitToExplode without passing through
    // Orbit's exit.
    attracted = false;
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Space> space = owner ? owner->getSpace() : nullptr;
    const glm::vec3 at = WorldPosition();
    // Without a space there are no particles and no sound, but the event and the respawn or
    // destruction still happen.
    if (space)
    {
        space->InstantiateArchetype(explosion_particles, at);
        std::shared_ptr<Entity> wailer = space->InstantiateArchetype("wailer.arche", at);
        // The wailer archetype is spawned only to carry the cry; if it has no WailerCmp, the
        // explosion is silent.
        if (std::shared_ptr<WailerCmp> cry = wailer ? wailer->getComponent<WailerCmp>() : nullptr)
            cry->Cry("fireball_explosion_magnetic");
    }
    // armed is false only after an AntiExplosiveBall ghost has set the ball off, and then no
    // damage event leaves this ball.
    if (armed)
        Messaging::trigger_event(ExplosionEvent(deadly_range, effective_range, at, damage, owner));
    // A respawnable ball is hidden and its collider switched off rather than destroyed, so this
    // component lives on for RespawnEnter.
    if (respawnable)
    {
        ShowDescendants(false);
        if (std::shared_ptr<CollisionCmp> collider = Collider())
            collider->setActive(false);
        machine.setState("Respawn");
    }
    else if (owner)
        owner->Destroy();
    // Both flags return to their defaults: fields pull the next life of the ball again, and its
    // next explosion sends the event.
    released = false;
    armed = true;
}

void ExplosiveBallCmp::ShowDescendants(bool shown) const
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    owner->ApplyToAllChilds(
        [shown](const std::shared_ptr<Entity>& child)
        {
            // A child with a model is only shown or hidden; particle systems are handled only on
            // children without one.
            if (std::shared_ptr<RenderableCmp> model = child->getComponent<RenderableCmp>())
                model->setVisible(shown);
            else if (std::shared_ptr<ParticleSystemCmp> particles = child->getComponent<ParticleSystemCmp>())
            {
                // The emitter is reset only when hiding, so showing again restarts it from its
                // reset state.
                if (!shown)
                    particles->getEmitter()->Reset();
                particles->setActive(shown);
            }
        });
}

void ExplosiveBallCmp::RespawnEnter()
{
    // The cooldown restarts from zero on each respawn; its length comes from the JSON.
    respawn_cooldown.done = false;
    respawn_cooldown.elapsed = 0.0f;
    setPosition(spawn_position);
    // Velocity is zeroed so the ball does not carry its flight into the spawn point.
    if (std::shared_ptr<RigidBodyCmp> body = Body())
        body->setVelocity(glm::vec3(0.0f));
}

void ExplosiveBallCmp::RespawnUpdate(float dt)
{
    // A blocked cooldown keeps the ball hidden for as long as it stays blocked.
    if (respawn_cooldown.blocked)
        return;
    // Idle is requested only once done is already set, so the switch comes one update after the
    // cooldown finishes.
    if (respawn_cooldown.done)
        machine.setState("Idle");
    else
        respawn_cooldown.Update(dt);
}

void ExplosiveBallCmp::RespawnExit()
{
    // Showing the descendants and re-enabling the collider here undoes ExplodeEnter's hiding,
    // whichever way Respawn is left.
    ShowDescendants(true);
    if (std::shared_ptr<CollisionCmp> collider = Collider())
        collider->setActive(true);
    machine.setState("Idle");
}

void ExplosiveBallCmp::WaitToExplodeUpdate(float dt)
{
    // Same pattern as RespawnUpdate: a blocked delay waits, and a done delay acts one update
    // later.
    if (chain_delay.blocked)
        return;
    if (chain_delay.done)
    {
        // The machine that OnExplosion blocked is freed before Explode is requested.
        machine.setBlocked(false);
        machine.setState("Explode");
    }
    else
        chain_delay.Update(dt);
}

void ExplosiveBallCmp::OnCollisionStarted(const CollisionStartedEvent& event)
{
    // Contacts count neither while the ball is hidden for respawn nor until a launch's arming time
    // has passed.
    if (machine.isCurrentState("Respawn") || arming_cooldown.blocked || !arming_cooldown.done)
        return;
    std::shared_ptr<Entity> other = event.getOtherEntity();
    if (!other)
        return;
    const EntityTag& tags = other->getTags();
    // Solid contacts always set the ball off, and ghost contacts only when tagged. An
    // AntiExplosiveBall ghost disarms the ball and still falls through to Explode.
    if (event.isOtherGhost())
    {
        if (tags.hasTag("AntiExplosiveBall"))
            armed = false;
        else if (!tags.hasTag("ExplosiveBall") && !tags.hasTag("BallExploder"))
            return;
    }
    // The protagonist does not set off a ball that its field is pulling.
    if (tags.hasTag("Player") && attracted)
        return;
    machine.setState("Explode");
    attracted = false;
}

void ExplosiveBallCmp::OnExplosion(const ExplosionEvent& event)
{
    // A ball that is going off, waiting to go off or respawning, now or as the pending state,
    // ignores further explosions, so chains never restart its delay.
    for (const char* busy : {"Respawn", "Explode", "WaitToExplode"})
        if (machine.isCurrentState(busy) || machine.isNextState(busy))
            return;
    // Example: a blast with deadly_range 4 at distance 2 gives 2 / 4 * 1/12 s, about 0.042 s; at
    // distance 4 the full twelfth; beyond 4, nothing.
    const float d = glm::length(event.position - WorldPosition());
    if (d > event.deadly_range)
        return;
    // A range of 0 reaches only a ball at the very spot, which goes at once (0 / 0 would be no number).
    chain_delay.time = event.deadly_range > 0.0f ? d / event.deadly_range * EDGE_CHAIN_DELAY : 0.0f;
    chain_delay.done = false;
    chain_delay.elapsed = 0.0f;
    machine.setState("WaitToExplode");
    // The machine stays blocked until WaitToExplodeUpdate frees it just before Explode.
    machine.setBlocked(true);
}

void ExplosiveBallCmp::OnMagneticField(const ActiveMagneticFieldEvent& event)
{
    // Released balls, and balls that are orbiting, exploding or respawning, ignore fields.
    if (released || !(machine.isCurrentState("Idle") || machine.isCurrentState("Move")))
        return;
    const glm::vec3 ball = WorldPosition();
    const glm::vec3 offset = ball - event.centre;
    // Squared lengths avoid a square root. The test is strict, so a ball exactly at range is
    // outside.
    if (std::fabs(offset.y) > FIELD_HEIGHT_TOLERANCE || glm::dot(offset, offset) >= event.range * event.range)
        return;
    attracted = true;
    // A resting ball is first asked to fly.
    if (machine.isCurrentState("Idle"))
        machine.setState("Move");
    std::shared_ptr<Entity> owner = getOwner();
    // Outside the orbit range, the field only draws the ball in through AttractObject; inside it,
    // the ball is captured.
    if (glm::length(offset) > event.orbit_range)
    {
        event.AttractObject(owner);
        return;
    }
    machine.setState("Orbit");
    std::shared_ptr<Entity> source = event.getSource();
    if (std::shared_ptr<MagneticPowerLogicCmp> power =
            source ? source->getComponent<MagneticPowerLogicCmp>() : nullptr)
        power->AddAttractedObject(owner);
    if (std::shared_ptr<RigidBodyCmp> body = Body())
        body->setVelocity(glm::vec3(0.0f));
    // Kept weakly, so OrbitUpdate notices a destroyed magnet.
    magnet_source = source;
    // The ball is snapped onto the orbit circle horizontally and keeps its height. Centre (0,0,0),
    // ball (3,0.2,4) and orbit_range 2 give u (0.6,0,0.8) and the position (1.2,0.2,1.6).
    const glm::vec3 u = Math::SafeNormalize(glm::vec3(offset.x, 0.0f, offset.z));
    setPosition(glm::vec3(event.centre.x + u.x * event.orbit_range, ball.y + u.y * event.orbit_range,
                          event.centre.z + u.z * event.orbit_range));
}

void ExplosiveBallCmp::OnFieldDeactivation(const MagneticFieldDeactivationEvent& event)
{
    if (!machine.isCurrentState("Orbit"))
        return;
    const glm::vec3 ball = WorldPosition();
    // The push is horizontal and straight out from the field's centre. A ball at (3,y,4) from a
    // centre at the origin, with propelling_velocity 10, gets velocity (6,0,8).
    const glm::vec3 away =
        Math::SafeNormalize(glm::vec3(ball.x - event.centre.x, 0.0f, ball.z - event.centre.z));
    if (std::shared_ptr<RigidBodyCmp> body = Body())
        body->setVelocity(glm::vec3(away.x, 0.0f, away.z) * event.propelling_velocity);
    machine.setState("Move");
    // released keeps OnMagneticField and OnMagneticInterrupt away until ExplodeEnter clears it.
    released = true;
}

void ExplosiveBallCmp::OnAttachmentUpdate(const MagneticAttachmentUpdateEvent& event)
{
    // The delta is added to the local translation, and setPosition refreshes the bounds.
    if (std::shared_ptr<Entity> owner = getOwner())
        setPosition(owner->getTransform().getTranlation() + event.delta);
}

void ExplosiveBallCmp::OnMagneticInterrupt(const MagneticInterruptEvent& event)
{
    // Only a flying ball that has not been released yet is turned back.
    if (released || !machine.isCurrentState("Move"))
        return;
    const glm::vec3 offset = WorldPosition() - event.centre;
    if (std::fabs(offset.y) > FIELD_HEIGHT_TOLERANCE || glm::dot(offset, offset) >= event.range * event.range)
        return;
    std::shared_ptr<RigidBodyCmp> body = Body();
    // A ball at rest has no path to be pushed back along.
    if (!body || Math::IsNearlyZero(body->getVelocity()))
        return;
    // The direction of travel is reversed and the speed replaced: velocity (3,0,4) with
    // propelling_velocity 10 becomes (-6,0,-8).
    body->setVelocity(-glm::normalize(body->getVelocity()) * event.propelling_velocity);
    machine.setState("Move");
    released = true;
}

void ExplosiveBallCmp::OnLaunched(const BallLaunchedEvent& event)
{
    // Move is requested first. The arming cooldown then restarts with the launcher's time, so
    // contacts are ignored until that time elapses.
    StartMoving();
    arming_cooldown.time = event.arming_time;
    arming_cooldown.elapsed = 0.0f;
    arming_cooldown.done = false;
}
