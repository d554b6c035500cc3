/*
 * Routes the library channels of audio voices through a library channel group and releases that
 * group at most once.
 */
#include "sound/AudioVoiceGroup.h"

#include "sound/AudioVoice.h"
#include "sound/audio/Channel.h"
#include "sound/audio/ChannelGroup.h"

RTTI_DEFINE_TYPE(SoundAPIs::Audio::AudioVoiceGroup, "class SoundAPIs::Audio::AudioVoiceGroup", VoiceGroup);

namespace SoundAPIs
{
namespace Audio
{

AudioVoiceGroup::~AudioVoiceGroup()
{
    ReleaseChannelGroup();
}

void AudioVoiceGroup::ReleaseChannelGroup()
{
    if (!mpGroup)
        return;
    mpGroup->release();
    // Nulling after release lets the destructor run after an explicit release without releasing
    // twice.
    mpGroup = nullptr;
}

void AudioVoiceGroup::applyVolume(float volume)
{
    if (mpGroup)
        mpGroup->setVolume(volume);
}

void AudioVoiceGroup::AttachVoice(std::shared_ptr<Voice> voice)
{
    // A voice of another back end casts to null and is treated like one without a channel.
    AudioVoice* audioVoice = dynamic_cast<AudioVoice*>(voice.get());
    ::Audio::Channel* channel = audioVoice ? audioVoice->getChannel() : nullptr;
    if (!channel || channel->setChannelGroup(mpGroup) != ::Audio::OK)
        RemoveVoice(voice);
}

void AudioVoiceGroup::DetachVoice(std::shared_ptr<Voice> voice)
{
    AudioVoice* audioVoice = dynamic_cast<AudioVoice*>(voice.get());
    // The library result is not checked; a voice without a channel needs no detaching.
    if (audioVoice && audioVoice->getChannel())
        audioVoice->getChannel()->setChannelGroup(nullptr);
}

} // namespace Audio
} // namespace SoundAPIs
