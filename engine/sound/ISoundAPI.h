#pragma once

#include <memory>
#include <string>
#include <utility>

#include "sound/Sound.h"

class Voice;
class VoiceGroup;

namespace SoundAPIs
{

// ISoundAPI: the audio back end as the sound system sees it. The sound system owns the one instance
// (installed with SoundSystem::InitializeAPI) and forwards to it; the back end delivers its end-of-sound
// notifications from inside Update, on the calling (main) thread.
class ISoundAPI
{
public:
    virtual ~ISoundAPI() = default;

    virtual void Update() = 0;
    virtual void setListenerPos(float x, float y, float z) = 0;
    virtual void setListenerUp(float x, float y, float z) = 0;
    virtual void setListenerForward(float x, float y, float z) = 0;
    // Most voices in use at once.
    virtual unsigned getVoiceLimit() const = 0;
    virtual void ReleaseVoice(std::shared_ptr<Voice> voice) = 0;
    // Empty when the file cannot be opened.
    virtual std::shared_ptr<Sound> LoadSound(const std::string& path, const unsigned int& modes) = 0;
    // Empty when nothing could be started.
    virtual std::shared_ptr<Voice> PlaySound(std::shared_ptr<Sound> sound, bool paused) = 0;
    virtual std::shared_ptr<VoiceGroup> CreateVoiceGroup(const std::string& name) = 0;
    virtual void DestroyVoiceGroup(std::shared_ptr<VoiceGroup> group) = 0;

    // The one 3D reverb zone.
    virtual bool ReverbIsActive() const = 0;
    virtual void ReverbGetPosition(float& x, float& y, float& z) const = 0;
    virtual std::pair<float, float> ReverbGetRange() const = 0;
    virtual float ReverbGetDecayTime() const = 0;
    virtual void ReverbGetDelay(float& a, float& b, float& c) const = 0;
    virtual void ReverbGetFrequencies(float& a, float& b, float& c) const = 0;
    virtual float ReverbGetDiffusion() const = 0;
    virtual float ReverbGetDensity() const = 0;
    virtual void ReverbGetRoomEffect(float& a, float& b, float& c) const = 0;
    virtual void ReverbSetActive(bool active) = 0;
    virtual void ReverbSetPosition(float x, float y, float z) = 0;
    virtual void ReverbSetRange(const std::pair<float, float>& range) = 0;
    virtual void ReverbSetDecayTime(float time) = 0;
    virtual void ReverbSetDelay(float a, float b, float c) = 0;
    virtual void ReverbSetFrequencies(float a, float b, float c) = 0;
    virtual void ReverbSetDiffusion(float diffusion) = 0;
    virtual void ReverbSetDensity(float density) = 0;
    virtual void ReverbSetRoomEffect(float a, float b, float c) = 0;

    virtual void AddEffectToVoice(const std::shared_ptr<Voice>& voice, SoundEffectType effect) = 0;
};

} // namespace SoundAPIs
