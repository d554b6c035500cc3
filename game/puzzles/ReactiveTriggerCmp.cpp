/*
 * Runs the trigger along three paths that share the activated flag. A Player contact calls Fire,
 * which sends true to every target that resolves. Update runs the reactivation countdown that a
 * reactivable trigger's Fire unblocks, and clears activated once the countdown reports done. The
 * two global checkpoint handlers record a plain trigger's firing and replay it on load. The
 * activated flag is what stops a second firing.
 */
#include "puzzles/ReactiveTriggerCmp.h"

#include "core/Messaging.h"
#include "framework/CheckpointLoadPlace.h"
#include "framework/CheckpointRecords.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "framework/PuzzleEvents.h"
#include "physics/CollisionEvents.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(ReactiveTriggerCmp, InteractiveObjectCmp);
GAME_CREATOR(ReactiveTriggerCmp);

PROPERTIES_BEGIN(ReactiveTriggerCmp)
GUARDED_PROPERTY("reactivable", reactivable);
GUARDED_PROPERTY("reactivation_time", reactivation_time);
GUARDED_PROPERTY("activable_objects", activable_objects);
PROPERTIES_END

namespace
{
constexpr const char* CHECKPOINT_CATEGORY = "triggers";
}

void ReactiveTriggerCmp::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
    {
        Messaging::EventHandler& handler = owner->getEventHandler();
        handler.register_handler(this, &ReactiveTriggerCmp::OnCollisionStarted);
        handler.register_global_handler(this, &ReactiveTriggerCmp::OnCheckpointTaken);
        handler.register_global_handler(this, &ReactiveTriggerCmp::OnCheckpointLoad);
    }
    // Blocked from the start, so Update does nothing until a reactivable trigger's first Fire arms
    // the countdown.
    reactivation_time.blocked = true;
}

void ReactiveTriggerCmp::Fire()
{
    ReactiveButtonStateChangeEvent event(getOwner(), true);
    for (std::size_t i = 0; i < activable_objects.size(); ++i)
        if (std::shared_ptr<Entity> target = activable_objects[i].getEntity())
            target->HandleEvent(event);
    // Without reactivable the countdown stays blocked, so Update never clears activated and the
    // trigger fires once.
    if (reactivable)
    {
        reactivation_time.Reset();
        reactivation_time.blocked = false;
    }
}

void ReactiveTriggerCmp::OnCollisionStarted(const CollisionStartedEvent& event)
{
    std::shared_ptr<Entity> other = event.getOtherEntity();
    if (!other || !other->getTags().hasTag("Player") || activated)
        return;
    Fire();
    activated = true;
}

void ReactiveTriggerCmp::Update(float dt)
{
    if (reactivation_time.blocked)
        return;
    // Fire reset the countdown, so activated clears, and the next Player entry can fire, no sooner
    // than reactivation_time after the last firing.
    if (!reactivation_time.Update(dt))
        return;
    activated = false;
}

void ReactiveTriggerCmp::OnCheckpointTaken(CheckpointTakenEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    // Reactivable triggers write nothing, and OnCheckpointLoad skips them as well, so their
    // countdown never passes through a checkpoint.
    if (!owner || !activated || reactivable)
        return;
    Json::Value record(Json::objectValue);
    record["activated"] = true;
    event.setEntityData(CHECKPOINT_CATEGORY, *owner, std::move(record));
}

void ReactiveTriggerCmp::OnCheckpointLoad(const CheckpointLoadEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner || reactivable)
        return;
    const CheckpointLoadPlace loading(*owner);
    const Json::Value& record = CheckpointRecords::getEntityData(event.data, CHECKPOINT_CATEGORY, *owner);
    // When there is no object record, activated keeps its current value rather than being cleared.
    if (!record.isObject())
        return;
    JsonMembers::Read(record, "activated", activated, "ReactiveTriggerCmp::OnCheckpointLoad");
    // A restored firing sends true to the targets again during the load; since the trigger is
    // plain, it arms no countdown.
    if (activated)
        Fire();
}
