/*
 * Turns contacts with the owner's collider into the global start and end events that
 * PlayerCollFeedbackCmp listens for. Only collisions reported on the owner's own event handler
 * arrive, and only an entity tagged "Feet" counts. The start event carries the count of the
 * CollectibleContainerCmp on the feet's "body" child, and is skipped when either is missing.
 */
#include "feedback/PlayerInRoomCmp.h"

#include "core/Messaging.h"
#include "feedback/FeedbackEvents.h"
#include "framework/GameRegistration.h"
#include "framework/JsonMembers.h"
#include "physics/CollisionEvents.h"
#include "puzzles/CollectibleContainerCmp.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(PlayerInRoomCmp, InteractiveObjectCmp);
GAME_CREATOR(PlayerInRoomCmp);

namespace
{
bool IsFeet(const std::shared_ptr<Entity>& entity)
{
    return entity && entity->getTags().hasTag("Feet");
}
} // namespace

void PlayerInRoomCmp::Load(const Json::Value& value)
{
    if (JsonMembers::IsDocument(value, "PlayerInRoomCmp::Load"))
        Component::Load(value["Component"]);
}

void PlayerInRoomCmp::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
    {
        Messaging::EventHandler& handler = owner->getEventHandler();
        handler.register_handler(this, &PlayerInRoomCmp::OnCollisionStarted);
        handler.register_handler(this, &PlayerInRoomCmp::OnCollisionEnded);
    }
}

void PlayerInRoomCmp::OnCollisionStarted(const CollisionStartedEvent& event)
{
    std::shared_ptr<Entity> other = event.getOtherEntity();
    if (!IsFeet(other))
        return;
    std::shared_ptr<Entity> body = other->getChild("body");
    std::shared_ptr<CollectibleContainerCmp> container =
        body ? body->getComponent<CollectibleContainerCmp>() : nullptr;
    if (container)
        Messaging::trigger_event(CollectibleFeedbackStartEvent(container->count));
}

void PlayerInRoomCmp::OnCollisionEnded(const CollisionEndedEvent& event)
{
    // This is sent for any feet leaving, even feet whose entry produced no start event, so
    // listeners hide every slot either way.
    if (IsFeet(event.getOtherEntity()))
        Messaging::trigger_event(CollectibleFeedbackEndEvent());
}
