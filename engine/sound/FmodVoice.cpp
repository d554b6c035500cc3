/*
 * Connects one playing back-end channel to the shared Voice settings. The apply hooks and setters
 * forward pause, pan, volume, 3D position, modes and loop count to the channel, and each does
 * nothing once the pointer is null. StopPlayback and ForgetChannel both stop the channel and drop
 * the pointer.
 */
#include "sound/FmodVoice.h"

#include "sound/FmodAPI.h"
#include "sound/audio/Channel.h"

RTTI_DEFINE_TYPE(SoundAPIs::Fmod::FmodVoice, "class SoundAPIs::Fmod::FmodVoice", Voice);

namespace SoundAPIs
{
namespace Fmod
{

FmodVoice::FmodVoice(Audio::Channel* channel, const unsigned int& modes, bool paused)
    : Voice(modes, paused), mpChannel(channel)
{
    if (mpChannel)
        mpChannel->setMode(FmodAPI::TranslateModes(modes));
}

FmodVoice::~FmodVoice()
{
    Stop();
}

void FmodVoice::apply3DPosition(float oldX, float oldY, float oldZ, float x, float y, float z)
{
    if (!mpChannel)
        return;
    const Audio::Vector position{x, y, z};
    // Velocity is the move since the previous position; e.g. going from (0, 0, 0) to (1, 0, 2)
    // gives (1, 0, 2).
    const Audio::Vector velocity{x - oldX, y - oldY, z - oldZ};
    mpChannel->set3DAttributes(&position, &velocity);
}

void FmodVoice::applyPause(bool paused)
{
    if (mpChannel)
        mpChannel->setPaused(paused);
}

void FmodVoice::applyPan(float pan)
{
    if (mpChannel)
        mpChannel->setPan(pan);
}

void FmodVoice::applyVolume(float volume)
{
    if (mpChannel)
        mpChannel->setVolume(volume);
}

void FmodVoice::StopPlayback()
{
    if (!mpChannel)
        return;
    mpChannel->stop();
    mpChannel = nullptr;
}

void FmodVoice::setModes(const unsigned int& modes)
{
    if (!mpChannel)
        return;
    mModes = modes;
    mpChannel->setMode(FmodAPI::TranslateModes(modes));
}

void FmodVoice::setLoopCount(int count)
{
    if (!mpChannel)
        return;
    if (count != mLoopCount)
    {
        mLoopCount = count;
        if (count == -2)
            Voice::removeModes(SoundModes::LOOP);
        else
            Voice::addModes(SoundModes::LOOP);
    }
    // Both -1 and -2 reach the channel as -1; e.g. 3 is sent as 3 with LOOP set, while -2 sends -1
    // with LOOP cleared, and the mask sent next decides whether it loops.
    mpChannel->setLoopCount(count == -1 || count == -2 ? -1 : count);
    mpChannel->setMode(FmodAPI::TranslateModes(mModes));
}

void FmodVoice::ForgetChannel()
{
    if (mpChannel)
        mpChannel->stop();
    mpChannel = nullptr;
}

} // namespace Fmod
} // namespace SoundAPIs
