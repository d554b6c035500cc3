/*
 * Maps the graphics page's option buttons onto fields of the configuration returned by
 * SettingsConfig::Live, editing it in place. Option texts become values through static tables:
 * FloatOption arrays for light and render scale, and a four-name level list whose first name
 * ("Off" or "Low") depends on the setting. A click writes its field, sets quality to 4 unless the
 * preset button was used, re-selects every button through UpdateFromConfig and saves.
 * UpdateFromConfig reads the same tables backwards, so a preset click visibly moves every
 * dependent button.
 */
#include "frontend/GraphicsMenuCmp.h"

#include <cmath>

#include "core/Console.h"
#include "framework/GameRegistration.h"
#include "frontend/MenuMultiOptionButtonCmp.h"
#include "frontend/SettingsConfig.h"
#include "gfx/GraphicConfiguration.h"

GAME_CLASS_TYPE(GraphicsMenuCmp, MenuCmp);
GAME_CREATOR(GraphicsMenuCmp);

namespace
{
struct FloatOption
{
    const char* text;
    float value;
};

const FloatOption scLightOptions[] = {{"Low", 0.5f}, {"Medium", 0.75f}, {"High", 1.0f}};
const FloatOption scScaleOptions[] = {{"25%", 0.25f},  {"50%", 0.5f},  {"75%", 0.75f},  {"100%", 1.0f},
                                      {"125%", 1.25f}, {"150%", 1.5f}, {"175%", 1.75f}, {"200%", 2.0f}};

// An unknown text returns false and leaves `out` untouched.
template <std::size_t N>
bool FloatFromText(const FloatOption (&table)[N], const std::string& text, float& out)
{
    for (const FloatOption& entry : table)
        if (text == entry.text)
        {
            out = entry.value;
            return true;
        }
    return false;
}

template <std::size_t N> const char* TextOfFloat(const FloatOption (&table)[N], float value)
{
    for (const FloatOption& entry : table)
        if (std::fabs(value - entry.value) < 0.0001f)
            return entry.text;
    return "";
}

// "Off"/"Low" 0, "Medium" 1, "High" 2, "Ultra" 3; false for any other text.
bool LevelFromText(const std::string& text, const char* levelZero, unsigned& out)
{
    const char* const texts[] = {levelZero, "Medium", "High", "Ultra"};
    for (unsigned level = 0; level < 4; ++level)
        if (text == texts[level])
        {
            out = level;
            return true;
        }
    return false;
}

const char* TextOfLevel(unsigned level, const char* levelZero)
{
    const char* const texts[] = {levelZero, "Medium", "High", "Ultra", "Custom"};
    // Levels 5 and above give "", so nothing is selected.
    return level < 5 ? texts[level] : "";
}

// Selects the option of that text; an empty text (a value no option shows) selects nothing.
void SelectText(const std::shared_ptr<MenuMultiOptionButtonCmp>& button, const char* text)
{
    if (button && *text != '\0')
        button->SelectOptionByValue("option_text", std::string(text));
}

// The preset of a "Graphics Quality" text; false for texts outside the presets.
bool ApplyPreset(const std::string& text, Gfx::GraphicConfiguration& config)
{
    unsigned preset = 0;
    if (text == "Custom")
    {
        config.quality = 4;
        return true;
    }
    // An unknown preset text leaves the whole configuration untouched.
    if (!LevelFromText(text, "Low", preset))
        return false;
    config.quality = preset;
    const float lights[] = {0.5f, 0.75f, 1.0f};
    // There are only three light values, so "Ultra" (3) keeps the light quality; "Medium" gives
    // quality 1, light 0.75, every level 1 and bloom on, while "Low" turns bloom off.
    if (preset < 3)
        config.light_quality = lights[preset];
    config.shadow_quality = preset;
    config.reflections_quality = preset;
    config.water_quality = preset;
    config.ssao_quality = preset;
    config.bloom_enabled = preset > 0;
    return true;
}
} // namespace

void GraphicsMenuCmp::GoBack()
{
    ShowMenu("Options Menu");
}

void GraphicsMenuCmp::OnSceneInitialized(const SceneInitializedEvent&)
{
    UpdateFromConfig();
}

