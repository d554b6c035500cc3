/*
 * Forwards a voice's pause, pan, volume, position, modes and loop count to its library channel,
 * and each forward is skipped once the channel pointer is null.
 */
#include "sound/AudioVoice.h"

#include "sound/AudioAPI.h"
#include "sound/audio/Channel.h"

RTTI_DEFINE_TYPE(SoundAPIs::Audio::AudioVoice, "class SoundAPIs::Audio::AudioVoice", Voice);

namespace SoundAPIs
{
namespace Audio
{

AudioVoice::AudioVoice(::Audio::Channel* channel, const unsigned int& modes, bool paused)
    : Voice(modes, paused), mpChannel(channel)
{
    if (mpChannel)
        mpChannel->setMode(AudioAPI::TranslateModes(modes));
}

AudioVoice::~AudioVoice()
{
    Stop();
}

void AudioVoice::apply3DPosition(float oldX, float oldY, float oldZ, float x, float y, float z)
{
    if (!mpChannel)
        return;
    // Velocity is the move since the last position, per call: old (0,0,0) to new (1,0,2) gives
    // (1,0,2).
    const ::Audio::Vector position{x, y, z};
    const ::Audio::Vector velocity{x - oldX, y - oldY, z - oldZ};
    mpChannel->set3DAttributes(&position, &velocity);
}

void AudioVoice::applyPause(bool paused)
{
    if (mpChannel)
        mpChannel->setPaused(paused);
}

void AudioVoice::applyPan(float pan)
{
    if (mpChannel)
        mpChannel->setPan(pan);
}

void AudioVoice::applyVolume(float volume)
{
    if (mpChannel)
        mpChannel->setVolume(volume);
}

void AudioVoice::StopPlayback()
{
    if (!mpChannel)
        return;
    mpChannel->stop();
    // Nulling the channel makes later calls, a second stop included, do nothing.
    mpChannel = nullptr;
}

void AudioVoice::setModes(const unsigned int& modes)
{
    if (!mpChannel)
        return;
    mModes = modes;
    mpChannel->setMode(AudioAPI::TranslateModes(modes));
}

void AudioVoice::setLoopCount(int count)
{
    if (!mpChannel)
        return;
    // Only -2 clears LOOP and any other new count sets it; an unchanged count still re-applies the
    // count and modes below.
    if (count != mLoopCount)
    {
        mLoopCount = count;
        if (count == -2)
            Voice::removeModes(SoundModes::LOOP);
        else
            Voice::addModes(SoundModes::LOOP);
    }
    // -1 and -2 both reach the channel as -1, and -2 differs only by LOOP being cleared: count 3
    // passes 3, count -2 passes -1.
    mpChannel->setLoopCount(count == -1 || count == -2 ? -1 : count);
    mpChannel->setMode(AudioAPI::TranslateModes(mModes));
}

void AudioVoice::ForgetChannel()
{
    if (mpChannel)
        mpChannel->stop();
    mpChannel = nullptr;
}

} // namespace Audio
} // namespace SoundAPIs
