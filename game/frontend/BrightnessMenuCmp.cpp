/*
 * Drives the brightness settings page. A click on "Brightness" writes its value into the live
 * graphics configuration, turns it into a gamma for the "World" and "Menu" layers and saves the
 * configuration. The calibration picture is found once in LogicInit and held weakly, so every
 * later use checks it again. Its model follows the language, and its visibility follows whether
 * the menu is active.
 */
#include "frontend/BrightnessMenuCmp.h"

#include "core/ISingleton.h"
#include "framework/GameRegistration.h"
#include "frontend/MenuMultiOptionButtonCmp.h"
#include "frontend/SettingsConfig.h"
#include "gfx/GraphicConfiguration.h"
#include "gfx/Graphics.h"
#include "gfx/Layer.h"
#include "gfx/RenderableCmp.h"
#include "world/Entity.h"
#include "world/Space.h"

GAME_CLASS_TYPE(BrightnessMenuCmp, MenuCmp);
GAME_CREATOR(BrightnessMenuCmp);

void BrightnessMenuCmp::LogicInit()
{
    MenuCmp::LogicInit();
    std::shared_ptr<Entity> owner = getOwner();
    // Without an owner or a space the picture handle stays empty, and every later picture step is
    // skipped.
    std::shared_ptr<Space> space = owner ? owner->getSpace() : nullptr;
    mScreen = space ? space->getObject("brighness_screen") : nullptr;
    ApplyBrightness();
    if (std::shared_ptr<RenderableCmp> screen = getScreenRenderable())
        screen->setVisible(false);
}

void BrightnessMenuCmp::GoBack()
{
    ShowMenu("Options Menu");
}

void BrightnessMenuCmp::OnUpdateLanguage(const UpdateLanguageEvent& event)
{
    MenuCmp::OnUpdateLanguage(event);
    std::shared_ptr<RenderableCmp> screen = getScreenRenderable();
    const char* model = event.isEnglish() ? "gamma_tweak_screen_eng" : "gamma_tweak_screen_esp";
    // The same model again would only leave and rejoin its renderer.
    if (screen && screen->getModelName() != model)
        screen->setModel(model);
}

void BrightnessMenuCmp::OnButtonInteraction(const ButtonInteractionEvent& event)
{
    if (event.isButton("Brightness"))
    {
        const Json::Value* option = SettingsConfig::ClickedOption(event);
        Gfx::GraphicConfiguration* live = SettingsConfig::Live();
        if (option && live)
        {
            // A missing "value" keeps the current gamma. For example, value 40 gives gamma 40 and
            // a layer gamma of 40 x 0.01 + 1.95 = 2.35.
            live->gamma = SettingsConfig::OptionInt(*option, "value", live->gamma);
            ApplyBrightness();
        }
    }
    else if (event.isButton("Back"))
        GoBack();
    // The save runs after every interaction, including "Back" and buttons this menu does not
    // handle.
    SettingsConfig::SaveLive();
}

void BrightnessMenuCmp::SetMenuActive(bool active)
{
    MenuCmp::SetMenuActive(active);
    UpdateFromConfig();
    if (std::shared_ptr<RenderableCmp> screen = getScreenRenderable())
        screen->setVisible(active);
}

void BrightnessMenuCmp::UpdateFromConfig()
{
    const Gfx::GraphicConfiguration* live = SettingsConfig::Live();
    std::shared_ptr<MenuMultiOptionButtonCmp> button = getMultiOptionButton("Brightness");
    if (live && button)
        button->SelectOptionByValue("value", live->gamma);
}

void BrightnessMenuCmp::ApplyBrightness()
{
    const Gfx::GraphicConfiguration* live = SettingsConfig::Live();
    if (!live)
        return;
    const float gamma = GammaOf(live->gamma);
    Gfx::Graphics& graphics = ISingleton<Gfx::Graphics>::getInstance();
    // A layer that does not exist is skipped, so this can run before both layers are present.
    for (const char* name : {"World", "Menu"})
        if (graphics.CheckLayerExistance(name))
            if (std::shared_ptr<Gfx::Layer> layer = graphics.getLayer(name))
                layer->getColorCorrection().gamma = gamma;
}

std::shared_ptr<RenderableCmp> BrightnessMenuCmp::getScreenRenderable() const
{
    std::shared_ptr<Entity> screen = mScreen.lock();
    return screen ? screen->getComponent<RenderableCmp>() : nullptr;
}
