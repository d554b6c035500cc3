/*
 * Decides when the space's tip dealer shows this activator's tip, and when the player has done
 * what the tip asks. A collision on the owner from an entity tagged "Player" shows the_tip once,
 * for some tips only after checking that the touching entity owns a power. While the dealer's
 * current tip equals the_tip, Update watches every frame for the action that completes it, then
 * clears the tip or moves the chain on. The dealer is looked up by name and cached weakly, while
 * the protagonist's body is looked up afresh on each call; missing pieces are reported through
 * mWarnings.
 */
#include "feedback/TipActivatorCmp.h"

#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "physics/CollisionEvents.h"
#include "platform/Input.h"
#include "player/PowerContainerCmp.h"
#include "player/StrongPowerLogicCmp.h"
#include "puzzles/BlockCmp.h"
#include "world/Entity.h"
#include "world/Space.h"

GAME_CLASS_TYPE(TipActivatorCmp, GameLogicCmp);
GAME_CREATOR(TipActivatorCmp);

PROPERTIES_BEGIN(TipActivatorCmp)
GUARDED_PROPERTY("the_tip", the_tip);
PROPERTIES_END

namespace
{
bool Owns(const PowerContainerCmp* powers, PowerContainerCmp::PowerIndex power)
{
    return powers && powers->hasPower(power);
}
} // namespace

void TipActivatorCmp::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->getEventHandler().register_handler(this, &TipActivatorCmp::OnCollisionStartedEvent);
}

void TipActivatorCmp::LogicInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    // Values above TIP_NONE fall to the default branches of both switches, so the activator stays
    // inert; the warning only reports this.
    if (the_tip > TIP_NONE && owner)
        mWarnings.Warn("tip", "TipActivatorCmp::LogicInit", "\"", owner->getName().c_str(),
                       "\": \"the_tip\" ", static_cast<int>(the_tip),
                       " is not a tip (0 to 8); the activator does nothing.");
}

std::shared_ptr<TipDealerCmp> TipActivatorCmp::Dealer()
{
    // A live cached dealer skips the search. When none is found the cache stays empty, so every
    // later call, including each Update, searches the space again.
    if (std::shared_ptr<TipDealerCmp> dealer = mDealer.lock())
        return dealer;
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Space> space = owner ? owner->getSpace() : nullptr;
    std::shared_ptr<Entity> entity = space ? space->getObject("tip_dealer") : nullptr;
    std::shared_ptr<TipDealerCmp> dealer = entity ? entity->getComponent<TipDealerCmp>() : nullptr;
    if (!dealer && owner)
        mWarnings.Warn(
            "dealer", "TipActivatorCmp::Update", "\"", owner->getName().c_str(),
            "\" finds no \"tip_dealer\" with a TipDealerCmp in its space; its tip is never shown.");
    mDealer = dealer;
    return dealer;
}

std::shared_ptr<Entity> TipActivatorCmp::ProtagonistBody()
{
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Space> space = owner ? owner->getSpace() : nullptr;
    std::shared_ptr<Entity> feet = space ? space->getObject("Dirozurad_feet") : nullptr;
    std::shared_ptr<Entity> body = feet ? feet->getChild("body") : nullptr;
    if (!body && owner)
        mWarnings.Warn(
            "body", "TipActivatorCmp::Update", "\"", owner->getName().c_str(),
            "\" finds no \"Dirozurad_feet\" with a \"body\" in its space; its tip is not completed.");
    return body;
}

std::shared_ptr<PowerContainerCmp> TipActivatorCmp::ProtagonistPowers()
{
    std::shared_ptr<Entity> body = ProtagonistBody();
    return body ? body->getComponent<PowerContainerCmp>() : nullptr;
}

bool TipActivatorCmp::ProtagonistLifts()
{
    std::shared_ptr<Entity> body = ProtagonistBody();
    std::shared_ptr<StrongPowerLogicCmp> strong = body ? body->getComponent<StrongPowerLogicCmp>() : nullptr;
    // held_block is weak, so a block that no longer exists reads as not lifted.
    std::shared_ptr<Entity> block = strong ? strong->held_block.lock() : nullptr;
    std::shared_ptr<BlockCmp> blockCmp = block ? block->getComponent<BlockCmp>() : nullptr;
    return blockCmp && blockCmp->isLifted();
}

