#include "sound/SoundImporter.h"

#include <utility>
#include <vector>

#include "sound/SoundSystem.h"
#include "world/ResourceManager.h"
#include "world/ResourceMetaData.h"

RTTI_DEFINE_TYPE(SoundImporter, "class SoundImporter", TResourceImporter<SoundAPIs::Fmod::FmodSound>);

namespace
{

unsigned ModeBits(const char* keyword)
{
    static const std::pair<const char*, unsigned> keywords[] = {
        {"_2D", SoundModes::_2D},
        {"_3D", SoundModes::_3D},
        {"LOOP", SoundModes::LOOP},
        {"UNIQUE", SoundModes::UNIQUE},
        {"_3DCUSTOMROLLOUT", SoundModes::_3DCUSTOMROLLOUT}};
    for (const auto& entry : keywords)
        if (std::string(keyword) == entry.first)
            return entry.second;
    return 0;
}

} // namespace

void SoundImporter::ApplyMetaData(Sound& sound, const Json::Value& meta)
{
    if (!meta.isObject())
        return;

    unsigned modes = 0;
    const Json::Value& keywords = meta["modes"];
    if (keywords.isArray() || keywords.isObject())
        for (const Json::Value& keyword : keywords)
            if (!keyword.isNull())
                modes |= ModeBits(keyword.asCString());
    if (modes != 0)
        sound.addModes(modes);

    std::vector<std::pair<float, float>> curve;
    const Json::Value& points = meta["sound_curve"];
    if (points.isArray())
        for (const Json::Value& point : points)
        {
            if (point.isNull())
                curve.emplace_back(0.0f, 0.0f);
            else if (point.size() >= 2)
                curve.emplace_back(point[0].asFloat(), point[1].asFloat());
            else if (point.size() == 1)
                curve.emplace_back(point[0].asFloat(), point[0].asFloat());
        }
    sound.setRolloffCurve(curve);

    if (!meta["volume"].isNull())
        sound.setVolume(meta["volume"].asFloat());
    if (!meta["loop"].isNull())
        sound.setLoopCount(meta["loop"].asInt());
}

std::shared_ptr<IBase> SoundImporter::LoadFromFile(const std::string& path,
                                                   const std::shared_ptr<IResource>&) const
{
    if (!ISingleton<SoundSystem>::hasInstance())
        return nullptr;
    std::shared_ptr<Sound> sound = ISingleton<SoundSystem>::getInstance().LoadSound(path, 0x22);
    if (!sound)
        return nullptr;
    if (ISingleton<ResourceManager>::hasInstance())
    {
        ResourceWrapper<ResourceMetaData> meta =
            ISingleton<ResourceManager>::getInstance().get<ResourceMetaData>(path);
        if (const ResourceMetaData* document = meta.get())
            ApplyMetaData(*sound, document->getMetaData());
    }
    return sound;
}
