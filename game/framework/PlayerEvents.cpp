/*
 * Registers the character events' types, LifeTransferEvent under PowerTransferEvent, and
 * implements GetActivePlayer as a global query answered at once.
 */
#include "framework/PlayerEvents.h"

#include "core/Messaging.h"

RTTI_DEFINE_TYPE(PlayerAboutToDieEvent, "class PlayerAboutToDieEvent", Messaging::Event);
RTTI_DEFINE_TYPE(PlayerDieEvent, "class PlayerDieEvent", Messaging::Event);
RTTI_DEFINE_TYPE(PowerTransferEvent, "class PowerTransferEvent", Messaging::Event);
RTTI_DEFINE_TYPE(LifeTransferEvent, "class LifeTransferEvent", PowerTransferEvent);
RTTI_DEFINE_TYPE(RestoreCameraEvent, "class RestoreCameraEvent", Messaging::Event);
RTTI_DEFINE_TYPE(RestoreControlEvent, "class RestoreControlEvent", Messaging::Event);
RTTI_DEFINE_TYPE(GetActivePlayerEvent, "class GetActivePlayerEvent", Messaging::Event);
RTTI_DEFINE_TYPE(DamageActivePlayerEvent, "class DamageActivePlayerEvent", Messaging::Event);
RTTI_DEFINE_TYPE(KnockBackPlayerEvent, "class KnockBackPlayerEvent", Messaging::Event);

std::shared_ptr<Entity> GetActivePlayer()
{
    GetActivePlayerEvent query;
    Messaging::trigger_event(query);
    // The query is triggered at once, so the controller in control has answered before this line;
    // the answer is held weakly, so an entity already gone comes back empty.
    return query.getPlayer();
}
