/*
 * Queues a ConnectionEndedEvent whenever an entity with a "body" child starts touching the owner.
 * The event is pushed rather than triggered, so listeners receive it after the contact callback.
 */
#include "puzzles/ConnectionEndCmp.h"

#include "core/Messaging.h"
#include "framework/GameRegistration.h"
#include "physics/CollisionEvents.h"
#include "player/PowerTransferEvents.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(ConnectionEndCmp, GameLogicCmp);
GAME_CREATOR(ConnectionEndCmp);

void ConnectionEndCmp::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->getEventHandler().register_handler(this, &ConnectionEndCmp::OnCollisionStarted);
}

void ConnectionEndCmp::OnCollisionStarted(const CollisionStartedEvent& event)
{
    std::shared_ptr<Entity> other = event.getOtherEntity();
    if (other && other->getChild("body"))
        Messaging::push_event(Memory::MakeSharedSized<ConnectionEndedEvent>());
}
