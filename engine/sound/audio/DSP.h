#pragma once

#include "sound/audio/AudioTypes.h"

namespace Audio
{

class System;

// DSP: one effect made by System::createDSPByType. Type 5 is a high-pass filter (a biquad, cut-off
// 5000 Hz, resonance 1); every other type passes audio through. One DSP may sit on several channels:
// each channel keeps its own filter state (DSP::State). Owned by the System; release frees it after
// taking it off every channel. Main thread only.
class DSP
{
public:
    // The filter memory one channel keeps for one DSP (left and right).
    struct State
    {
        float x1[2] = {0.0f, 0.0f};
        float x2[2] = {0.0f, 0.0f};
        float y1[2] = {0.0f, 0.0f};
        float y2[2] = {0.0f, 0.0f};
    };

    DSP(System& system, int type, int sampleRate);
    DSP(const DSP&) = delete;
    DSP& operator=(const DSP&) = delete;

    Result release();
    Result getType(int* type) const;
    // Parameter 0 of the high-pass filter: its cut-off in Hz (10 to 22000); other types have none.
    Result setParameterFloat(int index, float value);
    Result getParameterFloat(int index, float* value) const;

    // Filters one stereo frame in place with the state of one channel.
    void Process(State& state, float& left, float& right) const;
    bool isPassThrough() const { return mType != DSP_TYPE_HIGHPASS; }

private:
    void ComputeCoefficients();

    System* mpSystem;
    int mType;
    int mSampleRate;
    float mCutoff = 5000.0f;
    float mResonance = 1.0f;
    float mB0 = 1.0f, mB1 = 0.0f, mB2 = 0.0f, mA1 = 0.0f, mA2 = 0.0f;
};

} // namespace Audio
