/*
 * Turns a sound file into a Sound. LoadFromFile opens the file through the sound system with modes
 * 0x22, then looks up a metadata document under the same path. If one exists, ApplyMetaData layers
 * its settings on top. Each setting is read separately, so one bad member is warned about and
 * skipped without stopping the rest.
 */
#include "sound/SoundImporter.h"

#include <utility>
#include <vector>

#include "core/Console.h"
#include "sound/SoundSystem.h"
#include "world/ResourceManager.h"
#include "world/ResourceMetaData.h"

RTTI_DEFINE_TYPE(SoundImporter, "class SoundImporter", TResourceImporter<SoundAPIs::Audio::AudioSound>);

namespace
{

constexpr const char* kPlace = "SoundImporter::ApplyMetaData";

// Exact, case-sensitive match; an unknown keyword gives 0 and so adds nothing, without a warning.
unsigned ModeBits(const std::string& keyword)
{
    static const std::pair<const char*, unsigned> keywords[] = {
        {"_2D", SoundModes::_2D},
        {"_3D", SoundModes::_3D},
        {"LOOP", SoundModes::LOOP},
        {"UNIQUE", SoundModes::UNIQUE},
        {"_3DCUSTOMROLLOUT", SoundModes::_3DCUSTOMROLLOUT}};
    for (const auto& entry : keywords)
        if (keyword == entry.first)
            return entry.second;
    return 0;
}

std::string Where(const std::string& path)
{
    // An empty path gives a warning text without a file name.
    return path.empty() ? std::string("the sound document") : "the sound document of \"" + path + "\"";
}

} // namespace

void SoundImporter::ApplyMetaData(Sound& sound, const Json::Value& meta, const std::string& path)
{
    if (!meta.isObject())
        return;

    unsigned modes = 0;
    const Json::Value& keywords = meta["modes"];
    // An object's member values are read like array elements, and null elements are skipped
    // silently.
    if (keywords.isArray() || keywords.isObject())
    {
        for (const Json::Value& keyword : keywords)
        {
            if (keyword.isNull())
                continue;
            if (!keyword.isString())
            {
                detail::LogWarning(kPlace, "\"modes\" holds an element that is not a string in ", Where(path),
                                   "; skipped");
                continue;
            }
            modes |= ModeBits(keyword.asString());
        }
    }
    else if (!keywords.isNull())
        detail::LogWarning(kPlace, "\"modes\" is not an array in ", Where(path), "; skipped");
    // Keywords only add bits to the modes set at load; e.g. ["LOOP", "x"] adds 0x04.
    if (modes != 0)
        sound.addModes(modes);

    std::vector<std::pair<float, float>> curve;
    const Json::Value& points = meta["sound_curve"];
    if (points.isArray())
    {
        for (const Json::Value& point : points)
        {
            if (point.isNull())
            {
                // A null point keeps its place in the curve as (0, 0).
                curve.emplace_back(0.0f, 0.0f);
                continue;
            }
            const bool numbers = point.isArray() && point.size() >= 1 && point[0].isNumeric() &&
                                 (point.size() == 1 || point[1].isNumeric());
            if (!numbers)
            {
                detail::LogWarning(kPlace, "\"sound_curve\" holds a point that is not [distance, volume] in ",
                                   Where(path), "; skipped");
                continue;
            }
            // [d, v] gives (d, v) and ignores any later elements, while a single [d] gives (d, d).
            if (point.size() >= 2)
                curve.emplace_back(point[0].asFloat(), point[1].asFloat());
            else
                curve.emplace_back(point[0].asFloat(), point[0].asFloat());
        }
    }
    else if (!points.isNull())
        detail::LogWarning(kPlace, "\"sound_curve\" is not an array in ", Where(path), "; skipped");
    // Called even when the curve is empty, so an absent or empty "sound_curve" replaces any
    // earlier curve with none.
    sound.setRolloffCurve(curve);

    const Json::Value& volume = meta["volume"];
    if (volume.isNumeric())
        sound.setVolume(volume.asFloat());
    else if (!volume.isNull())
        detail::LogWarning(kPlace, "\"volume\" is not a number in ", Where(path), "; skipped");

    // Applied after the keywords, so a count that differs from the current one then sets the LOOP
    // bit, or clears it for -2.
    const Json::Value& loop = meta["loop"];
    if (loop.isInt())
        sound.setLoopCount(loop.asInt());
    else if (!loop.isNull())
        detail::LogWarning(kPlace, "\"loop\" is not an integer in ", Where(path), "; skipped");
}

std::shared_ptr<IBase> SoundImporter::LoadFromFile(const std::string& path,
                                                   const std::shared_ptr<IResource>&) const
{
    // Without a sound system there is no back end to open the file, so the result is no content.
    if (!ISingleton<SoundSystem>::hasInstance())
        return nullptr;
    std::shared_ptr<Sound> sound = ISingleton<SoundSystem>::getInstance().LoadSound(path, 0x22);
    if (!sound)
        return nullptr;
    if (ISingleton<ResourceManager>::hasInstance())
    {
        ResourceWrapper<ResourceMetaData> meta =
            ISingleton<ResourceManager>::getInstance().get<ResourceMetaData>(path);
        // A file without a metadata document keeps modes 0x22, volume 1 and loop count -2, since
        // 0x22 has no LOOP bit.
        if (const ResourceMetaData* document = meta.get())
            ApplyMetaData(*sound, document->getMetaData(), path);
    }
    return sound;
}
