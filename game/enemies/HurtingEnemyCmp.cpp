/*
 * Hurts the player on contact. InternalInit binds the owner's collision-start event, and Load
 * reads the damage. Each new contact with an entity tagged "Player" that has a PlayerHealthCmp
 * calls Damage with that amount.
 */
#include "enemies/HurtingEnemyCmp.h"

#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "physics/CollisionEvents.h"
#include "player/PlayerHealthCmp.h"
#include "world/Entity.h"

// Named under GameLogicCmp: a lookup by EnemyCmp does not find the contact enemies.
GAME_CLASS_TYPE(HurtingEnemyCmp, GameLogicCmp);
GAME_CREATOR(HurtingEnemyCmp);

PROPERTIES_BEGIN(HurtingEnemyCmp)
GUARDED_PROPERTY("damage", damage);
PROPERTIES_END

void HurtingEnemyCmp::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->getEventHandler().register_handler(this, &HurtingEnemyCmp::OnCollisionStarted);
}

void HurtingEnemyCmp::Load(const Json::Value& value)
{
    if (JsonMembers::IsDocument(value, "HurtingEnemyCmp::Load"))
        JsonMembers::Read(value, "damage", damage, "HurtingEnemyCmp::Load");
}

void HurtingEnemyCmp::OnCollisionStarted(const CollisionStartedEvent& event)
{
    std::shared_ptr<Entity> other = event.getOtherEntity();
    if (!other || !other->getTags().hasTag("Player"))
        return;
    // The health component is looked up on the touched entity itself, so a tagged entity without
    // PlayerHealthCmp is not hurt.
    if (std::shared_ptr<PlayerHealthCmp> health = other->getComponent<PlayerHealthCmp>())
        health->Damage(-1.0f, damage);
}
