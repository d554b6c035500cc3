#include "enemies/EnemyEvents.h"

#include "core/Messaging.h"

RTTI_DEFINE_TYPE(GetActivePlayerEvent, "class GetActivePlayerEvent", Messaging::Event);
RTTI_DEFINE_TYPE(DamageActivePlayerEvent, "class DamageActivePlayerEvent", Messaging::Event);
RTTI_DEFINE_TYPE(KnockBackPlayerEvent, "class KnockBackPlayerEvent", Messaging::Event);
RTTI_DEFINE_TYPE(MovemenentPatternEvent, "class MovemenentPatternEvent", Messaging::Event);
RTTI_DEFINE_TYPE(OutOfPathEvent, "class OutOfPathEvent", MovemenentPatternEvent);
RTTI_DEFINE_TYPE(BackToNormalBehaviorEvent, "class BackToNormalBehaviorEvent", MovemenentPatternEvent);

std::shared_ptr<Entity> GetActivePlayer()
{
    GetActivePlayerEvent query;
    Messaging::trigger_event(query);
    return query.getPlayer();
}
