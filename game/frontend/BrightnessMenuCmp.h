#pragma once
// BrightnessMenuCmp: the brightness page of the settings ("Brightness Menu"). The option button
// "Brightness" (options carry the integer "value", 0 to 100) sets the live configuration's `gamma`, which
// becomes the colour-correction gamma of the layers "World" and "Menu" (gamma x 0.01 + 1.95: 1.95 to
// 2.95); every click writes the configuration file. The configured brightness is applied at every scene
// start. While the menu is active the calibration picture (the RenderableCmp of the entity
// "brighness_screen" of its own space) shows, "gamma_tweak_screen_eng" in English and
// "gamma_tweak_screen_esp" otherwise; without that entity nothing is shown. "Back" and "go_back" show
// "Options Menu".
//
// JSON: {"MenuCmp": {"menu_id", "menu_name_text"}}. Logic bucket 1. Main thread only.

#include <memory>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "frontend/MenuCmp.h"

class Entity;
class RenderableCmp;

class BrightnessMenuCmp : public MenuCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    BrightnessMenuCmp() : MenuCmp(Menus) {}
    BrightnessMenuCmp(const BrightnessMenuCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "BrightnessMenuCmp"; }
    // Finds the picture, applies the configured brightness and hides the picture.
    void LogicInit() override;
    void Load(const Json::Value& value) override { LoadBase(value, "BrightnessMenuCmp::Load"); }

    void GoBack() override;
    // The title, then the picture of the language.
    void OnUpdateLanguage(const UpdateLanguageEvent& event) override;
    void OnButtonInteraction(const ButtonInteractionEvent& event) override;
    // Also re-selects "Brightness" from the configuration and shows the picture only while active.
    void SetMenuActive(bool active) override;

    // Selects the "Brightness" option of the configured value (none matching: unchanged).
    void UpdateFromConfig();
    // Writes the configured brightness into the colour correction of "World" and "Menu".
    static void ApplyBrightness();
    // The gamma of the colour correction for a brightness value.
    static float GammaOf(int brightness) { return static_cast<float>(brightness) * 0.01f + 1.95f; }

    std::shared_ptr<Entity> getScreen() const { return mScreen.lock(); }

private:
    std::shared_ptr<RenderableCmp> getScreenRenderable() const;

    std::weak_ptr<Entity> mScreen;
};
