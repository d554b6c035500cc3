/*
 * Implements the per-play controls of a channel. Every call first checks that the channel is still
 * alive and answers ERR_INVALID_HANDLE once System::EndChannel has ended it. Setters only store
 * values in the channel's fields, which System::MixChannel and ComputeGains read at the next
 * update, so a change is heard from the next mixed block on.
 */
#include "sound/audio/Channel.h"

#include <algorithm>

#include "sound/audio/ChannelGroup.h"
#include "sound/audio/Sound.h"
#include "sound/audio/System.h"

namespace Audio
{

// The mode and loop count are copied from the sound when the play starts, so a later
// Sound::setMode or Sound::setLoopCount does not reach channels that are already playing.
Channel::Channel(System& system, Sound& sound, ChannelGroup* group)
    : ChannelControl(system, CHANNELCONTROL_CHANNEL), mpSound(&sound), mpGroup(group),
      mMode(sound.getModeBits()), mLoopCount(sound.getDefaultLoopCount())
{
}

Result Channel::stop()
{
    if (!mbAlive)
        return ERR_INVALID_HANDLE;
    // EndChannel marks the channel dead and moves it out of the live list. It also queues the end
    // callback, which DeliverEnds fires at the next update.
    mpSystem->EndChannel(this);
    return OK;
}

Result Channel::setMode(Mode mode)
{
    if (!mbAlive)
        return ERR_INVALID_HANDLE;
    mMode = mode;
    return OK;
}

Result Channel::getMode(Mode* mode) const
{
    if (!mbAlive)
        return ERR_INVALID_HANDLE;
    if (!mode)
        return ERR_INVALID_PARAM;
    *mode = mMode;
    return OK;
}

Result Channel::set3DAttributes(const Vector* position, const Vector* velocity)
{
    if (!mbAlive)
        return ERR_INVALID_HANDLE;
    if (position)
        mPosition3D = *position;
    if (velocity)
        mVelocity3D = *velocity;
    return OK;
}

Result Channel::get3DAttributes(Vector* position, Vector* velocity) const
{
    if (!mbAlive)
        return ERR_INVALID_HANDLE;
    if (position)
        *position = mPosition3D;
    if (velocity)
        *velocity = mVelocity3D;
    return OK;
}

Result Channel::setPan(float pan)
{
    if (!mbAlive)
        return ERR_INVALID_HANDLE;
    // Written as a negated range test so that NaN is refused too.
    if (!(pan >= -1.0f && pan <= 1.0f))
        return ERR_INVALID_PARAM;
    mPan = pan;
    return OK;
}

Result Channel::addDSP(int index, DSP* dsp)
{
    if (!mbAlive)
        return ERR_INVALID_HANDLE;
    if (!dsp)
        return ERR_INVALID_PARAM;
    for (const Effect& effect : mEffects)
        if (effect.dsp == dsp)
            return ERR_INVALID_PARAM;
    // A negative index, or one past the end, appends. With two effects, index 5 puts the new one
    // third and index 0 puts it first; effects run in list order, so the first one filters first.
    const std::size_t at =
        index < 0 || static_cast<std::size_t>(index) > mEffects.size() ? mEffects.size() : index;
    // Each insertion gets fresh, zeroed filter memory, so a DSP that is removed and added again
    // starts without its old history.
    mEffects.insert(mEffects.begin() + static_cast<std::ptrdiff_t>(at), Effect{dsp, DSP::State()});
    return OK;
}

Result Channel::removeDSP(DSP* dsp)
{
    if (!mbAlive)
        return ERR_INVALID_HANDLE;
    auto found =
        std::find_if(mEffects.begin(), mEffects.end(), [dsp](const Effect& e) { return e.dsp == dsp; });
    if (found == mEffects.end())
        return ERR_INVALID_PARAM;
    mEffects.erase(found);
    return OK;
}

Result Channel::setLoopCount(int count)
{
    if (!mbAlive)
        return ERR_INVALID_HANDLE;
    if (count < -1)
        return ERR_INVALID_PARAM;
    mLoopCount = count;
    // The count restarts from now: after setLoopCount(2) the channel plays to the end and then
    // twice more, whatever loops it has already done.
    mLoopsDone = 0;
    return OK;
}

Result Channel::getLoopCount(int* count) const
{
    if (!mbAlive)
        return ERR_INVALID_HANDLE;
    if (!count)
        return ERR_INVALID_PARAM;
    *count = mLoopCount;
    return OK;
}

Result Channel::setChannelGroup(ChannelGroup* group)
{
    if (!mbAlive)
        return ERR_INVALID_HANDLE;
    // Stored as given. nullptr means the master group to ComputeGains and CountChannels.
    mpGroup = group;
    return OK;
}

Result Channel::getChannelGroup(ChannelGroup** group) const
{
    if (!mbAlive)
        return ERR_INVALID_HANDLE;
    if (!group)
        return ERR_INVALID_PARAM;
    *group = mpGroup;
    return OK;
}

Result Channel::isPlaying(bool* playing) const
{
    if (!playing)
        return ERR_INVALID_PARAM;
    *playing = mbAlive;
    // Unlike the other getters, it writes its output even for an ended channel: it sets false,
    // then returns ERR_INVALID_HANDLE.
    return mbAlive ? OK : ERR_INVALID_HANDLE;
}

// The position restarts at 0 on every loop wrap, so it counts frames within the current pass.
Result Channel::getPosition(unsigned* frames) const
{
    if (!mbAlive)
        return ERR_INVALID_HANDLE;
    if (!frames)
        return ERR_INVALID_PARAM;
    *frames = mPosition;
    return OK;
}

Result Channel::getNumDSPs(int* count) const
{
    if (!mbAlive)
        return ERR_INVALID_HANDLE;
    if (!count)
        return ERR_INVALID_PARAM;
    *count = static_cast<int>(mEffects.size());
    return OK;
}

} // namespace Audio
