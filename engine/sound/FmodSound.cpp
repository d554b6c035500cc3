/*
 * Connects a back-end sound handle to the shared Sound settings. Each mode setter first updates
 * the base mask, then ApplyModes sends the whole mask to the handle. The loop and roll-off setters
 * pass their values on in the same way. Every call to the handle is skipped while it is null, and
 * the handle is released on destruction.
 */
#include "sound/FmodSound.h"

#include "core/Console.h"
#include "sound/FmodAPI.h"
#include "sound/audio/Sound.h"
#include "world/TResourceImporter.h"

RTTI_DEFINE_TYPE(SoundAPIs::Fmod::FmodSound, "class SoundAPIs::Fmod::FmodSound", Sound);
RESOURCE_DEFINE_TYPES(SoundAPIs::Fmod::FmodSound, "class SoundAPIs::Fmod::FmodSound");

namespace SoundAPIs
{
namespace Fmod
{

FmodSound::FmodSound(Audio::Sound* sound, const unsigned int& modes) : Sound(modes), mpSound(sound) {}

FmodSound::~FmodSound()
{
    if (mpSound)
        mpSound->release();
}

// Sends the full translated mask, not only the change, so the handle always matches mModes.
void FmodSound::ApplyModes()
{
    if (mpSound)
        mpSound->setMode(FmodAPI::TranslateModes(mModes));
}

void FmodSound::setModes(const unsigned int& modes)
{
    Sound::setModes(modes);
    ApplyModes();
}

void FmodSound::addModes(const unsigned int& modes)
{
    Sound::addModes(modes);
    ApplyModes();
}

void FmodSound::removeModes(const unsigned int& modes)
{
    Sound::removeModes(modes);
    ApplyModes();
}

void FmodSound::setLoopCount(int count)
{
    if (count == mLoopCount)
        return;
    mLoopCount = count;
    // Goes through this class's addModes/removeModes, so the LOOP change reaches the handle before
    // the count does.
    if (count == -2)
        removeModes(SoundModes::LOOP);
    else
        addModes(SoundModes::LOOP);
    if (mpSound)
        mpSound->setLoopCount(count); // -2 is refused by the library: the mode already says "no loop"
}

void FmodSound::setRolloffCurve(const std::vector<std::pair<float, float>>& points)
{
    if (!mpSound)
        return;
    std::vector<Audio::Vector> vectors;
    vectors.reserve(points.size());
    // Each (distance, volume) point becomes a vector with z 0; e.g. (1, 1), (10, 0) become (1, 1,
    // 0), (10, 0, 0).
    for (const std::pair<float, float>& point : points)
        vectors.push_back(Audio::Vector{point.first, point.second, 0.0f});
    if (mpSound->set3DCustomRolloff(vectors.empty() ? nullptr : vectors.data(),
                                    static_cast<int>(vectors.size())) != Audio::OK)
    {
        // A refused curve leaves the sound with none, not with an older one.
        detail::LogLine("Error trying to set rolloffs.");
        mpSound->set3DCustomRolloff(nullptr, 0);
        mRolloff.clear();
        return;
    }
    // Stored only once the handle has accepted it, so getRolloffCurve reports what the handle
    // holds.
    mRolloff = std::move(vectors);
}

std::vector<std::pair<float, float>> FmodSound::getRolloffCurve() const
{
    std::vector<std::pair<float, float>> points;
    for (const Audio::Vector& point : mRolloff)
        points.emplace_back(point.x, point.y);
    return points;
}

} // namespace Fmod
} // namespace SoundAPIs
