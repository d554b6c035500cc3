/*
 * Reacts when an entity tagged "Feet" starts touching the enemy, and only when that entity's child
 * "body" holds a PowerContainerCmp. Both sides are then pushed through their rigid bodies along
 * mirrored, lifted directions: the character with `player_no_heavy_push` and a sound from the
 * body's emitter, and the enemy with a force chosen from the state of the character's strong power
 * slot. There is no per-frame work; everything happens in OnCollisionStarted, which InternalInit
 * binds to the owner's events.
 */
#include "enemies/PushingEnemyCmp.h"

#include <glm/geometric.hpp>

#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "physics/CollisionEvents.h"
#include "physics/RigidBodyCmp.h"
#include "player/PowerContainerCmp.h"
#include "sound/SoundEmitterCmp.h"
#include "world/Entity.h"

// Named under GameLogicCmp: a lookup by EnemyCmp does not find the contact enemies.
GAME_CLASS_TYPE(PushingEnemyCmp, GameLogicCmp);
GAME_CREATOR(PushingEnemyCmp);

PROPERTIES_BEGIN(PushingEnemyCmp)
GUARDED_PROPERTY("player_no_heavy_push", player_no_heavy_push);
GUARDED_PROPERTY("player_heavy_push", player_heavy_push);
GUARDED_PROPERTY("player_no_strong_push", player_no_strong_push);
GUARDED_PROPERTY("player_strong_push", player_strong_push);
PROPERTIES_END

namespace
{
// The push along the horizontal part of `d`, lifted: the unit vector of (d.x, 1, d.z).
glm::vec3 Lifted(const glm::vec3& d)
{
    // For a horizontal unit d = (1,0,0) the result is about (0.707, 0.707, 0), a 45-degree lift;
    // any vertical part of d is dropped, so every push has an upward part.
    return glm::normalize(glm::vec3(d.x, 1.0f, d.z));
}

void Push(const std::shared_ptr<Entity>& entity, const glm::vec3& force)
{
    // An entity without a RigidBodyCmp, or no entity at all, is left unpushed.
    if (std::shared_ptr<RigidBodyCmp> body = entity ? entity->getComponent<RigidBodyCmp>() : nullptr)
        body->ApplyForce(force);
}
} // namespace

void PushingEnemyCmp::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->getEventHandler().register_handler(this, &PushingEnemyCmp::OnCollisionStarted);
}

void PushingEnemyCmp::Load(const Json::Value& value)
{
    const char* place = "PushingEnemyCmp::Load";
    if (!JsonMembers::IsDocument(value, place))
        return;
    JsonMembers::Read(value, "player_no_heavy_push", player_no_heavy_push, place);
    JsonMembers::Read(value, "player_heavy_push", player_heavy_push, place);
    JsonMembers::Read(value, "player_no_strong_push", player_no_strong_push, place);
    JsonMembers::Read(value, "player_strong_push", player_strong_push, place);
}

void PushingEnemyCmp::OnCollisionStarted(const CollisionStartedEvent& event)
{
    std::shared_ptr<Entity> feet = event.getOtherEntity();
    if (!feet || !feet->getTags().hasTag("Feet"))
        return;
    std::shared_ptr<Entity> body = feet->getChild("body");
    std::shared_ptr<PowerContainerCmp> powers = body ? body->getComponent<PowerContainerCmp>() : nullptr;
    if (!powers)
        return;
    const glm::vec3 n = event.getNormal();
    // The character goes along -n and the enemy along n below, both lifted by the same upward
    // part.
    Push(feet, player_no_heavy_push * Lifted(-n));
    if (std::shared_ptr<SoundEmitterCmp> emitter = body->getComponent<SoundEmitterCmp>())
        emitter->Play("enemy_push_player", false);

    // Slot state 2 selects the strong recoil and plays its sound on the enemy's own emitter; any
    // other state recoils with `player_no_strong_push` and plays no sound.
    if (powers->slots[PowerContainerCmp::STRONG].state == 2)
    {
        Push(getOwner(), player_strong_push * Lifted(n));
        if (std::shared_ptr<SoundEmitterCmp> emitter = getComponent<SoundEmitterCmp>())
            emitter->Play("player_push_enemy", false);
    }
    else
        Push(getOwner(), player_no_strong_push * Lifted(n));
}
