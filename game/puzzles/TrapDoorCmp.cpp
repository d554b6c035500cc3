/*
 * Maps the activation signal onto the owner's collider and renderable: true disables collision and
 * hides the model, false restores both, and a missing component is skipped.
 */
#include "puzzles/TrapDoorCmp.h"

#include "framework/GameRegistration.h"
#include "framework/PuzzleEvents.h"
#include "gfx/RenderableCmp.h"
#include "physics/CollisionCmp.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(TrapDoorCmp, InteractiveObjectCmp);
GAME_CREATOR(TrapDoorCmp);

void TrapDoorCmp::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->getEventHandler().register_handler(this, &TrapDoorCmp::OnSignal);
}

void TrapDoorCmp::OnSignal(const ReactiveButtonStateChangeEvent& event)
{
    const bool present = !event.getState();
    if (std::shared_ptr<CollisionCmp> collider = getComponent<CollisionCmp>())
        collider->setActive(present);
    if (std::shared_ptr<RenderableCmp> renderable = getComponent<RenderableCmp>())
        renderable->setVisible(present);
}
