/*
 * Runs the credits screen. Activating the menu shows the "Credits_" picture of the owner's space
 * and deactivating hides it, with the picture looked up by name on each call. "Back" returns to
 * the main menu.
 */
#include "frontend/CreditsMenuCmp.h"

#include "framework/GameRegistration.h"
#include "gfx/RenderableCmp.h"
#include "world/Entity.h"
#include "world/Space.h"

GAME_CLASS_TYPE(CreditsMenuCmp, MenuCmp);
GAME_CREATOR(CreditsMenuCmp);

void CreditsMenuCmp::GoBack()
{
    ShowMenu("Main Menu");
}

void CreditsMenuCmp::OnButtonInteraction(const ButtonInteractionEvent& event)
{
    if (event.isButton("Back"))
        GoBack();
}

void CreditsMenuCmp::SetMenuActive(bool active)
{
    MenuCmp::SetMenuActive(active);
    // The base activation runs first, and a missing picture skips only the visibility change.
    if (std::shared_ptr<RenderableCmp> picture = getCreditsRenderable())
        picture->setVisible(active);
}

std::shared_ptr<RenderableCmp> CreditsMenuCmp::getCreditsRenderable() const
{
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Space> space = owner ? owner->getSpace() : nullptr;
    std::shared_ptr<Entity> picture = space ? space->getObject("Credits_") : nullptr;
    return picture ? picture->getComponent<RenderableCmp>() : nullptr;
}
