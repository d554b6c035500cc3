#pragma once
// OptionsMenuCmp: the hub of the settings screens ("Options Menu"), reached from the main menu and from
// the pause menu. "Display", "Graphics", "Sound" and "Brightness" show "Display Menu", "Graphics Menu",
// "Sound Menu" and "Brightness Menu". The option button "Language" (option 0 English, option 1 the other
// language; each "option_text" a language name of the languages document) stores the chosen language in
// the live configuration, writes the configuration file and asks the data manager to switch
// (ChangeLanguageEvent), which re-translates every text at once. "Back" and "go_back" show "Main Menu", or
// "Pause Menu" once the pause menu has cleared `from_main_menu` at its LogicInit.
//
// JSON: {"MenuCmp": {"menu_id", "menu_name_text"}}. Logic bucket 1. Main thread only.

#include <memory>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "frontend/MenuCmp.h"

class OptionsMenuCmp : public MenuCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    OptionsMenuCmp() : MenuCmp(Menus) {}
    OptionsMenuCmp(const OptionsMenuCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "OptionsMenuCmp"; }
    void Load(const Json::Value& value) override { LoadBase(value, "OptionsMenuCmp::Load"); }

    void GoBack() override;
    // The title, then "Language" shows option 0 for English and option 1 otherwise.
    void OnUpdateLanguage(const UpdateLanguageEvent& event) override;
    void OnButtonInteraction(const ButtonInteractionEvent& event) override;

    bool isFromMainMenu() const { return mbFromMainMenu; }
    void setFromMainMenu(bool fromMainMenu) { mbFromMainMenu = fromMainMenu; }

private:
    bool mbFromMainMenu = true;
};
