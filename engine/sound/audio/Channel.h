#pragma once

#include <vector>

#include "sound/audio/ChannelControl.h"
#include "sound/audio/DSP.h"

namespace Audio
{

class ChannelGroup;
class Sound;

// Channel: one play of a sound, made by System::playSound. It reads its sound from the start, through
// its effects, panned (2D: setPan; 3D: from the listener's right vector) and attenuated (3D: the
// sound's custom roll-off curve when the mode asks for it and the sound has one, else the inverse
// distance curve), scaled by its volume and its group's. It ends when a non-looping play reaches the
// sound's end or on stop; from then on it is inert and its end is reported at the next update. Owned by
// the System. Main thread only.
class Channel : public ChannelControl
{
public:
    Channel(System& system, Sound& sound, ChannelGroup* group);

    Result stop() override;
    Result setMode(Mode mode) override;
    Result getMode(Mode* mode) const override;
    // A null position or velocity keeps the stored one.
    Result set3DAttributes(const Vector* position, const Vector* velocity) override;
    Result get3DAttributes(Vector* position, Vector* velocity) const;
    // -1 (full left) to 1 (full right), for 2D plays.
    Result setPan(float pan) override;
    Result addDSP(int index, DSP* dsp) override;
    Result removeDSP(DSP* dsp) override;

    // -1 loops without end, 0 or more loops that many more times.
    Result setLoopCount(int count);
    Result getLoopCount(int* count) const;
    // Null routes the channel to the master group.
    Result setChannelGroup(ChannelGroup* group);
    Result getChannelGroup(ChannelGroup** group) const;
    Result isPlaying(bool* playing) const;
    // The play position in frames at the output rate.
    Result getPosition(unsigned* frames) const;
    Result getNumDSPs(int* count) const;

private:
    friend class System;

    struct Effect
    {
        DSP* dsp;
        DSP::State state;
    };

    bool isAlive() const override { return mbAlive; }

    Sound* mpSound;
    ChannelGroup* mpGroup;
    Mode mMode;
    int mLoopCount;
    int mLoopsDone = 0;
    unsigned mPosition = 0;
    float mPan = 0.0f;
    Vector mPosition3D;
    Vector mVelocity3D;
    std::vector<Effect> mEffects;
    float mLastGain[2] = {0.0f, 0.0f};
    bool mbHasLastGain = false;
    bool mbAlive = true;
    bool mbEndPending = false;
};

} // namespace Audio
