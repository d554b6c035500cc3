#pragma once

#include <memory>
#include <string>

#include <json/value.h>

#include "core/RTTI.h"
#include "sound/AudioSound.h"
#include "world/TResourceImporter.h"

// SoundImporter: makes the sound resources of ".mp3", ".wav" and ".ogg" files (one instance for the
// three, registered by SoundSystem::Initialize). Loading opens the file through the sound system's back
// end as a 3D sound with custom roll-off (modes 0x22), then applies its sound document: "modes" (keywords
// "_2D", "_3D", "LOOP", "UNIQUE", "_3DCUSTOMROLLOUT" adding bits), "sound_curve" ([distance, volume]
// points), "volume" (clamped to [0, 1]) and "loop" (-1 endless, -2 none, 0 or more a count). A file the
// back end cannot open gives no content. A member of a wrong JSON type is skipped with a warning naming
// the key and the file.
class SoundImporter : public TResourceImporter<SoundAPIs::Audio::AudioSound>
{
public:
    RTTI_DECLARE_TYPE;

    // The settings of a sound document applied to a sound; `path` names the file in warnings.
    static void ApplyMetaData(Sound& sound, const Json::Value& meta, const std::string& path = "");

protected:
    std::shared_ptr<IBase> LoadFromFile(const std::string& path,
                                        const std::shared_ptr<IResource>& resource) const override;
};
