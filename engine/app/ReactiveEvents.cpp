/*
 * Registers the reactive base event under Messaging::Event and the four mouse events under the
 * base, one record per class.
 */
#include "app/ReactiveEvents.h"

RTTI_DEFINE_TYPE(ReactiveEvent, "struct ReactiveEvent", Messaging::Event);
RTTI_DEFINE_TYPE(MouseEnterEvent, "struct MouseEnterEvent", ReactiveEvent);
RTTI_DEFINE_TYPE(MouseExitEvent, "struct MouseExitEvent", ReactiveEvent);
RTTI_DEFINE_TYPE(MouseSelectionEvent, "struct MouseSelectionEvent", ReactiveEvent);
RTTI_DEFINE_TYPE(MouseSelectionOverEvent, "struct MouseSelectionOverEvent", ReactiveEvent);
