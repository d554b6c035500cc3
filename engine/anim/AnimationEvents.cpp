/*
 * Defines the runtime type records of both animation events, each naming its parent type.
 */
#include "anim/AnimationEvents.h"

RTTI_DEFINE_TYPE(AnimationEvent, "class AnimationEvent", Messaging::Event);
RTTI_DEFINE_TYPE(AnimationEndedEvent, "class AnimationEndedEvent", AnimationEvent);
