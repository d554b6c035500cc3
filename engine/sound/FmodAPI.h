#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/RTTI.h"
#include "sound/ISoundAPI.h"
#include "sound/Sound.h"

namespace SoundAPIs
{
namespace Fmod
{

// FmodSound: the sound object of this back end, the content type of sound resources. Without the vendor
// audio library no sound is decoded: isLoaded is false and the curve is only kept.
class FmodSound : public Sound
{
public:
    RTTI_DECLARE_TYPE;

    explicit FmodSound(const unsigned int& modes = 0x22) : Sound(modes) {}

    bool isLoaded() const override { return false; }
    void setRolloffCurve(const std::vector<std::pair<float, float>>& points) override;
    void applyVolume(float) override {}

    const std::vector<std::pair<float, float>>& getRolloffCurve() const { return mRolloff; }

private:
    std::vector<std::pair<float, float>> mRolloff;
};

// FmodAPI: the engine's audio back end, created by the application as a shared object just before the
// sound system and released with it. Its constructor starts the platform audio; a machine without an
// audio device (or the dummy driver) is accepted, with one warning. Until the vendor library is linked
// it plays nothing: LoadSound, PlaySound and CreateVoiceGroup give empty pointers, the reverb is kept
// as plain values. Main thread only.
class FmodAPI : public ISoundAPI
{
public:
    static constexpr unsigned scVoiceLimit = 100;

    FmodAPI();
    ~FmodAPI() override;
    FmodAPI(const FmodAPI&) = delete;
    FmodAPI& operator=(const FmodAPI&) = delete;

    // True when the platform audio started.
    bool isStarted() const { return mbStarted; }

    void Update() override {}
    void setListenerPos(float x, float y, float z) override;
    void setListenerUp(float x, float y, float z) override;
    void setListenerForward(float x, float y, float z) override;
    unsigned getVoiceLimit() const override { return scVoiceLimit; }
    void ReleaseVoice(std::shared_ptr<Voice>) override {}
    std::shared_ptr<Sound> LoadSound(const std::string& path, const unsigned int& modes) override;
    std::shared_ptr<Voice> PlaySound(std::shared_ptr<Sound> sound, bool paused) override;
    std::shared_ptr<VoiceGroup> CreateVoiceGroup(const std::string& name) override;
    void DestroyVoiceGroup(std::shared_ptr<VoiceGroup>) override {}

    bool ReverbIsActive() const override { return mReverb.active; }
    void ReverbGetPosition(float& x, float& y, float& z) const override;
    std::pair<float, float> ReverbGetRange() const override { return mReverb.range; }
    float ReverbGetDecayTime() const override { return mReverb.decayTime; }
    void ReverbGetDelay(float& a, float& b, float& c) const override;
    void ReverbGetFrequencies(float& a, float& b, float& c) const override;
    float ReverbGetDiffusion() const override { return mReverb.diffusion; }
    float ReverbGetDensity() const override { return mReverb.density; }
    void ReverbGetRoomEffect(float& a, float& b, float& c) const override;
    void ReverbSetActive(bool active) override { mReverb.active = active; }
    void ReverbSetPosition(float x, float y, float z) override;
    void ReverbSetRange(const std::pair<float, float>& range) override { mReverb.range = range; }
    void ReverbSetDecayTime(float time) override { mReverb.decayTime = time; }
    void ReverbSetDelay(float a, float b, float c) override;
    void ReverbSetFrequencies(float a, float b, float c) override;
    void ReverbSetDiffusion(float diffusion) override { mReverb.diffusion = diffusion; }
    void ReverbSetDensity(float density) override { mReverb.density = density; }
    void ReverbSetRoomEffect(float a, float b, float c) override;

    void AddEffectToVoice(const std::shared_ptr<Voice>&, SoundEffectType) override {}

    // The one instance, or null.
    static FmodAPI* spInstance;

private:
    struct Reverb
    {
        bool active = false;
        float position[3] = {0.0f, 0.0f, 0.0f};
        std::pair<float, float> range{0.0f, 0.0f};
        float decayTime = 0.0f;
        float delay[3] = {0.0f, 0.0f, 0.0f};
        float frequencies[3] = {0.0f, 0.0f, 0.0f};
        float diffusion = 0.0f;
        float density = 0.0f;
        float roomEffect[3] = {0.0f, 0.0f, 0.0f};
    };

    bool mbStarted = false;
    float mListenerPos[3] = {0.0f, 0.0f, 0.0f};
    float mListenerForward[3] = {0.0f, 0.0f, -1.0f};
    float mListenerUp[3] = {0.0f, 1.0f, 0.0f};
    Reverb mReverb;
};

} // namespace Fmod
} // namespace SoundAPIs
