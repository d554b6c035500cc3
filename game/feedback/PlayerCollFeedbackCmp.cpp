/*
 * Shows the player's collectible count on a row of slots under the owner, driven only by global
 * events registered in InternalInit. A pick-up lights the first count slots and unblocks a
 * HIDE_TIME cooldown that Update runs each frame, hiding every slot when it reports done. A room's
 * start and end events light and hide slots without touching the cooldown, and a hand-over darkens
 * one slot. LogicInit must have built the slots from the owner before the first event matters.
 */
#include "feedback/PlayerCollFeedbackCmp.h"

#include "feedback/FeedbackEvents.h"
#include "framework/GameRegistration.h"
#include "framework/PuzzleEvents.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(PlayerCollFeedbackCmp, GameLogicCmp);
GAME_CREATOR(PlayerCollFeedbackCmp);

void PlayerCollFeedbackCmp::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
    {
        Messaging::EventHandler& handler = owner->getEventHandler();
        handler.register_global_handler(this, &PlayerCollFeedbackCmp::OnFeedbackStart);
        handler.register_global_handler(this, &PlayerCollFeedbackCmp::OnFeedbackEnd);
        handler.register_global_handler(this, &PlayerCollFeedbackCmp::OnCollectibleFeedback);
    }
}

void PlayerCollFeedbackCmp::LogicInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
        feedback_slots.Init(*owner);
    // Starting blocked is the idle state, the same one Update restores after a hide; only a
    // pick-up clears blocked.
    hide_cooldown.time = HIDE_TIME;
    hide_cooldown.blocked = true;
}

void PlayerCollFeedbackCmp::Update(float dt)
{
    // The expiry hides every slot, including those a room's start event lit, and re-blocking holds
    // the idle state until the next pick-up clears blocked.
    if (!hide_cooldown.Update(dt))
        return;
    hide_cooldown.blocked = true;
    feedback_slots.HideAll();
}

void PlayerCollFeedbackCmp::OnFeedbackStart(const CollectibleFeedbackStartEvent& event)
{
    feedback_slots.ShowFirst(event.count);
}

void PlayerCollFeedbackCmp::OnFeedbackEnd(const CollectibleFeedbackEndEvent&)
{
    feedback_slots.HideAll();
}

void PlayerCollFeedbackCmp::OnCollectibleFeedback(const CollectibleFeedbackEvent& event)
{
    if (event.collected)
    {
        hide_cooldown.Reset();
        hide_cooldown.blocked = false;
        feedback_slots.ShowFirst(event.count);
        return;
    }
    // A hand-over darkens the slot of the last collectible held before it; with none held there is none.
    if (event.count > 0)
        feedback_slots.Hide(event.count - 1);
}