void GraphicsMenuCmp::OnButtonInteraction(const ButtonInteractionEvent& event)
{
    // "Back" returns before anything is written or saved.
    if (event.isButton("Back"))
    {
        GoBack();
        return;
    }
    // The four plain level settings share one code path; the member pointer picks which field a
    // row writes.
    struct LevelRow
    {
        const char* id;
        unsigned Gfx::GraphicConfiguration::*field;
        const char* levelZero;
        const char* log;
    };
    static const LevelRow levelRows[] = {
        {"Shadow Quality", &Gfx::GraphicConfiguration::shadow_quality, "Off", "Shadow Quality: "},
        {"Reflections", &Gfx::GraphicConfiguration::reflections_quality, "Off", "Reflections: "},
        {"Liquid Quality", &Gfx::GraphicConfiguration::water_quality, "Low", "Liquid Quality: "},
        {"Ambient Occlusion", &Gfx::GraphicConfiguration::ssao_quality, "Off", "AO Quality: "},
    };

    Gfx::GraphicConfiguration* live = SettingsConfig::Live();
    const Json::Value* option = SettingsConfig::ClickedOption(event);
    // With no live configuration or no clicked option, nothing changes and nothing is saved.
    if (!live || !option)
        return;
    const std::string text = SettingsConfig::OptionText(*option);
    // Starts as true, so any single-setting click marks the preset as "Custom".
    bool custom = true;
    if (event.isButton("Graphics Quality"))
    {
        detail::LogLine("Graphics Quality: ", text);
        ApplyPreset(text, *live);
        custom = false;
    }
    else if (event.isButton("Ilumination Quality"))
    {
        detail::LogLine("Ilumination Quality: ", text);
        FloatFromText(scLightOptions, text, live->light_quality);
    }
    else if (event.isButton("Renderization scale"))
    {
        // No preset change and no refresh; the file keeps the scale for the next start.
        detail::LogLine("Scenario Quality: ", text);
        // The early return skips the quality change and the button refresh.
        FloatFromText(scScaleOptions, text, live->renderization_scale);
        SettingsConfig::SaveLive();
        return;
    }
    else if (event.isButton("Bloom"))
    {
        const bool enabled = SettingsConfig::OptionEnabled(*option);
        detail::LogLine("Bloom: ", enabled ? 1 : 0);
        live->bloom_enabled = enabled;
    }
    else
    {
        const LevelRow* row = nullptr;
        for (const LevelRow& candidate : levelRows)
            if (event.isButton(candidate.id))
                row = &candidate;
        // A button that matches no row returns without saving.
        if (!row)
            return;
        detail::LogLine(row->log, text);
        // An unrecognised text leaves the field as it was, but quality still becomes 4 below.
        LevelFromText(text, row->levelZero, live->*row->field);
    }
    if (custom)
        live->quality = 4;
    UpdateFromConfig();
    SettingsConfig::SaveLive();
}

void GraphicsMenuCmp::UpdateFromConfig()
{
    const Gfx::GraphicConfiguration* live = SettingsConfig::Live();
    if (!live)
        return;
    // Each call passes the name that button uses for level 0.
    UpdateQualityButton("Graphics Quality", live->quality, "Low");
    UpdateQualityButton("Shadow Quality", live->shadow_quality, "Off");
    UpdateQualityButton("Reflections", live->reflections_quality, "Off");
    UpdateQualityButton("Liquid Quality", live->water_quality, "Low");
    UpdateQualityButton("Ambient Occlusion", live->ssao_quality, "Off");
    SelectText(getMultiOptionButton("Ilumination Quality"), TextOfFloat(scLightOptions, live->light_quality));
    SelectText(getMultiOptionButton("Renderization scale"),
               TextOfFloat(scScaleOptions, live->renderization_scale));
    if (std::shared_ptr<MenuMultiOptionButtonCmp> bloom = getMultiOptionButton("Bloom"))
        bloom->SelectOptionByValue(live->bloom_enabled);
}

void GraphicsMenuCmp::UpdateQualityButton(const std::string& buttonId, unsigned level, const char* levelZero)
{
    SelectText(getMultiOptionButton(buttonId), TextOfLevel(level, levelZero));
}
