/*
 * Registers runtime type info for the three feedback events, each derived from Messaging::Event.
 */
#include "feedback/FeedbackEvents.h"

RTTI_DEFINE_TYPE(CollectibleFeedbackStartEvent, "class CollectibleFeedbackStartEvent", Messaging::Event);
RTTI_DEFINE_TYPE(CollectibleFeedbackEndEvent, "class CollectibleFeedbackEndEvent", Messaging::Event);
RTTI_DEFINE_TYPE(FirstFeedbackDoneEvent, "class FirstFeedbackDoneEvent", Messaging::Event);
