/*
 * Registers the runtime type records of the three simulation-region events, each derived from
 * Messaging::Event.
 */
#include "physics/SimulationRegionEvents.h"

RTTI_DEFINE_TYPE(SimRegionActivationEvent, "struct SimRegionActivationEvent", Messaging::Event);
RTTI_DEFINE_TYPE(SimRegionDeactivationEvent, "struct SimRegionDeactivationEvent", Messaging::Event);
RTTI_DEFINE_TYPE(RoomDataRequestEvent, "struct RoomDataRequestEvent", Messaging::Event);
