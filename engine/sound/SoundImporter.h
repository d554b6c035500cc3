#pragma once

#include <memory>
#include <string>

#include "core/RTTI.h"
#include "sound/FmodAPI.h"
#include "world/TResourceImporter.h"

// SoundImporter: makes the sound resources of ".mp3", ".wav" and ".ogg" files (one instance for the
// three, registered by SoundSystem::Initialize). Loading opens the file through the sound system's back
// end, then applies the file's metadata ("modes", "sound_curve", "volume", "loop"). A file the back
// end cannot open gives no content. A "modes" element that is not a string throws the JSON library's
// error.
class SoundImporter : public TResourceImporter<SoundAPIs::Fmod::FmodSound>
{
public:
    RTTI_DECLARE_TYPE;

    // The settings of a sound document applied to a sound (also used by tests and tools).
    static void ApplyMetaData(Sound& sound, const Json::Value& meta);

protected:
    std::shared_ptr<IBase> LoadFromFile(const std::string& path,
                                        const std::shared_ptr<IResource>& resource) const override;
};
