#include "enemies/EnemyEvents.h"

// Registers each event type's runtime name with its parent, so handlers can match through the
// hierarchy.
RTTI_DEFINE_TYPE(MovemenentPatternEvent, "class MovemenentPatternEvent", Messaging::Event);
RTTI_DEFINE_TYPE(OutOfPathEvent, "class OutOfPathEvent", MovemenentPatternEvent);
RTTI_DEFINE_TYPE(BackToNormalBehaviorEvent, "class BackToNormalBehaviorEvent", MovemenentPatternEvent);
