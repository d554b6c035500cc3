/*
 * Defines the runtime type record of ResourceReloadEvent as a Messaging::Event.
 */
#include "world/ResourceReloadEvent.h"

RTTI_DEFINE_TYPE(ResourceReloadEvent, "class ResourceReloadEvent", Messaging::Event);
