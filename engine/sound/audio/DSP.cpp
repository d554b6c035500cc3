/*
 * Implements the high-pass biquad. The coefficients are recomputed whenever the cut-off changes
 * and are shared by every channel using the DSP, while Process updates the caller's per-channel
 * State for each frame. Types other than the high-pass leave samples untouched.
 */
#include "sound/audio/DSP.h"

#include <algorithm>
#include <cmath>

#include "sound/audio/System.h"

namespace Audio
{

DSP::DSP(System& system, int type, int sampleRate) : mpSystem(&system), mType(type), mSampleRate(sampleRate)
{
    ComputeCoefficients();
}

Result DSP::release()
{
    return mpSystem->ReleaseDSP(this);
}

Result DSP::getType(int* type) const
{
    if (!type)
        return ERR_INVALID_PARAM;
    *type = mType;
    return OK;
}

Result DSP::setParameterFloat(int index, float value)
{
    if (mType != DSP_TYPE_HIGHPASS || index != 0)
        return ERR_INVALID_PARAM;
    if (!(value >= 10.0f && value <= 22000.0f))
        return ERR_INVALID_PARAM;
    mCutoff = value;
    ComputeCoefficients();
    return OK;
}

Result DSP::getParameterFloat(int index, float* value) const
{
    if (mType != DSP_TYPE_HIGHPASS || index != 0 || !value)
        return ERR_INVALID_PARAM;
    *value = mCutoff;
    return OK;
}

void DSP::ComputeCoefficients()
{
    if (mType != DSP_TYPE_HIGHPASS)
        return;
    // Audio EQ cookbook high-pass; the cut-off stays below the Nyquist frequency.
    const double pi = 3.14159265358979323846;
    // Capping at 0.45 of the output rate keeps w0 below pi: at 8000 Hz, the default 5000 Hz
    // cut-off becomes 3600 Hz.
    const double cutoff = std::min(static_cast<double>(mCutoff), 0.45 * mSampleRate);
    const double w0 = 2.0 * pi * cutoff / mSampleRate;
    const double cosw = std::cos(w0);
    // mResonance acts as Q; at 1, alpha is sin(w0) / 2.
    const double alpha = std::sin(w0) / (2.0 * mResonance);
    const double a0 = 1.0 + alpha;
    // Every coefficient is divided by a0, so the recurrence in Process needs no division.
    mB0 = static_cast<float>((1.0 + cosw) / 2.0 / a0);
    mB1 = static_cast<float>(-(1.0 + cosw) / a0);
    mB2 = mB0;
    mA1 = static_cast<float>(-2.0 * cosw / a0);
    mA2 = static_cast<float>((1.0 - alpha) / a0);
}

void DSP::Process(State& state, float& left, float& right) const
{
    if (mType != DSP_TYPE_HIGHPASS)
        return;
    float* samples[2] = {&left, &right};
    for (int c = 0; c < 2; ++c)
    {
        const float x = *samples[c];
        const float y =
            mB0 * x + mB1 * state.x1[c] + mB2 * state.x2[c] - mA1 * state.y1[c] - mA2 * state.y2[c];
        // The history shifts after the output is computed: x2 and y2 take the previous frame's
        // values, then x1 and y1 take the current ones, so the next frame sees this one as one
        // step back.
        state.x2[c] = state.x1[c];
        state.x1[c] = x;
        state.y2[c] = state.y1[c];
        state.y1[c] = y;
        *samples[c] = y;
    }
}

} // namespace Audio
