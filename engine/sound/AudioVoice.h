#pragma once

#include "core/RTTI.h"
#include "sound/Voice.h"

namespace Audio
{
class Channel;
}

namespace SoundAPIs
{
namespace Audio
{

// AudioVoice: a voice on an audio-library channel; the channel is null once the voice stopped (or the
// back end shut down), and then every back-end operation does nothing. Destroying it stops it first.
// Made by AudioAPI::PlaySound. Main thread only.
class AudioVoice : public Voice
{
public:
    RTTI_DECLARE_TYPE;

    AudioVoice(::Audio::Channel* channel, const unsigned int& modes, bool paused);
    ~AudioVoice() override;

    bool isValid() const override { return mpChannel != nullptr; }
    void apply3DPosition(float oldX, float oldY, float oldZ, float x, float y, float z) override;
    void applyPause(bool paused) override;
    void applyPan(float pan) override;
    void applyVolume(float volume) override;
    void StopPlayback() override;
    // With no channel nothing is stored.
    void setModes(const unsigned int& modes) override;
    // With no channel nothing at all; otherwise records the count and re-applies loop count and modes.
    void setLoopCount(int count) override;

    ::Audio::Channel* getChannel() const { return mpChannel; }
    // Drops the channel without running the end callback (the back end is shutting down).
    void ForgetChannel();

private:
    ::Audio::Channel* mpChannel;
};

} // namespace Audio
} // namespace SoundAPIs
