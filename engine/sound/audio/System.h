#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "sound/audio/AudioTypes.h"

namespace Audio
{

class Channel;
class ChannelGroup;
class DSP;
class Reverb3D;
class Sound;

// System: the audio library's root. Made by System_Create, started by init, freed by release (every
// sound, channel, group, effect and reverb it made goes with it).
//
// init opens SDL2's default audio output for float stereo at the software format's rate (48000 Hz
// unless setSoftwareFormat asked for another before init) and starts it; a machine without an audio
// device still starts (hasOutput is false) and mixes into nothing. Nothing runs on another thread: update,
// called once a frame, mixes the playing channels on the calling thread and queues the result with
// SDL_QueueAudio, keeping about 75 ms (at most 100 ms) queued; without an output it mixes the time that
// passed. After mixing, update calls the ended callback of every channel that ended since the previous
// update, in the order they ended; a callback may stop, re-route or start channels (a channel started
// there is mixed from the next update on).
//
// Test switches: setFixedMixStep makes every update mix exactly step x rate frames (the remainder is
// carried), so ends fall on known updates; setCaptureBuffer appends every mixed frame (left, right) to
// a vector.
//
// Handles: an ended channel stays an inert handle (calls answer ERR_INVALID_HANDLE) until 1024 later
// channel ends have passed; released sounds, groups, effects and reverbs are freed at once. Main thread
// only: every call must come from the thread that calls update.
class System
{
public:
    System();
    ~System();
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    // Before init only; rates from 8000 to 192000, stereo (or default) speaker mode.
    Result setSoftwareFormat(int sampleRate, SpeakerMode speakerMode, int numRawSpeakers);
    Result getSoftwareFormat(int* sampleRate, SpeakerMode* speakerMode, int* numRawSpeakers) const;
    // maxChannels (1 to 4096) is the most channels playing at once.
    Result init(int maxChannels, unsigned flags, void* extraDriverData);
    // Frees the system and everything it made; the pointer is invalid afterwards.
    Result release();
    Result update();

    // Only listener 0. Forward and up need not be unit vectors; null arguments keep the stored values.
    Result set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity,
                                   const Vector* forward, const Vector* up);
    Result get3DListenerAttributes(int listener, Vector* position, Vector* velocity, Vector* forward,
                                   Vector* up) const;

    // Decodes the whole file now. `extraInfo` must be null.
    Result createSound(const char* path, Mode mode, void* extraInfo, Sound** sound);
    // Null group: the master group. ERR_CHANNEL_ALLOC when maxChannels are playing.
    Result playSound(Sound* sound, ChannelGroup* group, bool paused, Channel** channel);
    Result createChannelGroup(const char* name, ChannelGroup** group);
    Result getMasterChannelGroup(ChannelGroup** group);
    Result createDSPByType(int type, DSP** dsp);
    Result createReverb3D(Reverb3D** reverb);
    Result getChannelsPlaying(int* channels) const;

    // Test switches (see the class comment). A step of 0 returns to queue-driven mixing.
    Result setFixedMixStep(float seconds);
    void setCaptureBuffer(std::vector<float>* capture) { mpCapture = capture; }

    bool isInitialized() const { return mbInitialized; }
    bool hasOutput() const { return mDevice != 0; }
    // Why the output did not open (empty when it did).
    const std::string& getOutputError() const { return mOutputError; }
    // The SDL audio device, 0 without an output.
    std::uint32_t getOutputDevice() const { return mDevice; }

    // Makes the next release report ERR_INTERNAL (it still frees everything), for shut-down tests.
    static bool sbFailNextReleaseForTesting;

private:
    friend class Channel;
    friend class ChannelGroup;
    friend class DSP;
    friend class Reverb3D;
    friend class Sound;

    Result ReleaseSound(Sound* sound);
    Result ReleaseDSP(DSP* dsp);
    Result ReleaseReverb(Reverb3D* reverb);
    Result ReleaseGroup(ChannelGroup* group);
    void EndChannel(Channel* channel);
    void StopGroup(ChannelGroup* group);
    int CountChannels(const ChannelGroup* group) const;
    bool isMasterGroup(const ChannelGroup* group) const;

    unsigned FramesToMix();
    void Mix(unsigned frames);
    void MixChannel(Channel& channel, float* out, unsigned frames);
    void ComputeGains(const Channel& channel, float gains[2]) const;
    void DeliverEnds();
    void TrimRetired();

    int mSampleRate = 48000;
    int mMaxChannels = 0;
    bool mbInitialized = false;
    bool mbInUpdate = false;
    bool mbStartedSDLAudio = false;
    std::uint32_t mDevice = 0;
    std::string mOutputError;

    Vector mListenerPos;
    Vector mListenerVel;
    Vector mListenerForward{0.0f, 0.0f, 1.0f};
    Vector mListenerUp{0.0f, 1.0f, 0.0f};

    std::vector<std::unique_ptr<Sound>> mSounds;
    std::vector<std::unique_ptr<Channel>> mChannels;    // playing, in start order
    std::deque<std::unique_ptr<Channel>> mRetired;      // ended, oldest first
    std::vector<Channel*> mEnded;                       // ended since the last delivery
    std::vector<std::unique_ptr<ChannelGroup>> mGroups; // [0] is the master group
    std::vector<std::unique_ptr<DSP>> mDSPs;
    std::vector<std::unique_ptr<Reverb3D>> mReverbs;

    float mFixedStep = 0.0f;
    double mFixedRemainder = 0.0;
    std::chrono::steady_clock::time_point mLastUpdate;
    bool mbHasLastUpdate = false;
    std::vector<float> mMixBuffer;
    std::vector<float>* mpCapture = nullptr;
};

// Makes a new, not yet started System.
Result System_Create(System** system);

} // namespace Audio
