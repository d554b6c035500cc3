/*
 * Mirrors the minion's powers on the slot row: InternalInit subscribes to the two global events,
 * LogicInit builds the row from the owner's children, and the two handlers hide or show slots by
 * index.
 */
#include "feedback/MinionPowerFeedbackCmp.h"

#include "framework/GameRegistration.h"
#include "player/PowerTransferEvents.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(MinionPowerFeedbackCmp, GameLogicCmp);
GAME_CREATOR(MinionPowerFeedbackCmp);

void MinionPowerFeedbackCmp::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
    {
        Messaging::EventHandler& handler = owner->getEventHandler();
        handler.register_global_handler(this, &MinionPowerFeedbackCmp::OnMinionFeedbackInit);
        handler.register_global_handler(this, &MinionPowerFeedbackCmp::OnMinionTakePower);
    }
}

void MinionPowerFeedbackCmp::LogicInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
        power_slots.Init(*owner);
}

void MinionPowerFeedbackCmp::OnMinionFeedbackInit(const MinionFeedbackInit& event)
{
    // The powers already held darken the first slots; the powers still to take light the next ones.
    for (int i = 0; i < event.max_powers; ++i)
    {
        // Example: powers_held 1, max_powers 3 hides slot 0, shows slots 1 and 2, and HideFrom(3)
        // hides slot 3 onward.
        if (i < event.powers_held)
            power_slots.Hide(i);
        else
            power_slots.Show(i);
    }
    power_slots.HideFrom(event.max_powers);
}

void MinionPowerFeedbackCmp::OnMinionTakePower(const MinionTakePower& event)
{
    // The event's remaining count is used directly as the slot index.
    power_slots.Hide(event.remaining);
}
