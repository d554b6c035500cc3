/*
 * Connects the three volume option buttons to the live configuration. A table pairs each button id
 * with a pointer to a configuration volume member, so one loop serves every button. At a scene
 * start the buttons are set from the configured volumes and the sound system is given them. On a
 * click, the matching entry's option value is written into the live configuration, applied, and
 * the whole configuration saved.
 */
#include "frontend/SoundMenuCmp.h"

#include "core/Console.h"
#include "framework/GameRegistration.h"
#include "frontend/MenuMultiOptionButtonCmp.h"
#include "frontend/SettingsConfig.h"
#include "gfx/GraphicConfiguration.h"

GAME_CLASS_TYPE(SoundMenuCmp, MenuCmp);
GAME_CREATOR(SoundMenuCmp);

namespace
{
struct VolumeButton
{
    const char* id;
    // A pointer to a member, read and written as live->*volume on the live configuration.
    int Gfx::GraphicConfiguration::*volume;
    const char* log;
};

// In the order the buttons are re-selected at a scene start.
const VolumeButton scVolumes[] = {
    {"Master", &Gfx::GraphicConfiguration::volume_master, "Master volume is: "},
    {"Effects", &Gfx::GraphicConfiguration::volume_effects, "Effects volume is: "},
    {"Music", &Gfx::GraphicConfiguration::volume_music, "Music volume is: "},
};
} // namespace

void SoundMenuCmp::GoBack()
{
    ShowMenu("Options Menu");
}

void SoundMenuCmp::OnSceneInitialized(const SceneInitializedEvent&)
{
    if (const Gfx::GraphicConfiguration* live = SettingsConfig::Live())
        for (const VolumeButton& entry : scVolumes)
            if (std::shared_ptr<MenuMultiOptionButtonCmp> button = getMultiOptionButton(entry.id))
                button->SelectOptionByValue("value", live->*entry.volume);
    SettingsConfig::ApplyVolumes();
}

void SoundMenuCmp::OnButtonInteraction(const ButtonInteractionEvent& event)
{
    Gfx::GraphicConfiguration* live = SettingsConfig::Live();
    bool handled = false;
    for (const VolumeButton& entry : scVolumes)
    {
        if (!event.isButton(entry.id))
            continue;
        handled = true;
        const Json::Value* option = SettingsConfig::ClickedOption(event);
        // A click on a volume button still counts as handled when it has no usable option or no
        // graphics system exists, so it can never fall through to "Back".
        if (!option || !live)
            break;
        const int volume = SettingsConfig::OptionInt(*option, "value", 0);
        live->*entry.volume = volume;
        SettingsConfig::ApplyVolumes();
        detail::LogLine(entry.log, volume);
        break;
    }
    if (!handled && event.isButton("Back"))
        GoBack();
    SettingsConfig::SaveLive();
}
