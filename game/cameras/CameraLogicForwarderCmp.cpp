/*
 * Turns level events into camera scripts. The property table registers the four instruction lists,
 * each element checked as it loads, and the four once-only flags. InternalInit subscribes to the
 * owner's collision and button events and to the global checkpoint events. Each event maps to a
 * Case and passes through Fire, which consults that case's once-only flag and the `used` array,
 * marks the case used and sends a CameraScriptEvent pointing at the case's list. `used` is the
 * only state shared with checkpoints: OnCheckpointTaken writes its true entries under USED_KEYS,
 * and OnCheckpointLoad reads them back in the same order.
 */
#include "cameras/CameraLogicForwarderCmp.h"

#include "core/Console.h"
#include "core/Messaging.h"
#include "framework/CheckpointLoadPlace.h"
#include "framework/CheckpointRecords.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "framework/PuzzleEvents.h"
#include "physics/CollisionEvents.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(CameraLogicForwarderCmp, Component);
GAME_CREATOR(CameraLogicForwarderCmp);

// Each list's instructions are checked as their elements load (CheckInstruction).
#define SCRIPT_PROPERTY(Name, Member)                                                                        \
    ::GuardedProperty::Register<PropertyOwner>(                                                              \
        Name, &PropertyOwner::Member,                                                                        \
        [](PropertyOwner& owner, unsigned at)                                                                \
        { CheckInstruction(owner.Member, at, "CameraLogicForwarderCmp::LoadProperties"); })

// The check for each list gets the owner and the index of the element just loaded, and
// CheckInstruction runs it against that same member list, so a Loop's "goto" is measured against
// the list it sits in.
PROPERTIES_BEGIN(CameraLogicForwarderCmp)
SCRIPT_PROPERTY("variadic_instructions_on_enter", variadic_instructions_on_enter);
SCRIPT_PROPERTY("variadic_instructions_on_exit", variadic_instructions_on_exit);
SCRIPT_PROPERTY("variadic_instructions_on_button_on", variadic_instructions_on_button_on);
SCRIPT_PROPERTY("variadic_instructions_on_button_off", variadic_instructions_on_button_off);
GUARDED_PROPERTY("enter_works_only_once", enter_works_only_once);
GUARDED_PROPERTY("exit_works_only_once", exit_works_only_once);
GUARDED_PROPERTY("button_on_works_only_once", button_on_works_only_once);
GUARDED_PROPERTY("button_off_works_only_once", button_off_works_only_once);
PROPERTIES_END

namespace
{
// The category must be the same in OnCheckpointTaken and OnCheckpointLoad, or a record saved under
// one is never found by the other.
constexpr const char* CHECKPOINT_CATEGORY = "camera_block_data";
// The order is the Case order (Enter 0 … ButtonOff 3), so USED_KEYS[i] names used[i].
const char* const USED_KEYS[4] = {"used_enter", "used_exit", "used_button_on", "used_button_off"};

bool IsPlayer(const std::shared_ptr<Entity>& entity)
{
    // A null entity counts as not the player, so a contact whose other entity is gone fires
    // nothing.
    return entity && entity->getTags().hasTag("Player");
}
} // namespace

// Without an owner no handler is registered and the component never fires. Collision and button
// handlers go on the owner's own handler, while the checkpoint handlers are global.
void CameraLogicForwarderCmp::InternalInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    Messaging::EventHandler& handler = owner->getEventHandler();
    handler.register_handler(this, &CameraLogicForwarderCmp::OnCollisionStarted);
    handler.register_handler(this, &CameraLogicForwarderCmp::OnCollisionEnded);
    handler.register_handler(this, &CameraLogicForwarderCmp::OnReactiveButtonStateChange);
    handler.register_global_handler(this, &CameraLogicForwarderCmp::OnCheckpointTaken);
    handler.register_global_handler(this, &CameraLogicForwarderCmp::OnCheckpointLoad);
}

InstructionList& CameraLogicForwarderCmp::getInstructions(Case which)
{
    // ButtonOff, and any value outside the four cases, falls through to the button-off list.
    switch (which)
    {
    case Enter:
        return variadic_instructions_on_enter;
    case Exit:
        return variadic_instructions_on_exit;
    case ButtonOn:
        return variadic_instructions_on_button_on;
    case ButtonOff:
        break;
    }
    return variadic_instructions_on_button_off;
}

void CameraLogicForwarderCmp::Fire(Case which)
{
    // Indexed by Case, in the same order as the lists and `used`.
    const bool onlyOnce[4] = {enter_works_only_once, exit_works_only_once, button_on_works_only_once,
                              button_off_works_only_once};
    if (onlyOnce[which] && used[which])
        return;
    // Set before the emptiness test, so a case whose list is empty is still used up; a case that
    // is not once-only is marked too, so a checkpoint records it.
    used[which] = true;
    InstructionList& list = getInstructions(which);
    // The event carries a pointer to a member list, which lives as long as this component.
    if (!list.empty())
        Messaging::trigger_event(CameraScriptEvent(&list));
}

void CameraLogicForwarderCmp::OnCollisionStarted(const CollisionStartedEvent& event)
{
    // Any other entity returns before Fire, so it neither sends a script nor uses up the case.
    if (IsPlayer(event.getOtherEntity()))
        Fire(Enter);
}

void CameraLogicForwarderCmp::OnCollisionEnded(const CollisionEndedEvent& event)
{
    if (IsPlayer(event.getOtherEntity()))
        Fire(Exit);
}

void CameraLogicForwarderCmp::OnReactiveButtonStateChange(const ReactiveButtonStateChangeEvent& event)
{
    // A true state is ButtonOn, false is ButtonOff.
    Fire(event.getState() ? ButtonOn : ButtonOff);
}

void CameraLogicForwarderCmp::OnCheckpointTaken(CheckpointTakenEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    // Only true flags are written. Before the first use the record stays empty and nothing is
    // stored, so a checkpoint taken then holds no record for this entity.
    Json::Value record(Json::objectValue);
    for (int i = 0; i < 4; ++i)
        if (used[i])
            record[USED_KEYS[i]] = true;
    if (!record.empty())
        event.setEntityData(CHECKPOINT_CATEGORY, *owner, std::move(record));
}

void CameraLogicForwarderCmp::OnCheckpointLoad(const CheckpointLoadEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    const CheckpointLoadPlace loading(*owner);
    const Json::Value& record = CheckpointRecords::getEntityData(event.data, CHECKPOINT_CATEGORY, *owner);
    // With no record, `used` keeps its current values.
    if (!record.isObject())
        return;
    for (int i = 0; i < 4; ++i)
        JsonMembers::Read(record, USED_KEYS[i], used[i], "CameraLogicForwarderCmp::OnCheckpointLoad");
}
