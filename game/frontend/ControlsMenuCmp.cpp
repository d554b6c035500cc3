/*
 * Runs the controls screen. At each update it picks the picture model from the stored language
 * flag and from whether input comes from a controller. Activating the menu shows its picture and
 * deactivating hides it. The "controls" entity is looked up by name on every call and never
 * cached. "Back" returns to the main or pause menu according to mbFromMainMenu.
 */
#include "frontend/ControlsMenuCmp.h"

#include "framework/GameRegistration.h"
#include "gfx/RenderableCmp.h"
#include "platform/Input.h"
#include "world/Entity.h"
#include "world/Space.h"

GAME_CLASS_TYPE(ControlsMenuCmp, MenuCmp);
GAME_CREATOR(ControlsMenuCmp);

const char* ControlsMenuCmp::PictureModel(bool english, bool controller)
{
    if (english)
        return controller ? "controls_controller" : "controls_keyboard_eng";
    return controller ? "controles_mando" : "controls_keyboard_esp";
}

void ControlsMenuCmp::Update(float dt)
{
    MenuCmp::Update(dt);
    std::shared_ptr<RenderableCmp> picture = getControlsRenderable();
    if (!picture)
        return;
    // Without an Input instance the keyboard picture is chosen.
    const bool controller = Input::hasInstance() && Input::getInstance().isController();
    const char* model = PictureModel(mbIsEnglish, controller);
    // The same model again would only leave and rejoin its renderer.
    if (picture->getModelName() != model)
        picture->setModel(model);
}

void ControlsMenuCmp::GoBack()
{
    ShowMenu(mbFromMainMenu ? "Main Menu" : "Pause Menu");
}

void ControlsMenuCmp::OnUpdateLanguage(const UpdateLanguageEvent& event)
{
    MenuCmp::OnUpdateLanguage(event);
    mbIsEnglish = event.isEnglish();
}

void ControlsMenuCmp::OnButtonInteraction(const ButtonInteractionEvent& event)
{
    if (event.isButton("Back"))
        GoBack();
}

void ControlsMenuCmp::SetMenuActive(bool active)
{
    MenuCmp::SetMenuActive(active);
    if (std::shared_ptr<RenderableCmp> picture = getControlsRenderable())
        picture->setVisible(active);
}

std::shared_ptr<RenderableCmp> ControlsMenuCmp::getControlsRenderable() const
{
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Space> space = owner ? owner->getSpace() : nullptr;
    // Each step returns empty when the one before it found nothing.
    std::shared_ptr<Entity> picture = space ? space->getObject("controls") : nullptr;
    return picture ? picture->getComponent<RenderableCmp>() : nullptr;
}
