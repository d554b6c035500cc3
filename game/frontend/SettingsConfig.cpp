/*
 * Small helpers shared by the settings menus. Live finds the graphics system's configuration, or
 * returns null when no graphics singleton exists. SaveLive and ApplyVolumes both go through Live,
 * so each does nothing without a graphics system. The option readers check a member's JSON type
 * before reading it and return the caller's fallback otherwise.
 */
#include "frontend/SettingsConfig.h"

#include "core/ISingleton.h"
#include "frontend/MenuEvents.h"
#include "frontend/MenuMultiOptionButtonCmp.h"
#include "gfx/GraphicConfiguration.h"
#include "gfx/Graphics.h"
#include "sound/SoundSystem.h"

namespace SettingsConfig
{
Gfx::GraphicConfiguration* Live()
{
    if (!ISingleton<Gfx::Graphics>::hasInstance())
        return nullptr;
    return &ISingleton<Gfx::Graphics>::getInstance().getGfxConfig();
}

void SaveLive()
{
    // Without a graphics system nothing is written.
    if (const Gfx::GraphicConfiguration* live = Live())
        Gfx::SaveGfxConfig(*live);
}

void ApplyVolumes()
{
    // The sound system reads the volumes from the live configuration itself.
    if (Live() && ISingleton<SoundSystem>::hasInstance())
        ISingleton<SoundSystem>::getInstance().UpdateVolumesWithConfig();
}

const Json::Value* ClickedOption(const ButtonInteractionEvent& event)
{
    std::shared_ptr<MenuMultiOptionButtonCmp> button = event.getMultiOptionButton();
    return button ? button->getUsableCurrentOption() : nullptr;
}

std::string OptionText(const Json::Value& option, const std::string& fallback)
{
    const Json::Value& text = option["option_text"];
    return text.isString() ? text.asString() : fallback;
}

int OptionInt(const Json::Value& option, const char* key, int fallback)
{
    const Json::Value& member = option[key];
    return member.isInt() ? member.asInt() : fallback;
}

bool OptionEnabled(const Json::Value& option)
{
    const Json::Value& enabled = option["enabled"];
    // A missing or non-boolean "enabled" counts as disabled, so an option must hold true to be
    // enabled.
    return enabled.isBool() && enabled.asBool();
}
} // namespace SettingsConfig
