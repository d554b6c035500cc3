/*
 * Connects a VoiceGroup to a back-end channel group: attaching moves a voice's channel into the
 * group, detaching moves it out, and the group volume is set on the channel group.
 */
#include "sound/FmodVoiceGroup.h"

#include "sound/FmodVoice.h"
#include "sound/audio/Channel.h"
#include "sound/audio/ChannelGroup.h"

RTTI_DEFINE_TYPE(SoundAPIs::Fmod::FmodVoiceGroup, "class SoundAPIs::Fmod::FmodVoiceGroup", VoiceGroup);

namespace SoundAPIs
{
namespace Fmod
{

FmodVoiceGroup::~FmodVoiceGroup()
{
    ReleaseChannelGroup();
}

void FmodVoiceGroup::ReleaseChannelGroup()
{
    if (!mpGroup)
        return;
    mpGroup->release();
    // Nulled so that a later call, such as the one in the destructor, does nothing.
    mpGroup = nullptr;
}

void FmodVoiceGroup::applyVolume(float volume)
{
    if (mpGroup)
        mpGroup->setVolume(volume);
}

void FmodVoiceGroup::AttachVoice(std::shared_ptr<Voice> voice)
{
    FmodVoice* fmodVoice = dynamic_cast<FmodVoice*>(voice.get());
    Audio::Channel* channel = fmodVoice ? fmodVoice->getChannel() : nullptr;
    // A voice of another type, one without a channel, or one whose channel refuses the group is
    // handed to RemoveVoice.
    if (!channel || channel->setChannelGroup(mpGroup) != Audio::OK)
        RemoveVoice(voice);
}

void FmodVoiceGroup::DetachVoice(std::shared_ptr<Voice> voice)
{
    FmodVoice* fmodVoice = dynamic_cast<FmodVoice*>(voice.get());
    if (fmodVoice && fmodVoice->getChannel())
        fmodVoice->getChannel()->setChannelGroup(nullptr);
}

} // namespace Fmod
} // namespace SoundAPIs
