/*
 * Links two altars. Each altar follows the "Player"-tagged entity touching it through its own
 * contact events and reads its partner's state through the connected_altar reference. An interact
 * press during contact runs StartTransfer. StartTransfer checks that the character standing here
 * is the one under control, then queues either a transfer or, when the partner altar is empty, a
 * connection notice.
 */
#include "puzzles/PowerTransferCmp.h"

#include "core/Console.h"
#include "core/Messaging.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "physics/CollisionEvents.h"
#include "platform/Input.h"
#include "player/PlayerControlCmp.h"
#include "player/PowerTransferEvents.h"
#include "sound/SoundEmitterCmp.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(PowerTransferCmp, InteractiveObjectCmp);
GAME_CREATOR(PowerTransferCmp);

PROPERTIES_BEGIN(PowerTransferCmp)
GUARDED_PROPERTY("connected_altar", connected_altar);
PROPERTIES_END

void PowerTransferCmp::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
    {
        Messaging::EventHandler& handler = owner->getEventHandler();
        // Local handlers: only contacts on this altar's own entity arrive here.
        handler.register_handler(this, &PowerTransferCmp::OnCollisionPersisted);
        handler.register_handler(this, &PowerTransferCmp::OnCollisionEnded);
    }
}

void PowerTransferCmp::LogicInit()
{
    if (!connected_altar.getEntity())
        detail::LogWarning("PowerTransferCmp::LogicInit",
                           "Entity reference is not setted in one power transfer altar");
}

std::shared_ptr<PowerTransferCmp> PowerTransferCmp::Partner() const
{
    std::shared_ptr<Entity> partner = connected_altar.getEntity();
    // Null when the reference does not resolve or the entity has no PowerTransferCmp; callers
    // treat that as an empty partner.
    return partner ? partner->getComponent<PowerTransferCmp>() : nullptr;
}

std::shared_ptr<Entity> PowerTransferCmp::getPlayerOnConnectedAltar() const
{
    std::shared_ptr<PowerTransferCmp> partner = Partner();
    return partner ? partner->getPlayerOnAltar() : nullptr;
}

bool PowerTransferCmp::isConnectedAltarOccupied() const
{
    std::shared_ptr<PowerTransferCmp> partner = Partner();
    return partner && partner->playerInside;
}

void PowerTransferCmp::OnCollisionPersisted(const CollisionPersistedEvent& event)
{
    std::shared_ptr<Entity> other = event.getOtherEntity();
    if (!other || !other->getTags().hasTag("Player"))
        return;
    playerInside = true;
    playerOnAltar = other;
    // The action is checked on every frame of contact, so pressing it while standing on the altar
    // is enough.
    if (Input::CheckAction("INTERACT"))
        StartTransfer();
}

void PowerTransferCmp::OnCollisionEnded(const CollisionEndedEvent& event)
{
    std::shared_ptr<Entity> other = event.getOtherEntity();
    if (!other || !other->getTags().hasTag("Player"))
        return;
    playerInside = false;
    playerOnAltar.reset();
}

void PowerTransferCmp::StartTransfer()
{
    if (!playerInside)
        return;
    std::shared_ptr<Entity> player = playerOnAltar.lock();
    if (!player)
        return;
    // The tagged entity is a child of the character root, which carries PlayerControlCmp and goes
    // into the event.
    std::shared_ptr<Entity> root = player->getParent();
    if (!root)
        return;
    std::shared_ptr<PlayerControlCmp> controller = root->getComponent<PlayerControlCmp>();
    if (!controller)
    {
        detail::LogWarning("PowerTransferCmp::StartTransfer", "the character \"", root->getName().c_str(),
                           "\" on the altar has no PlayerControlCmp.");
        return;
    }
    // Only the character currently under control can start a transfer.
    if (!controller->isControlActive())
        return;
    if (!isConnectedAltarOccupied())
    {
        Messaging::push_event(Memory::MakeSharedSized<PowerTransferInConnectionEvent>());
        return;
    }
    auto event = Memory::MakeSharedSized<PowerTransferStartedEvent>();
    // If the partner's flag is set but its player is gone, the event is queued with from and to
    // left unset.
    if (std::shared_ptr<Entity> partnerPlayer = getPlayerOnConnectedAltar())
    {
        event->from = root;
        event->to = partnerPlayer->getParent();
    }
    Messaging::push_event(event);
    if (std::shared_ptr<SoundEmitterCmp> emitter = getComponent<SoundEmitterCmp>())
        emitter->Play("change_player", false);
}
