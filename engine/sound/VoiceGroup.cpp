#include "sound/VoiceGroup.h"

RTTI_DEFINE_TYPE(VoiceGroup, "class VoiceGroup", IBase);

void VoiceGroup::setVolume(float volume)
{
    if (volume > 1.0f)
        volume = 1.0f;
    if (volume < 0.0f)
        volume = 0.0f;
    mVolume = volume;
    applyVolume(volume);
}
