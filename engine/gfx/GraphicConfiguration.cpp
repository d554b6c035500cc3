/*
 * Reads and writes the user settings as a JSON object, and turns the three quality numbers into
 * concrete render settings. Load sends each key through LoadKey, which converts into a copy and
 * writes the field only once both the conversion and the check succeed. It then clamps the four
 * percentage fields. Save writes every field back under the same key names. LoadGfxConfig starts
 * from the defaults and applies the file when it parses to an object; otherwise it uses the
 * desktop resolution and window mode 2. SaveGfxConfig writes a copy through Parser.
 */
#include "gfx/GraphicConfiguration.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <stdexcept>

#include "core/Console.h"
#include "core/LoadContext.h"
#include "core/Parser.h"
#include "core/TypeSerializer.h"
#include "core/Utils.h"
#include "platform/Window.h"

namespace Gfx
{

namespace
{
constexpr const char* cConfigFileName = "murak_configuration";

// Renders a rejected value for the warning text; the styled form ends in a newline, which is
// trimmed so the message stays on one line (true becomes "true\n", then "true").
std::string Describe(const Json::Value& value)
{
    std::string text = value.toStyledString();
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// Reads one key through `read` (which may throw the JSON library's conversion error) and stores the
// result only when it converted and `accept` agrees; otherwise warns and leaves the target alone.
template <typename T, typename Read, typename Accept>
void LoadKey(const Json::Value& object, const char* key, const char* kind, T& target, Read read,
             Accept accept)
{
    // A const lookup of an absent key yields a null value, so an absent key and an explicit null
    // both leave the target untouched and produce no warning.
    const Json::Value& value = object[key];
    if (value.isNull())
        return;
    // The conversion works on a copy that starts as the current value, so a read that throws or a
    // value that fails the check never reaches the field.
    T converted = target;
    bool ok = false;
    try
    {
        read(value, converted);
        // The check runs only on a value that converted; a throw from either the read or the check
        // ends in the catch below and counts as a refusal.
        ok = accept(converted);
    }
    catch (const std::exception&)
    {
        ok = false;
    }
    if (ok)
    {
        target = converted;
        return;
    }
    detail::LogWarning("Gfx::GraphicConfiguration::Load", "\"", key, "\" holds ", Describe(value),
                       ", which is not a usable ", kind, "; the setting keeps its value.");
}

// The check for keys whose only requirement is that the JSON library could convert the value.
template <typename T> bool Always(const T&)
{
    return true;
}

// asUInt throws for a negative or out-of-range number, so "quality": -1 is refused with a warning
// instead of wrapping around.
void ReadUnsigned(const Json::Value& value, unsigned& out)
{
    out = value.asUInt();
}
void ReadInt(const Json::Value& value, int& out)
{
    out = value.asInt();
}
void ReadFloat(const Json::Value& value, float& out)
{
    // A number beyond a float's range has no float to become: the conversion would be undefined.
    const double number = value.asDouble();
    if (!detail::IsFiniteFloat(number))
        throw std::range_error("beyond a float");
    out = static_cast<float>(number);
}
void ReadBool(const Json::Value& value, bool& out)
{
    out = value.asBool();
}
} // namespace

void GraphicConfiguration::Load(const Json::Value& value)
{
    if (!value.isObject())
    {
        detail::LogWarning("Gfx::GraphicConfiguration::Load", "The configuration must be a JSON object; ",
                           "every setting keeps its value.");
        return;
    }
    // Rejects zero, negatives and non-finite results; ReadFloat has already refused numbers beyond
    // a float's range. For example, a scale of 0 is refused and the field keeps 1.0.
    const auto positiveFinite = [](const float& f) { return std::isfinite(f) && f > 0.0f; };
    LoadKey(value, "quality", "unsigned number", quality, ReadUnsigned, Always<unsigned>);
    LoadKey(value, "renderization_scale", "positive number", renderization_scale, ReadFloat, positiveFinite);
    LoadKey(value, "light_quality", "positive number", light_quality, ReadFloat, positiveFinite);
    LoadKey(value, "shadow_quality", "unsigned number", shadow_quality, ReadUnsigned, Always<unsigned>);
    LoadKey(value, "ssao_quality", "unsigned number", ssao_quality, ReadUnsigned, Always<unsigned>);
    LoadKey(value, "bloom_enabled", "bool", bloom_enabled, ReadBool, Always<bool>);
    LoadKey(value, "reflections_quality", "unsigned number", reflections_quality, ReadUnsigned,
            Always<unsigned>);
    LoadKey(value, "water_quality", "unsigned number", water_quality, ReadUnsigned, Always<unsigned>);
    LoadKey(value, "gamma", "integer", gamma, ReadInt, Always<int>);
    // Both components must be positive once TypeSerializer has read the pair; [0, 720] is refused
    // and the previous resolution stays.
    LoadKey(
        value, "resolution", "pair of positive integers", resolution,
        [](const Json::Value& v, glm::ivec2& out) { TypeSerializer::Load(v, out); },
        [](const glm::ivec2& r) { return r.x > 0 && r.y > 0; });
    LoadKey(value, "v_sync", "bool", v_sync, ReadBool, Always<bool>);
    LoadKey(value, "window_mode", "integer", window_mode, ReadInt, Always<int>);
    LoadKey(
        value, "language", "string", language,
        [](const Json::Value& v, std::string& out) { TypeSerializer::Load(v, out); }, Always<std::string>);
    LoadKey(value, "sound_on", "bool", sound_on, ReadBool, Always<bool>);
    LoadKey(value, "volume_master", "integer", volume_master, ReadInt, Always<int>);
    LoadKey(value, "volume_effects", "integer", volume_effects, ReadInt, Always<int>);
    LoadKey(value, "volume_music", "integer", volume_music, ReadInt, Always<int>);

    // Percentages: a value outside 0 to 100 is brought to the nearer end.
    const struct
    {
        const char* key;
        int& target;
    } percentages[] = {{"gamma", gamma},
                       {"volume_master", volume_master},
                       {"volume_effects", volume_effects},
                       {"volume_music", volume_music}};
    for (const auto& percentage : percentages)
    {
        if (percentage.target >= 0 && percentage.target <= 100)
            continue;
        // Out of range on either side goes to the nearer end: 150 becomes 100 and -5 becomes 0.
        const int clamped = percentage.target < 0 ? 0 : 100;
        detail::LogWarning("Gfx::GraphicConfiguration::Load", "\"", percentage.key, "\" holds ",
                           percentage.target, ", outside 0 to 100; ", clamped, " is used.");
        percentage.target = clamped;
    }
}

Json::Value GraphicConfiguration::Save()
{
    // Starts as an object so the result is a JSON object holding every field, whatever their
    // values.
    Json::Value value(Json::objectValue);
    value["quality"] = quality;
    value["renderization_scale"] = renderization_scale;
    value["light_quality"] = light_quality;
    value["shadow_quality"] = shadow_quality;
    value["ssao_quality"] = ssao_quality;
    value["bloom_enabled"] = bloom_enabled;
    value["reflections_quality"] = reflections_quality;
    value["water_quality"] = water_quality;
    value["gamma"] = gamma;
    TypeSerializer::Save(value["resolution"], resolution);
    value["v_sync"] = v_sync;
    value["window_mode"] = window_mode;
    value["language"] = language;
    value["sound_on"] = sound_on;
    value["volume_master"] = volume_master;
    value["volume_effects"] = volume_effects;
    value["volume_music"] = volume_music;
    return value;
}

bool GraphicConfiguration::operator==(const GraphicConfiguration& other) const
{
    // Float fields are compared exactly, so any difference in a scale counts as a change.
    return quality == other.quality && renderization_scale == other.renderization_scale &&
           light_quality == other.light_quality && shadow_quality == other.shadow_quality &&
           ssao_quality == other.ssao_quality && bloom_enabled == other.bloom_enabled &&
           reflections_quality == other.reflections_quality && water_quality == other.water_quality &&
           gamma == other.gamma && resolution == other.resolution && v_sync == other.v_sync &&
           window_mode == other.window_mode && language == other.language && sound_on == other.sound_on &&
           volume_master == other.volume_master && volume_effects == other.volume_effects &&
           volume_music == other.volume_music;
}

// Value 1 has no case of its own and takes the default, so 1 and every unlisted value both give
// shadows on at 128.
ShadowQualitySettings getShadowQualitySettings(unsigned shadowQuality)
{
    switch (shadowQuality)
    {
    case 0:
        return {false, 2};
    case 2:
        return {true, 512};
    case 3:
        return {true, 1024};
    default:
        return {true, 128};
    }
}

// Only 0 to 3 are listed; any larger value turns reflections on with 0 steps.
ReflectionQualitySettings getReflectionQualitySettings(unsigned reflectionsQuality)
{
    switch (reflectionsQuality)
    {
    case 0:
        return {false, 8};
    case 1:
        return {true, 25};
    case 2:
        return {true, 50};
    case 3:
        return {true, 100};
    default:
        return {true, 0};
    }
}

// The three enabled levels differ only in sample count; every other parameter is shared.
SSAOQualitySettings getSSAOQualitySettings(unsigned ssaoQuality)
{
    switch (ssaoQuality)
    {
    case 0:
        return {false, 8, 0.0f, 0.0f, 0.0f, 0, 0.0f};
    case 1:
        return {true, 16, 0.0f, 50.0f, 2.32f, 3, 1.73f};
    case 2:
        return {true, 32, 0.0f, 50.0f, 2.32f, 3, 1.73f};
    case 3:
        return {true, 64, 0.0f, 50.0f, 2.32f, 3, 1.73f};
    default:
        return {true, 0, 0.0f, 0.0f, 0.0f, 0, 0.0f};
    }
}

std::string getGfxConfigPath()
{
    // The folder string and the file name are joined with no separator added between them.
    return Utils::getUserDataFolder() + cConfigFileName;
}

GraphicConfiguration LoadGfxConfig()
{
    const std::string path = getGfxConfigPath();
    GraphicConfiguration config;
    std::error_code error;
    // The error_code overload does not throw; a filesystem error counts as no file, and u8path
    // reads the path as UTF-8.
    if (std::filesystem::is_regular_file(std::filesystem::u8path(path), error))
    {
        try
        {
            // ParseFile may throw on unreadable or malformed text; the catch below turns that into
            // a warning and the defaults.
            const Json::Value document = Parser::ParseFile(path);
            if (document.isObject())
            {
                config.Load(document);
                // Only this path keeps the file's resolution and window mode; every other path
                // falls through to the desktop-size defaults below.
                return config;
            }
            detail::LogWarning(
                "Gfx::LoadGfxConfig", "The configuration file \"", path,
                "\" does not hold a JSON object; the defaults are used at the desktop's size.");
        }
        catch (const std::exception&)
        {
            detail::LogWarning("Gfx::LoadGfxConfig", "The configuration file \"", path,
                               "\" cannot be read as JSON; the defaults are used at the desktop's size.");
        }
    }
    else
    {
        detail::LogLine("Gfx::LoadGfxConfig: no configuration file \"", path,
                        "\"; the defaults are used at the desktop's size.");
    }
    // Reached without a file, with a non-object document, or when parsing throws; the other fields
    // keep their defaults.
    config.resolution = Window::getDesktopResolution();
    config.window_mode = 2;
    return config;
}

bool SaveGfxConfig(const GraphicConfiguration& config)
{
    // Save is not const, so it is called on a copy rather than on the caller's configuration.
    GraphicConfiguration copy(config);
    const std::string path = getGfxConfigPath();
    if (Parser::SaveToFile(path, copy.Save(), false))
        return true;
    detail::LogWarning("Gfx::SaveGfxConfig", "The configuration was not saved to \"", path, "\".");
    return false;
}

} // namespace Gfx
