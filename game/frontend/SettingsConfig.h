#pragma once
// What the settings menus (options, sound, graphics, display, brightness) share: the live configuration
// of the graphics system, its file, the volumes it gives the sound system, and the reading of the clicked
// option. The menus change the live configuration and write it to "murak_configuration" after each change;
// a file that cannot be written is logged by the writer and the live change stays. Main thread only.

#include <string>

#include <json/value.h>

namespace Gfx
{
struct GraphicConfiguration;
}
class ButtonInteractionEvent;

namespace SettingsConfig
{
// The graphics system's live configuration, or null without a graphics system.
Gfx::GraphicConfiguration* Live();
// Writes the live configuration to the configuration file.
void SaveLive();
// Hands the live configuration's three volumes to the sound system and applies them to every group.
void ApplyVolumes();

// The clicked multi-option button's selected option, or null: a plain button, no options, or an option
// whose data was refused when it was loaded (logged then).
const Json::Value* ClickedOption(const ButtonInteractionEvent& event);
// The option's member of that kind, or `fallback` when it is absent (or of another kind).
std::string OptionText(const Json::Value& option, const std::string& fallback = std::string());
int OptionInt(const Json::Value& option, const char* key, int fallback);
bool OptionEnabled(const Json::Value& option);
} // namespace SettingsConfig
