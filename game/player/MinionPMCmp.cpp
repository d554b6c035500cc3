/*
 * Enforces the minion's power limit and keeps its feedback up to date. Load reads max_num_powers,
 * InternalInit subscribes to PowerTransferStartedEvent, and LogicInit spawns the fireflies
 * archetype at the owner and sends the first MinionFeedbackInit. Update moves the fireflies to the
 * owner's world position every frame. TakePower counts each granted power against the limit and
 * reports what is left with MinionTakePower. The start of a transfer resets the count and sends
 * the feedback init again.
 */
#include "player/MinionPMCmp.h"

#include "core/Console.h"
#include "core/Messaging.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "player/PowerContainerCmp.h"
#include "player/PowerTransferEvents.h"
#include "world/Entity.h"
#include "world/Space.h"

GAME_CLASS_TYPE(MinionPMCmp, GameLogicCmp);
GAME_CREATOR(MinionPMCmp);

PROPERTIES_BEGIN(MinionPMCmp)
GUARDED_PROPERTY("max_num_powers", max_num_powers);
PROPERTIES_END

namespace
{
constexpr const char* FIREFLIES_ARCHETYPE = "Minion_Fireflyes.arche";

// Counts the slots whose state is 2; slot states {2, 0, 2} give 2. This is the available count
// that MinionFeedbackInit reports.
int AvailableSlots(const PowerContainerCmp& container)
{
    int count = 0;
    for (const PowerContainerCmp::PowerSlot& slot : container.slots)
        if (slot.state == 2)
            ++count;
    return count;
}
} // namespace

void MinionPMCmp::Load(const Json::Value& value)
{
    const char* place = "MinionPMCmp::Load";
    if (!JsonMembers::IsDocument(value, place))
        return;
    // The base component's settings come from the nested "GameLogicCmp" object, not from the top
    // level of the document.
    Component::Load(value["GameLogicCmp"]);
    JsonMembers::Read(value, "max_num_powers", max_num_powers, place);
}

void MinionPMCmp::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->getEventHandler().register_global_handler(this, &MinionPMCmp::OnPowerTransferStarted);
}

void MinionPMCmp::LogicInit()
{
    // The count is reset here so that running LogicInit again starts a fresh limit.
    powersTaken = 0;
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    if (std::shared_ptr<Space> space = owner->getSpace())
        fireflies =
            space->InstantiateArchetype(FIREFLIES_ARCHETYPE, owner->getWorldTransform().getTranlation());
    if (!getComponent<PowerContainerCmp>())
        detail::LogWarning("MinionPMCmp::LogicInit", "the minion \"", owner->getName().c_str(),
                           "\" has no PowerContainerCmp; its power feedback gets nothing.");
    SendFeedbackInit();
}

void MinionPMCmp::Update(float)
{
    std::shared_ptr<Entity> instance = fireflies.lock();
    std::shared_ptr<Entity> owner = getOwner();
    if (instance && owner)
        instance->getTransform().getTranlation() = owner->getWorldTransform().getTranlation();
}

void MinionPMCmp::SendFeedbackInit() const
{
    if (std::shared_ptr<PowerContainerCmp> container = getComponent<PowerContainerCmp>())
        Messaging::trigger_event(MinionFeedbackInit(max_num_powers, AvailableSlots(*container)));
}

void MinionPMCmp::OnPowerTransferStarted(const PowerTransferStartedEvent&)
{
    powersTaken = 0;
    SendFeedbackInit();
}

bool MinionPMCmp::TakePower()
{
    // A negative limit means no limit: the power is always granted, nothing is counted and no
    // MinionTakePower is sent. With a limit of 3, the first three calls send remaining counts of
    // 2, 1 and 0, and the fourth call returns false.
    if (max_num_powers < 0)
        return true;
    if (powersTaken >= max_num_powers)
        return false;
    ++powersTaken;
    Messaging::trigger_event(MinionTakePower(max_num_powers - powersTaken));
    return true;
}
