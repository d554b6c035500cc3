#pragma once
// ControlsMenuCmp: the controls screen ("Controls Menu"). While active it shows the picture of the entity
// "controls" of its own space, whose model follows the language and the input device at every update:
// English: "controls_controller" or "controls_keyboard_eng"; any other language: "controles_mando" or
// "controls_keyboard_esp" (the language counts as English when "Play" translates to "Play"; before the
// first UpdateLanguageEvent it does not). "Back" and "go_back" show "Main Menu", or "Pause Menu" once the
// pause menu has cleared `from_main_menu`.
//
// JSON: {"MenuCmp": {"menu_id", "menu_name_text"}}. Logic bucket 1. Main thread only.

#include <memory>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "frontend/MenuCmp.h"

class RenderableCmp;

class ControlsMenuCmp : public MenuCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    ControlsMenuCmp() : MenuCmp(Menus) {}
    ControlsMenuCmp(const ControlsMenuCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "ControlsMenuCmp"; }
    void Load(const Json::Value& value) override { LoadBase(value, "ControlsMenuCmp::Load"); }

    // The input cool-down, then the picture's model.
    void Update(float dt) override;

    void GoBack() override;
    void OnUpdateLanguage(const UpdateLanguageEvent& event) override;
    void OnButtonInteraction(const ButtonInteractionEvent& event) override;
    void SetMenuActive(bool active) override;

    // The RenderableCmp of "controls" in the owner's space, or empty.
    std::shared_ptr<RenderableCmp> getControlsRenderable() const;
    // The picture's model for a language and a device.
    static const char* PictureModel(bool english, bool controller);

    bool isFromMainMenu() const { return mbFromMainMenu; }
    void setFromMainMenu(bool fromMainMenu) { mbFromMainMenu = fromMainMenu; }
    bool isEnglish() const { return mbIsEnglish; }

private:
    bool mbFromMainMenu = true;
    bool mbIsEnglish = false;
};
