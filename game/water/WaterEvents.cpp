/*
 * Registers both water events' runtime type names, each under Messaging::Event.
 */
#include "water/WaterEvents.h"

#include "core/RTTI.h"

RTTI_DEFINE_TYPE(WaterMoveStartedEvent, "class WaterMoveStartedEvent", Messaging::Event);
RTTI_DEFINE_TYPE(WaterMoveFinishedEvent, "class WaterMoveFinishedEvent", Messaging::Event);
