/*
 * Keeps a library sound in step with the engine's sound state: every mode change updates the base
 * class's bits first and then sends their translation, and the roll-off curve is cached as library
 * vectors so it can be read back without a library call.
 */
#include "sound/AudioSound.h"

#include "core/Console.h"
#include "sound/AudioAPI.h"
#include "sound/audio/Sound.h"
#include "world/TResourceImporter.h"

RTTI_DEFINE_TYPE(SoundAPIs::Audio::AudioSound, "class SoundAPIs::Audio::AudioSound", Sound);
RESOURCE_DEFINE_TYPES(SoundAPIs::Audio::AudioSound, "class SoundAPIs::Audio::AudioSound");

namespace SoundAPIs
{
namespace Audio
{

AudioSound::AudioSound(::Audio::Sound* sound, const unsigned int& modes) : Sound(modes), mpSound(sound) {}

AudioSound::~AudioSound()
{
    // A null sound (nothing loaded, or forgotten at shut-down) is not released.
    if (mpSound)
        mpSound->release();
}

void AudioSound::ApplyModes()
{
    if (mpSound)
        mpSound->setMode(AudioAPI::TranslateModes(mModes));
}

void AudioSound::setModes(const unsigned int& modes)
{
    Sound::setModes(modes);
    ApplyModes();
}

void AudioSound::addModes(const unsigned int& modes)
{
    Sound::addModes(modes);
    ApplyModes();
}

void AudioSound::removeModes(const unsigned int& modes)
{
    Sound::removeModes(modes);
    ApplyModes();
}

void AudioSound::setLoopCount(int count)
{
    // A repeated count returns before touching the modes or the library.
    if (count == mLoopCount)
        return;
    mLoopCount = count;
    // Only -2 clears LOOP; every other count, -1 and 0 included, sets it, and the new mode reaches
    // the library before the count does.
    if (count == -2)
        removeModes(SoundModes::LOOP);
    else
        addModes(SoundModes::LOOP);
    if (mpSound)
        mpSound->setLoopCount(count); // -2 is refused by the library: the mode already says "no loop"
}

void AudioSound::setRolloffCurve(const std::vector<std::pair<float, float>>& points)
{
    if (!mpSound)
        return;
    std::vector<::Audio::Vector> vectors;
    vectors.reserve(points.size());
    // Each (distance, volume) pair becomes a vector with z of 0; an empty list passes null and 0,
    // which sets no curve.
    for (const std::pair<float, float>& point : points)
        vectors.push_back(::Audio::Vector{point.first, point.second, 0.0f});
    if (mpSound->set3DCustomRolloff(vectors.empty() ? nullptr : vectors.data(),
                                    static_cast<int>(vectors.size())) != ::Audio::OK)
    {
        // A refused curve leaves the sound with none, not with an older one.
        detail::LogLine("Error trying to set rolloffs.");
        mpSound->set3DCustomRolloff(nullptr, 0);
        mRolloff.clear();
        return;
    }
    // Moving keeps the buffer just handed to the library as the cache.
    mRolloff = std::move(vectors);
}

std::vector<std::pair<float, float>> AudioSound::getRolloffCurve() const
{
    std::vector<std::pair<float, float>> points;
    // The z of 0 added when setting is dropped again.
    for (const ::Audio::Vector& point : mRolloff)
        points.emplace_back(point.x, point.y);
    return points;
}

} // namespace Audio
} // namespace SoundAPIs
