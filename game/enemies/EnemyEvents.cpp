#include "enemies/EnemyEvents.h"

RTTI_DEFINE_TYPE(GetActivePlayerEvent, "class GetActivePlayerEvent", Messaging::Event);
RTTI_DEFINE_TYPE(DamageActivePlayerEvent, "class DamageActivePlayerEvent", Messaging::Event);
RTTI_DEFINE_TYPE(KnockBackPlayerEvent, "class KnockBackPlayerEvent", Messaging::Event);