void TipActivatorCmp::OnCollisionStartedEvent(const CollisionStartedEvent& event)
{
    // Once this activator has shown its tip, later touches do nothing. A touch that showed nothing
    // leaves it armed to check again.
    if (activated)
        return;
    std::shared_ptr<Entity> other = event.getOtherEntity();
    if (!other || !other->getTags().hasTag("Player"))
        return;
    std::shared_ptr<TipDealerCmp> dealer = Dealer();
    if (!dealer)
        return;
    // Here the powers come from the touching entity, whereas Update reads them from the
    // "Dirozurad_feet" body.
    std::shared_ptr<PowerContainerCmp> powers = other->getComponent<PowerContainerCmp>();
    bool shown = false;
    switch (the_tip)
    {
    case TIP_INTERACT:
    case TIP_MINION_GET_POWER:
        shown = true;
        break;
    case TIP_PUSH_HEAVY:
    case TIP_LIFT_LIGHT:
        // Example: with the_tip 2 and a player lacking STRONG, shown and activated both stay
        // false, so touching again after gaining STRONG shows the tip.
        shown = Owns(powers.get(), PowerContainerCmp::STRONG);
        break;
    case TIP_RUN:
        shown = Owns(powers.get(), PowerContainerCmp::RUN);
        break;
    case TIP_ATTRACT:
        shown = Owns(powers.get(), PowerContainerCmp::MIGHT);
        break;
    case TIP_NONE:
        // Clears whatever is showing, on every touch.
        dealer->ShowTip(TIP_NONE);
        return;
    default:
        // 6 and 7 come only as the next tips of a chain; values above 8 are no tips.
        return;
    }
    if (!shown)
        return;
    dealer->ShowTip(the_tip);
    activated = true;
}

void TipActivatorCmp::Update(float)
{
    // TIP_INTERACT is never completed here, so its text stays until another tip is shown or the
    // text is cleared.
    if (the_tip == TIP_INTERACT || the_tip > TIP_NONE)
        return;
    std::shared_ptr<TipDealerCmp> dealer = Dealer();
    if (!dealer)
        return;
    // Only the tip on screen is completed, whichever activator showed it.
    if (dealer->getCurrentTip() != the_tip)
        return;
    switch (the_tip)
    {
    case TIP_PUSH_HEAVY:
    case TIP_MINION_ONE_POWER:
        if (Input::CheckAction("INTERACT"))
            dealer->ClearTip();
        break;
    case TIP_LIFT_LIGHT:
        if (ProtagonistLifts())
            dealer->ClearTip();
        break;
    case TIP_RUN:
    case TIP_ATTRACT:
    {
        const PowerContainerCmp::PowerIndex power =
            the_tip == TIP_RUN ? PowerContainerCmp::RUN : PowerContainerCmp::MIGHT;
        std::shared_ptr<PowerContainerCmp> powers = ProtagonistPowers();
        // Both the slot's state and the action are needed. Example: with the_tip 3, pressing "RUN"
        // clears the tip only while slots[RUN].state is non-zero.
        if (powers && powers->slots[power].state != 0 &&
            Input::CheckAction(the_tip == TIP_RUN ? "RUN" : "MIGHT"))
            dealer->ClearTip();
        break;
    }
    // The chain only advances if activators with the_tip 6 and 7 also exist in the space. Once tip
    // 6 is on screen this activator stops matching, and only an activator whose the_tip equals the
    // current tip completes it.
    case TIP_MINION_GET_POWER:
        if (Input::CheckAction("RUN") || Input::CheckAction("LIFT"))
        {
            dealer->ClearTip();
            dealer->ShowTip(TIP_CHANGE_CONTROL);
        }
        break;
    case TIP_CHANGE_CONTROL:
        if (Input::CheckAction("CHANGE_PLAYER"))
        {
            dealer->ClearTip();
            dealer->ShowTip(TIP_MINION_ONE_POWER);
        }
        break;
    case TIP_NONE:
        // The text is emptied again every frame.
        dealer->ClearTip();
        break;
    default:
        break;
    }
}
