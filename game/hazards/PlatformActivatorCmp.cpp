/*
 * Turns foot contacts on a pad into start and stop signals for the moving platform on its parent
 * entity. InternalInit registers the collision handlers. LogicInit stores the parent's platform in
 * a weak pointer, or turns the pad's collider off when it is not activatable. Signal filters each
 * contact and calls the platform's activation method directly.
 */
#include "hazards/PlatformActivatorCmp.h"

#include "core/Console.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/PuzzleEvents.h"
#include "hazards/MovingPlatformCmp.h"
#include "physics/CollisionCmp.h"
#include "physics/CollisionEvents.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(PlatformActivatorCmp, GameLogicCmp);
GAME_CREATOR(PlatformActivatorCmp);

PROPERTIES_BEGIN(PlatformActivatorCmp)
GUARDED_PROPERTY("is_actibable", is_actibable);
PROPERTIES_END

void PlatformActivatorCmp::InternalInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    Messaging::EventHandler& handler = owner->getEventHandler();
    handler.register_handler(this, &PlatformActivatorCmp::OnCollisionStarted);
    handler.register_handler(this, &PlatformActivatorCmp::OnCollisionEnded);
}

void PlatformActivatorCmp::LogicInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    // An inactive pad returns before looking up the platform, so mPlatform stays empty and Signal
    // does nothing even if a contact event still arrives.
    if (!is_actibable)
    {
        if (std::shared_ptr<CollisionCmp> collider = owner->getComponent<CollisionCmp>())
            collider->setActive(false);
        return;
    }
    std::shared_ptr<Entity> parent = owner->getParent();
    std::shared_ptr<MovingPlatformCmp> platform =
        parent ? parent->getComponent<MovingPlatformCmp>() : nullptr;
    if (!platform)
        detail::LogWarning("PlatformActivatorCmp::LogicInit", "the pad \"", owner->getName().c_str(),
                           parent ? "\" stands on no MovingPlatformCmp" : "\" has no parent platform",
                           "; it is ignored.");
    // This is stored even when null, in which case Signal's lock fails and the pad does nothing.
    // Being a weak pointer, it does not keep the platform alive; once the platform is destroyed,
    // signals are dropped.
    mPlatform = platform;
}

void PlatformActivatorCmp::OnCollisionStarted(const CollisionStartedEvent& event)
{
    Signal(event.getOtherEntity(), true);
}

void PlatformActivatorCmp::OnCollisionEnded(const CollisionEndedEvent& event)
{
    Signal(event.getOtherEntity(), false);
}

void PlatformActivatorCmp::Signal(const std::shared_ptr<Entity>& other, bool state)
{
    if (!is_actibable || !other || !other->getTags().hasTag("Feet"))
        return;
    if (std::shared_ptr<MovingPlatformCmp> platform = mPlatform.lock())
        platform->OnReactiveButtonStateChange(ReactiveButtonStateChangeEvent(getOwner(), state));
}
