#pragma once

#include <cstdint>
#include <memory>

#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "core/StateMachine.h"
#include "framework/CoolDown.h"
#include "world/GameLogicCmp.h"
#include "world/ResourceWrapper.h"

class ActiveMagneticFieldEvent;
class Archetype;
class BallLaunchedEvent;
class CollisionCmp;
class Entity;
class ExplosionEvent;
class MagneticAttachmentUpdateEvent;
class MagneticFieldDeactivationEvent;
class MagneticInterruptEvent;
class RigidBodyCmp;
struct CollisionStartedEvent;

// ExplosiveBallCmp: the explosive magnetic ball, on an entity with a collider and a rigid body. A ball
// rests ("Idle": solid, mass 0) where it was placed, or flies ("Move": a ghost with its own mass) once a
// launcher throws it (BallLaunchedEvent) or the protagonist's magnetic field pulls it. A field level with
// the ball (within 0.4) pulls it in and, within the orbit range, holds it circling the protagonist
// ("Orbit"); the field going off throws it straight away at the power's "propeling_vel", after which it
// ignores fields until it has exploded. A solid contact (the protagonist's too, unless the field pulls the
// ball) or a ghost tagged "ExplosiveBall" or "BallExploder" sets it off ("Explode"): explosion particles,
// "fireball_explosion_magnetic" from a wailer and one global ExplosionEvent; a ghost tagged
// "AntiExplosiveBall" sets it off without the event. Another explosion within its deadly range sets it off
// (d / deadly_range) / 12 s later ("WaitToExplode"). A respawnable ball hides and comes back at its spawn
// point after `respawn_cooldown` ("Respawn"); any other is destroyed. Gameplay bucket; no checkpoint state.
// JSON: "damage", "deadly_range", "effective_range", "orbit_vel", "explosion_particles",
// "respawn_cooldown"; property "respawnable" only. Main thread only.
class ExplosiveBallCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    ExplosiveBallCmp() : GameLogicCmp(Gameplay) {}
    ExplosiveBallCmp(const ExplosiveBallCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "ExplosiveBallCmp"; }

    void InternalInit() override;
    void LogicInit() override;
    void Update(float dt) override;
    void Load(const Json::Value& value) override;

    // Asks for "Move": called right after the ball is given its velocity.
    void StartMoving();

    void OnCollisionStarted(const CollisionStartedEvent& event);
    void OnExplosion(const ExplosionEvent& event);
    void OnMagneticField(const ActiveMagneticFieldEvent& event);
    void OnFieldDeactivation(const MagneticFieldDeactivationEvent& event);
    void OnAttachmentUpdate(const MagneticAttachmentUpdateEvent& event);
    void OnMagneticInterrupt(const MagneticInterruptEvent& event);
    void OnLaunched(const BallLaunchedEvent& event);

    bool isInState(const char* name) const { return machine.isCurrentState(name); }

    StateMachine machine;
    std::uint32_t damage = 0;
    float deadly_range = 0.0f;
    float effective_range = 0.0f;
    float orbit_vel = 1.0f;
    float saved_mass = 1.0f;
    bool attracted = false;
    bool released = false;
    bool armed = true;
    std::weak_ptr<Entity> magnet_source;
    ResourceWrapper<Archetype> explosion_particles;
    bool respawnable = false;
    glm::vec3 spawn_position{0.0f};
    CoolDown respawn_cooldown;
    CoolDown chain_delay;
    // Contacts are ignored until it is done; launchers restart it.
    CoolDown arming_cooldown;

private:
    void IdleEnter();
    void MoveEnter();
    void OrbitUpdate(float dt);
    void OrbitExit();
    void ExplodeEnter();
    void RespawnEnter();
    void RespawnUpdate(float dt);
    void RespawnExit();
    void WaitToExplodeUpdate(float dt);

    // Hides or shows the ball's descendants (models, else particle systems).
    void ShowDescendants(bool shown) const;
    glm::vec3 WorldPosition() const;
    void setPosition(const glm::vec3& position) const;
    std::shared_ptr<RigidBodyCmp> Body() const;
    std::shared_ptr<CollisionCmp> Collider() const;
};
