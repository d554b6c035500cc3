#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sound/AudioSound.h"
#include "sound/AudioVoice.h"
#include "sound/AudioVoiceGroup.h"
#include "sound/ISoundAPI.h"

namespace Audio
{
class ChannelControl;
class DSP;
class Reverb3D;
class System;
} // namespace Audio

namespace SoundAPIs
{
namespace Audio
{

// AudioAPI: the engine's audio back end on the project's audio library (sound/audio): created by the
// application as a shared object just before the sound system, which holds it until its own destruction.
// The constructor starts the library at 48000 Hz stereo with 100 channels, sets the listener and creates
// the reverb zone; a failure throws SoundSystemException of kind 0. A machine without an audio device
// (or the dummy driver) is accepted, with one warning. Update mixes and delivers the channels' ends;
// the end-of-sound hook stops the voice of the ended channel there. The destructor makes every voice,
// group and sound it made inert (their library objects go with the library) and never throws: a
// failed shut-down logs "An error ocurred during the shutdown.". Main thread only.
// The back end's namespace, SoundAPIs::Audio, carries the library's name; inside it the library is ::Audio.
class AudioAPI : public ISoundAPI
{
public:
    static constexpr unsigned scVoiceLimit = 100;
    static constexpr int scSampleRate = 48000;

    AudioAPI();
    ~AudioAPI() override;
    AudioAPI(const AudioAPI&) = delete;
    AudioAPI& operator=(const AudioAPI&) = delete;

    // Engine mode flags to the library's mode bits.
    static unsigned TranslateModes(unsigned modes);

    void Update() override;
    void setListenerPos(float x, float y, float z) override;
    void setListenerUp(float x, float y, float z) override;
    void setListenerForward(float x, float y, float z) override;
    unsigned getVoiceLimit() const override { return mVoiceLimit; }
    void ReleaseVoice(std::shared_ptr<Voice> voice) override;
    std::shared_ptr<Sound> LoadSound(const std::string& path, const unsigned int& modes) override;
    std::shared_ptr<Voice> PlaySound(std::shared_ptr<Sound> sound, bool paused) override;
    std::shared_ptr<VoiceGroup> CreateVoiceGroup(const std::string& name) override;
    void DestroyVoiceGroup(std::shared_ptr<VoiceGroup> group) override;

    bool ReverbIsActive() const override;
    void ReverbGetPosition(float& x, float& y, float& z) const override;
    std::pair<float, float> ReverbGetRange() const override;
    float ReverbGetDecayTime() const override;
    void ReverbGetDelay(float& a, float& b, float& c) const override;
    void ReverbGetFrequencies(float& a, float& b, float& c) const override;
    float ReverbGetDiffusion() const override;
    float ReverbGetDensity() const override;
    void ReverbGetRoomEffect(float& a, float& b, float& c) const override;
    void ReverbSetActive(bool active) override;
    void ReverbSetPosition(float x, float y, float z) override;
    void ReverbSetRange(const std::pair<float, float>& range) override;
    void ReverbSetDecayTime(float time) override;
    void ReverbSetDelay(float a, float b, float c) override;
    void ReverbSetFrequencies(float a, float b, float c) override;
    void ReverbSetDiffusion(float diffusion) override;
    void ReverbSetDensity(float density) override;
    void ReverbSetRoomEffect(float a, float b, float c) override;

    void AddEffectToVoice(const std::shared_ptr<Voice>& voice, SoundEffectType effect) override;

    // The library system (tests use its fixed-step and capture switches).
    ::Audio::System* getAudioSystem() const { return mpSystem; }
    // The voices started and not yet released, in start order.
    const std::vector<std::shared_ptr<AudioVoice>>& getVoices() const { return mVoices; }
    // The shared effect of a number (null while no voice carries it) and its count of voices.
    ::Audio::DSP* getEffectDSP(unsigned effect) const { return effect < 33 ? mEffects[effect].dsp : nullptr; }
    int getEffectUses(unsigned effect) const { return effect < 33 ? mEffects[effect].uses : 0; }

    // The one instance, or null.
    static AudioAPI* spInstance;

private:
    struct Effect
    {
        ::Audio::DSP* dsp = nullptr;
        int uses = 0;
    };

    void ReverbProblem(int result) const;
    void Shutdown() noexcept;

    ::Audio::System* mpSystem = nullptr;
    unsigned mVoiceLimit = 0;
    float mListenerPos[3] = {0.0f, 0.0f, 0.0f};
    float mListenerForward[3] = {0.0f, 0.0f, 1.0f};
    float mListenerUp[3] = {0.0f, 1.0f, 0.0f};
    std::vector<std::shared_ptr<AudioVoice>> mVoices;
    ::Audio::Reverb3D* mpReverb = nullptr;
    Effect mEffects[33];

    // Everything handed out, so that shut-down can make the survivors inert.
    std::vector<std::weak_ptr<AudioVoice>> mMadeVoices;
    std::vector<std::weak_ptr<AudioVoiceGroup>> mMadeGroups;
    std::vector<std::weak_ptr<AudioSound>> mMadeSounds;
};

} // namespace Audio
} // namespace SoundAPIs
