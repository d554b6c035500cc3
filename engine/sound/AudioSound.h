#pragma once

#include <utility>
#include <vector>

#include "core/RTTI.h"
#include "sound/Sound.h"
#include "sound/audio/AudioTypes.h"

namespace Audio
{
class Sound;
}

namespace SoundAPIs
{
namespace Audio
{

// AudioSound: the back end's sound, the content type of sound resources: an audio-library sound (null
// when none was loaded, or once the back end has shut down) and the roll-off points last handed to it.
// Mode and loop changes go to the library sound at once. Destroying it releases the library sound.
// Made by AudioAPI::LoadSound. Main thread only.
class AudioSound : public Sound
{
public:
    RTTI_DECLARE_TYPE;

    explicit AudioSound(::Audio::Sound* sound = nullptr, const unsigned int& modes = 0x22);
    ~AudioSound() override;
    AudioSound(const AudioSound&) = delete;
    AudioSound& operator=(const AudioSound&) = delete;

    void setModes(const unsigned int& modes) override;
    void addModes(const unsigned int& modes) override;
    void removeModes(const unsigned int& modes) override;
    void setLoopCount(int count) override;
    void applyVolume(float) override {}
    bool isLoaded() const override { return mpSound != nullptr; }
    // Distances may not decrease: such a curve is refused with "Error trying to set rolloffs." and the
    // sound is left without a curve. Nothing happens without a library sound.
    void setRolloffCurve(const std::vector<std::pair<float, float>>& points) override;

    // The curve as (distance, volume) pairs.
    std::vector<std::pair<float, float>> getRolloffCurve() const;
    ::Audio::Sound* getAudioSound() const { return mpSound; }
    // Drops the library sound without a library call (the back end is shutting down).
    void ForgetAudioSound() { mpSound = nullptr; }

private:
    void ApplyModes();

    ::Audio::Sound* mpSound;
    std::vector<::Audio::Vector> mRolloff;
};

} // namespace Audio
} // namespace SoundAPIs
