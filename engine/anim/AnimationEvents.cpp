#include "anim/AnimationEvents.h"

#include "anim/AnimationCmp.h"

RTTI_DEFINE_TYPE(AnimationEvent, "struct AnimationEvent", Messaging::Event);
RTTI_DEFINE_TYPE(AnimationChangededEvent, "struct AnimationChangededEvent", AnimationEvent);
RTTI_DEFINE_TYPE(AnimationEndedEvent, "struct AnimationEndedEvent", AnimationEvent);
RTTI_DEFINE_TYPE(AnimationRestartedEvent, "struct AnimationRestartedEvent", AnimationEvent);
