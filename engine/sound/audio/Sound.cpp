/*
 * Stores a decoded sound and the defaults its future channels copy. Mode and loop count are read
 * once, when System::playSound makes a channel; the samples and the roll-off curve are read from
 * the sound on every mix. Release goes through the System, which ends the sound's channels first.
 */
#include "sound/audio/Sound.h"

#include <utility>

#include "sound/audio/System.h"

namespace Audio
{

Sound::Sound(System& system, std::vector<float> samples, int channels, Mode mode, std::string path)
    : mpSystem(&system), mSamples(std::move(samples)), mChannels(channels), mMode(mode),
      mPath(std::move(path))
{
}

Result Sound::release()
{
    return mpSystem->ReleaseSound(this);
}

Result Sound::setMode(Mode mode)
{
    // Only channels started after this call take the new mode; running ones keep the copy made at
    // playSound.
    mMode = mode;
    return OK;
}

Result Sound::getMode(Mode* mode) const
{
    if (!mode)
        return ERR_INVALID_PARAM;
    *mode = mMode;
    return OK;
}

Result Sound::setLoopCount(int count)
{
    if (count < -1)
        return ERR_INVALID_PARAM;
    mLoopCount = count;
    return OK;
}

Result Sound::getLoopCount(int* count) const
{
    if (!count)
        return ERR_INVALID_PARAM;
    *count = mLoopCount;
    return OK;
}

Result Sound::set3DCustomRolloff(const Vector* points, int count)
{
    if (count < 0 || (count > 0 && !points))
        return ERR_INVALID_PARAM;
    // The whole curve is checked before anything is assigned, so a refused call keeps the previous
    // curve. Equal distances pass, and ComputeGains then takes the later point's volume.
    for (int i = 1; i < count; ++i)
        if (points[i].x < points[i - 1].x)
            return ERR_INVALID_PARAM;
    mRolloff.assign(points, points + count);
    return OK;
}

Result Sound::get3DCustomRolloff(const Vector** points, int* count) const
{
    // The pointer aims into the stored vector, so after the next set3DCustomRolloff or the sound's
    // release it may no longer be valid.
    if (points)
        *points = mRolloff.empty() ? nullptr : mRolloff.data();
    if (count)
        *count = static_cast<int>(mRolloff.size());
    return OK;
}

Result Sound::getLength(unsigned* frames) const
{
    if (!frames)
        return ERR_INVALID_PARAM;
    *frames = getFrameCount();
    return OK;
}

Result Sound::getFormat(int* channels) const
{
    if (!channels)
        return ERR_INVALID_PARAM;
    *channels = mChannels;
    return OK;
}

} // namespace Audio
