/*
 * Loop and volume rules shared by sounds and their voices.
 */
#include "sound/Sound.h"

RTTI_DEFINE_TYPE(Sound, "class Sound", IBase);

namespace detail
{

void SoundProperties::setLoopCount(int count)
{
    if (count == mLoopCount)
        return;
    mLoopCount = count;
    if (count == -2)
        removeModes(SoundModes::LOOP);
    else
        addModes(SoundModes::LOOP);
}

void SoundProperties::setVolume(float volume)
{
    // E.g. 1.5 is stored as 1 and -0.2 as 0 before applyVolume sees the value.
    if (volume > 1.0f)
        volume = 1.0f;
    if (volume < 0.0f)
        volume = 0.0f;
    mVolume = volume;
    applyVolume(volume);
}

} // namespace detail
