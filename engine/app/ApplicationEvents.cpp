/*
 * Registers both application life events with the type system under Messaging::Event.
 */
#include "app/ApplicationEvents.h"

RTTI_DEFINE_TYPE(ApplicationInitializedEvent, "class ApplicationInitializedEvent", Messaging::Event);
RTTI_DEFINE_TYPE(ApplicationShutdownEvent, "class ApplicationShutdownEvent", Messaging::Event);
