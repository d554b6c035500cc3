/*
 * Handles the settings hub's clicks and language updates: sub-menu buttons and "Back" go through
 * ShowMenu, while a "Language" click reads the clicked option's text, stores it and fires
 * ChangeLanguageEvent. OnUpdateLanguage then moves the button to the matching option.
 */
#include "frontend/OptionsMenuCmp.h"

#include "core/Messaging.h"
#include "framework/GameRegistration.h"
#include "frontend/MenuMultiOptionButtonCmp.h"
#include "frontend/SettingsConfig.h"
#include "gfx/GraphicConfiguration.h"

GAME_CLASS_TYPE(OptionsMenuCmp, MenuCmp);
GAME_CREATOR(OptionsMenuCmp);

void OptionsMenuCmp::GoBack()
{
    ShowMenu(mbFromMainMenu ? "Main Menu" : "Pause Menu");
}

void OptionsMenuCmp::OnUpdateLanguage(const UpdateLanguageEvent& event)
{
    MenuCmp::OnUpdateLanguage(event);
    std::shared_ptr<MenuMultiOptionButtonCmp> language = getMultiOptionButton("Language");
    if (!language)
        return;
    const int index = event.isEnglish() ? 0 : 1;
    // Leaves the button alone when it has too few options, e.g. a single option while the language
    // is not English (index 1).
    if (static_cast<int>(language->getOptions().size()) <= index)
        return;
    language->setCurrentOption(index);
    language->SetOption(index);
}

void OptionsMenuCmp::OnButtonInteraction(const ButtonInteractionEvent& event)
{
    if (event.isButton("Display"))
        ShowMenu("Display Menu");
    else if (event.isButton("Graphics"))
        ShowMenu("Graphics Menu");
    else if (event.isButton("Sound"))
        ShowMenu("Sound Menu");
    else if (event.isButton("Brightness"))
        ShowMenu("Brightness Menu");
    else if (event.isButton("Language"))
    {
        const Json::Value* option = SettingsConfig::ClickedOption(event);
        // No clicked option, or one without text, gives an empty name, and nothing is stored or
        // switched.
        const std::string language = option ? SettingsConfig::OptionText(*option) : std::string();
        if (language.empty())
            return;
        // Without a live configuration the switch is still requested, only not stored.
        if (Gfx::GraphicConfiguration* live = SettingsConfig::Live())
        {
            live->language = language;
            SettingsConfig::SaveLive();
        }
        Messaging::trigger_event(ChangeLanguageEvent(language));
    }
    else if (event.isButton("Back"))
        GoBack();
}
