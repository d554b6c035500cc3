#pragma once

#include "sound/audio/AudioTypes.h"

namespace Audio
{

class DSP;
class System;

// ChannelControl: what channels and channel groups share: volume, pause, the ended callback, the reverb
// send and a user pointer. Handles are owned by their System and reached through raw pointers; a channel
// that ended stays an inert handle (every call answers ERR_INVALID_HANDLE) for a while after its end
// (see System), a released group or a released system's objects are gone. Main thread only: every call
// must come from the thread that calls System::update.
class ChannelControl
{
public:
    ChannelControl(const ChannelControl&) = delete;
    ChannelControl& operator=(const ChannelControl&) = delete;
    virtual ~ChannelControl() = default;

    Result setPaused(bool paused);
    Result getPaused(bool* paused) const;
    // Any non-negative volume; 1 is unchanged.
    Result setVolume(float volume);
    Result getVolume(float* volume) const;
    Result setCallback(ChannelControlCallback callback);
    // The reverb send of instance 0 to 3 (kept as a value; the mixer adds no reverb).
    Result setReverbProperties(int instance, float wet);
    Result getReverbProperties(int instance, float* wet) const;
    Result setUserData(void* data);
    Result getUserData(void** data) const;

    // A channel stops at once and reports its end at the next update; a group stops its channels.
    virtual Result stop() = 0;
    // Channel operations; a group answers ERR_UNSUPPORTED.
    virtual Result setMode(Mode mode);
    virtual Result getMode(Mode* mode) const;
    virtual Result set3DAttributes(const Vector* position, const Vector* velocity);
    virtual Result setPan(float pan);
    virtual Result addDSP(int index, DSP* dsp);
    virtual Result removeDSP(DSP* dsp);

    ChannelControlType getControlType() const { return mType; }

protected:
    ChannelControl(System& system, ChannelControlType type) : mpSystem(&system), mType(type) {}
    virtual bool isAlive() const = 0;

    System* mpSystem;
    ChannelControlType mType;
    float mVolume = 1.0f;
    bool mbPaused = false;
    ChannelControlCallback mCallback = nullptr;
    float mReverbWet[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    void* mpUserData = nullptr;
};

} // namespace Audio
