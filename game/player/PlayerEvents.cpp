/*
 * Registers each player event's runtime type with its name string and base class;
 * LifeTransferEvent derives from PowerTransferEvent, the others directly from Messaging::Event.
 */
#include "player/PlayerEvents.h"

RTTI_DEFINE_TYPE(PlayerAboutToDieEvent, "class PlayerAboutToDieEvent", Messaging::Event);
RTTI_DEFINE_TYPE(PlayerDieEvent, "class PlayerDieEvent", Messaging::Event);
RTTI_DEFINE_TYPE(PowerTransferEvent, "class PowerTransferEvent", Messaging::Event);
RTTI_DEFINE_TYPE(LifeTransferEvent, "class LifeTransferEvent", PowerTransferEvent);
RTTI_DEFINE_TYPE(RestoreCameraEvent, "class RestoreCameraEvent", Messaging::Event);
RTTI_DEFINE_TYPE(RestoreControlEvent, "class RestoreControlEvent", Messaging::Event);
