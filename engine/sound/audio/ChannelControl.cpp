/*
 * Implements the controls that channels and groups share. Each call asks the subclass through
 * isAlive whether the handle still works, then stores or reads a plain field that System's mixer
 * consults. The virtual channel operations default to ERR_UNSUPPORTED, which is what a group,
 * always alive, answers; Channel overrides them.
 */
#include "sound/audio/ChannelControl.h"

namespace Audio
{

Result ChannelControl::setPaused(bool paused)
{
    if (!isAlive())
        return ERR_INVALID_HANDLE;
    mbPaused = paused;
    return OK;
}

Result ChannelControl::getPaused(bool* paused) const
{
    if (!isAlive())
        return ERR_INVALID_HANDLE;
    if (!paused)
        return ERR_INVALID_PARAM;
    *paused = mbPaused;
    return OK;
}

Result ChannelControl::setVolume(float volume)
{
    if (!isAlive())
        return ERR_INVALID_HANDLE;
    // There is no upper bound: a volume of 2 doubles the gain, and only the summed mix output is
    // later clamped to -1..1.
    if (!(volume >= 0.0f)) // also refuses NaN
        return ERR_INVALID_PARAM;
    mVolume = volume;
    return OK;
}

Result ChannelControl::getVolume(float* volume) const
{
    if (!isAlive())
        return ERR_INVALID_HANDLE;
    if (!volume)
        return ERR_INVALID_PARAM;
    *volume = mVolume;
    return OK;
}

Result ChannelControl::setCallback(ChannelControlCallback callback)
{
    if (!isAlive())
        return ERR_INVALID_HANDLE;
    mCallback = callback;
    return OK;
}

Result ChannelControl::setReverbProperties(int instance, float wet)
{
    if (!isAlive())
        return ERR_INVALID_HANDLE;
    // The instance indexes the four-entry mReverbWet array, so 0 to 3 are its only valid values.
    // The wet level itself is stored without a check.
    if (instance < 0 || instance > 3)
        return ERR_INVALID_PARAM;
    mReverbWet[instance] = wet;
    return OK;
}

Result ChannelControl::getReverbProperties(int instance, float* wet) const
{
    if (!isAlive())
        return ERR_INVALID_HANDLE;
    if (instance < 0 || instance > 3 || !wet)
        return ERR_INVALID_PARAM;
    *wet = mReverbWet[instance];
    return OK;
}

Result ChannelControl::setUserData(void* data)
{
    if (!isAlive())
        return ERR_INVALID_HANDLE;
    mpUserData = data;
    return OK;
}

Result ChannelControl::getUserData(void** data) const
{
    if (!isAlive())
        return ERR_INVALID_HANDLE;
    if (!data)
        return ERR_INVALID_PARAM;
    *data = mpUserData;
    return OK;
}

Result ChannelControl::setMode(Mode)
{
    // A dead handle still reports ERR_INVALID_HANDLE first, so callers see the same error order as
    // for the implemented calls.
    return isAlive() ? ERR_UNSUPPORTED : ERR_INVALID_HANDLE;
}

Result ChannelControl::getMode(Mode*) const
{
    return isAlive() ? ERR_UNSUPPORTED : ERR_INVALID_HANDLE;
}

Result ChannelControl::set3DAttributes(const Vector*, const Vector*)
{
    return isAlive() ? ERR_UNSUPPORTED : ERR_INVALID_HANDLE;
}

Result ChannelControl::setPan(float)
{
    return isAlive() ? ERR_UNSUPPORTED : ERR_INVALID_HANDLE;
}

Result ChannelControl::addDSP(int, DSP*)
{
    return isAlive() ? ERR_UNSUPPORTED : ERR_INVALID_HANDLE;
}

Result ChannelControl::removeDSP(DSP*)
{
    return isAlive() ? ERR_UNSUPPORTED : ERR_INVALID_HANDLE;
}

} // namespace Audio
