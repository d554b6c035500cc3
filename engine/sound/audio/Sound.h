#pragma once

#include <string>
#include <vector>

#include "sound/audio/AudioTypes.h"

namespace Audio
{

class System;

// Sound: one decoded audio file (mono or stereo float samples at the System's output rate), with the
// mode, loop count and custom roll-off curve that new channels of it start with. Made by
// System::createSound; owned by the System; release stops its channels and frees it. Main thread only.
class Sound
{
public:
    Sound(System& system, std::vector<float> samples, int channels, Mode mode, std::string path);
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    Result release();
    Result setMode(Mode mode);
    Result getMode(Mode* mode) const;
    // -1 loops without end, 0 or more loops that many more times; anything else is refused.
    Result setLoopCount(int count);
    Result getLoopCount(int* count) const;
    // (x distance, y volume) points; distances may not decrease (refused, the old curve stays).
    // The points are copied. No points (count 0) clears the curve.
    Result set3DCustomRolloff(const Vector* points, int count);
    Result get3DCustomRolloff(const Vector** points, int* count) const;
    // Length in frames at the output rate.
    Result getLength(unsigned* frames) const;
    Result getFormat(int* channels) const;

    const std::vector<float>& getSamples() const { return mSamples; }
    int getChannelCount() const { return mChannels; }
    unsigned getFrameCount() const { return static_cast<unsigned>(mSamples.size() / mChannels); }
    const std::vector<Vector>& getRolloff() const { return mRolloff; }
    Mode getModeBits() const { return mMode; }
    int getDefaultLoopCount() const { return mLoopCount; }
    const std::string& getPath() const { return mPath; }

private:
    System* mpSystem;
    std::vector<float> mSamples; // interleaved
    int mChannels;
    Mode mMode;
    int mLoopCount = -1;
    std::vector<Vector> mRolloff;
    std::string mPath;
};

} // namespace Audio
