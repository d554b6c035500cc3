#pragma once

#include <string>

#include "core/RTTI.h"
#include "sound/VoiceGroup.h"

namespace Audio
{
class ChannelGroup;
}

namespace SoundAPIs
{
namespace Audio
{

// AudioVoiceGroup: a voice group on an audio-library channel group (null once destroyed or once the back
// end shut down). Destroying it releases the channel group. Made by AudioAPI::CreateVoiceGroup. Main
// thread only.
class AudioVoiceGroup : public VoiceGroup
{
public:
    RTTI_DECLARE_TYPE;

    AudioVoiceGroup(const std::string& name, ::Audio::ChannelGroup* group) : VoiceGroup(name), mpGroup(group)
    {
    }
    ~AudioVoiceGroup() override;
    AudioVoiceGroup(const AudioVoiceGroup&) = delete;
    AudioVoiceGroup& operator=(const AudioVoiceGroup&) = delete;

    bool isValid() const override { return mpGroup != nullptr; }
    void applyVolume(float volume) override;
    // Routes the voice's channel through the group; a voice without a channel, or one the library
    // refuses, leaves the group again.
    void AttachVoice(std::shared_ptr<Voice> voice) override;
    void DetachVoice(std::shared_ptr<Voice> voice) override;

    ::Audio::ChannelGroup* getChannelGroup() const { return mpGroup; }
    // Releases the channel group (when there is one) and forgets it.
    void ReleaseChannelGroup();
    // Drops the channel group without a library call (the back end is shutting down).
    void ForgetChannelGroup() { mpGroup = nullptr; }

private:
    ::Audio::ChannelGroup* mpGroup;
};

} // namespace Audio
} // namespace SoundAPIs
