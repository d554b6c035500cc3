/*
 * Keeps a group's voice list and each voice's weak back link in step, calling the back end's
 * attach and detach hooks as voices join and leave, and clamps the group volume before handing it
 * on.
 */
#include "sound/VoiceGroup.h"

#include <algorithm>

#include "sound/Voice.h"

RTTI_DEFINE_TYPE(VoiceGroup, "class VoiceGroup", IBase);

void VoiceGroup::AddVoice(std::shared_ptr<Voice> voice)
{
    // A member added again is ignored, so AttachVoice is not called twice for one voice.
    if (!voice || hasVoice(voice))
        return;
    // The old group detaches the voice first, so it is routed through one group at a time.
    if (std::shared_ptr<VoiceGroup> old = voice->getVoiceGroup())
        old->RemoveVoice(voice);
    voice->mGroup = weak_from_this();
    mVoices.push_back(voice);
    AttachVoice(voice);
}

void VoiceGroup::RemoveVoice(std::shared_ptr<Voice> voice)
{
    auto found = std::find(mVoices.begin(), mVoices.end(), voice);
    if (!voice || found == mVoices.end())
        return;
    DetachVoice(voice);
    // DetachVoice may have changed the list; find the entry again.
    found = std::find(mVoices.begin(), mVoices.end(), voice);
    if (found != mVoices.end())
        mVoices.erase(found);
    voice->mGroup.reset();
}

void VoiceGroup::RemoveAllVoices()
{
    // Iterates a copy because DetachVoice may change the list.
    const std::vector<std::shared_ptr<Voice>> voices = mVoices;
    for (const std::shared_ptr<Voice>& voice : voices)
    {
        DetachVoice(voice);
        voice->mGroup.reset();
    }
    mVoices.clear();
}

bool VoiceGroup::hasVoice(const std::shared_ptr<Voice>& voice) const
{
    return std::find(mVoices.begin(), mVoices.end(), voice) != mVoices.end();
}

void VoiceGroup::setVolume(float volume)
{
    if (volume > 1.0f)
        volume = 1.0f;
    if (volume < 0.0f)
        volume = 0.0f;
    mVolume = volume;
    applyVolume(volume);
}
