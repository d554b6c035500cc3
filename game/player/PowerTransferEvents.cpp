/*
 * Registers the RTTI types of the power-transfer events. Three derive from PowerTransferEvent,
 * while MinionFeedbackInit and MinionTakePower derive directly from Messaging::Event.
 */
#include "player/PowerTransferEvents.h"

RTTI_DEFINE_TYPE(PowerTransferStartedEvent, "class PowerTransferStartedEvent", PowerTransferEvent);
RTTI_DEFINE_TYPE(PowerTransferInConnectionEvent, "class PowerTransferInConnectionEvent", PowerTransferEvent);
RTTI_DEFINE_TYPE(ConnectionEndedEvent, "class ConnectionEndedEvent", PowerTransferEvent);
RTTI_DEFINE_TYPE(MinionFeedbackInit, "class MinionFeedbackInit", Messaging::Event);
RTTI_DEFINE_TYPE(MinionTakePower, "struct MinionTakePower", Messaging::Event);
