/*
 * Registers the two puzzle events with the runtime type system as kinds of Messaging::Event.
 */
#include "framework/PuzzleEvents.h"

RTTI_DEFINE_TYPE(ReactiveButtonStateChangeEvent, "class ReactiveButtonStateChangeEvent", Messaging::Event);
RTTI_DEFINE_TYPE(CollectibleFeedbackEvent, "class CollectibleFeedbackEvent", Messaging::Event);
