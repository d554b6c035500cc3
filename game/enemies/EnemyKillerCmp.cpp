/*
 * Kills enemies on first contact with this entity's collider. It sends EnemyKillRequestEvent to
 * the topmost ancestor of any touching entity tagged "Enemy".
 */
#include "enemies/EnemyKillerCmp.h"

#include "framework/GameRegistration.h"
#include "framework/HazardEvents.h"
#include "physics/CollisionEvents.h"
#include "world/Archetype.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(EnemyKillerCmp, GameLogicCmp);
GAME_CREATOR(EnemyKillerCmp);

void EnemyKillerCmp::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->getEventHandler().register_handler(this, &EnemyKillerCmp::OnCollisionStarted);
}

void EnemyKillerCmp::OnCollisionStarted(const CollisionStartedEvent& event)
{
    std::shared_ptr<Entity> other = event.getOtherEntity();
    if (!other || !other->getTags().hasTag("Enemy"))
        return;
    if (std::shared_ptr<Entity> root = other->getRootParent())
        root->HandleEvent(EnemyKillRequestEvent());
}
