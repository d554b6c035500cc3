/*
 * Owns every audio object and drives output. Create calls put each Sound, ChannelGroup, DSP and
 * Reverb3D into a vector of unique_ptr, and release calls find and erase it there, so a pointer
 * not in its list is refused as an invalid handle. Each update asks FramesToMix how many frames
 * are due, mixes every live channel into a stereo float buffer and queues it to the SDL device,
 * then fires end callbacks and trims ended channels. Ended channels move from mChannels to
 * mRetired, so their pointers stay valid as inert handles until trimmed. The master group is
 * mGroups.front(), pushed by init, and the mixer and group checks rely on that.
 */
#include "sound/audio/System.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "sound/audio/Channel.h"
#include "sound/audio/ChannelGroup.h"
#include "sound/audio/DSP.h"
#include "sound/audio/Decoder.h"
#include "sound/audio/Reverb3D.h"
#include "sound/audio/Sound.h"

namespace Audio
{

namespace
{
// Once more than this many ended channels are kept, TrimRetired frees them oldest first.
constexpr std::size_t kRetiredKept = 1024;
constexpr float kPi = 3.14159265358979f;

// A linear search by address, used to reject pointers the System never made or has already freed.
template <typename T> bool Owns(const std::vector<std::unique_ptr<T>>& list, const T* object)
{
    return std::any_of(list.begin(), list.end(),
                       [object](const std::unique_ptr<T>& o) { return o.get() == object; });
}

// Destroys the object through its unique_ptr; returns false when the address is not in the list.
template <typename T> bool Erase(std::vector<std::unique_ptr<T>>& list, const T* object)
{
    auto found = std::find_if(list.begin(), list.end(),
                              [object](const std::unique_ptr<T>& o) { return o.get() == object; });
    if (found == list.end())
        return false;
    list.erase(found);
    return true;
}

Vector Cross(const Vector& a, const Vector& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const Vector& a, const Vector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Constant-power placement of a mono signal: -1 full left, 0 centre (both -3 dB), 1 full right.
void PanMono(float pan, float gains[2])
{
    // Maps pan -1..1 to an angle of 0..pi/2, which keeps left squared plus right squared at 1. Pan
    // 0 gives pi/4 and gains of about 0.707 each; pan -1 gives 1 left and 0 right.
    const float angle = (pan + 1.0f) * kPi / 4.0f;
    gains[0] = std::cos(angle);
    gains[1] = std::sin(angle);
}
} // namespace

const char* ResultText(Result result)
{
    switch (result)
    {
    case OK:
        return "OK";
    case ERR_INVALID_PARAM:
        return "invalid parameter";
    case ERR_INVALID_HANDLE:
        return "invalid handle";
    case ERR_UNINITIALIZED:
        return "not initialized";
    case ERR_INITIALIZED:
        return "already initialized";
    case ERR_FILE_NOTFOUND:
        return "file not found";
    case ERR_FORMAT:
        return "unsupported or corrupt file";
    case ERR_CHANNEL_ALLOC:
        return "no free channel";
    case ERR_UNSUPPORTED:
        return "unsupported operation";
    case ERR_NOTREADY:
        return "not allowed during update";
    case ERR_INTERNAL:
        return "internal error";
    }
    // Values outside the enumerators fall through to this text.
    return "unknown result";
}

bool System::sbFailNextReleaseForTesting = false;

Result System_Create(System** system)
{
    if (!system)
        return ERR_INVALID_PARAM;
    *system = new System();
    return OK;
}

System::System() = default;

System::~System()
{
    // Channels are cleared first, then the retired and ended ones, because they hold raw pointers
    // to the sounds and groups freed below.
    mChannels.clear();
    mRetired.clear();
    mEnded.clear();
    mSounds.clear();
    mDSPs.clear();
    mReverbs.clear();
    mGroups.clear();
    // The device closes before SDL audio is quit. The subsystem is quit only if init started it,
    // so SDL audio that the application already had running keeps running.
    if (mDevice != 0)
        SDL_CloseAudioDevice(mDevice);
    if (mbStartedSDLAudio)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Result System::setSoftwareFormat(int sampleRate, SpeakerMode speakerMode, int numRawSpeakers)
{
    // Only settable before init, since init opens the device at this rate and sounds are decoded
    // to it.
    if (mbInitialized)
        return ERR_INITIALIZED;
    if (sampleRate < 8000 || sampleRate > 192000)
        return ERR_INVALID_PARAM;
    // Only stereo output is accepted; raw mode passes only with exactly two speakers.
    if (speakerMode != SPEAKERMODE_DEFAULT && speakerMode != SPEAKERMODE_STEREO &&
        !(speakerMode == SPEAKERMODE_RAW && numRawSpeakers == 2))
        return ERR_UNSUPPORTED;
    mSampleRate = sampleRate;
    return OK;
}

Result System::getSoftwareFormat(int* sampleRate, SpeakerMode* speakerMode, int* numRawSpeakers) const
{
    if (sampleRate)
        *sampleRate = mSampleRate;
    // The reported mode is always stereo, whatever was passed to setSoftwareFormat.
    if (speakerMode)
        *speakerMode = SPEAKERMODE_STEREO;
    if (numRawSpeakers)
        *numRawSpeakers = 2;
    return OK;
}

Result System::init(int maxChannels, unsigned, void*)
{
    if (mbInitialized)
        return ERR_INITIALIZED;
    if (maxChannels < 1 || maxChannels > 4096)
        return ERR_INVALID_PARAM;
    mMaxChannels = maxChannels;
    // Pushed first so it stays mGroups.front(), the master group that every other lookup assumes.
    mGroups.push_back(std::make_unique<ChannelGroup>(*this, "master"));

    // No audio device is not a failure: the system then mixes into nothing.
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0)
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
            mbStartedSDLAudio = true;
        else
            mOutputError = SDL_GetError();
    }
    // Covers both SDL audio that was already running and the subsystem started just above.
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0)
    {
        // The spec has no callback, so SDL uses its queue, which Mix feeds with SDL_QueueAudio.
        // 32-bit float stereo matches the mix buffer.
        SDL_AudioSpec want{};
        want.freq = mSampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        SDL_AudioSpec have{};
        mDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (mDevice == 0)
            mOutputError = SDL_GetError();
        else
            SDL_PauseAudioDevice(mDevice, 0);
    }
    // Set even when no device opened. mOutputError keeps SDL's message, and FramesToMix then falls
    // back to wall-clock timing.
    mbInitialized = true;
    return OK;
}

Result System::release()
{
    // Refused while update runs, so an end callback cannot destroy the System under the mixer.
    if (mbInUpdate)
        return ERR_NOTREADY;
    const bool fail = sbFailNextReleaseForTesting;
    sbFailNextReleaseForTesting = false;
    // The object is freed even when the one-shot flag makes this call report ERR_INTERNAL; the
    // caller's pointer is invalid either way.
    delete this;
    return fail ? ERR_INTERNAL : OK;
}

Result System::update()
{
    if (!mbInitialized)
        return ERR_UNINITIALIZED;
    // mbInUpdate blocks a nested update from inside an end callback.
    if (mbInUpdate)
        return ERR_NOTREADY;
    mbInUpdate = true;
    const unsigned frames = FramesToMix();
    if (frames > 0)
        Mix(frames);
    // Ends are delivered after mixing, so a channel that played out in this block reports in the
    // same update. Trimming comes last, so no channel with a pending end is freed before its
    // callback.
    DeliverEnds();
    TrimRetired();
    mbInUpdate = false;
    return OK;
}

Result System::set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity,
                                       const Vector* forward, const Vector* up)
{
    // Only listener 0 exists; null vectors keep the stored values.
    if (listener != 0)
        return ERR_INVALID_PARAM;
    if (position)
        mListenerPos = *position;
    if (velocity)
        mListenerVel = *velocity;
    if (forward)
        mListenerForward = *forward;
    if (up)
        mListenerUp = *up;
    return OK;
}

Result System::get3DListenerAttributes(int listener, Vector* position, Vector* velocity, Vector* forward,
                                       Vector* up) const
{
    if (listener != 0)
        return ERR_INVALID_PARAM;
    if (position)
        *position = mListenerPos;
    if (velocity)
        *velocity = mListenerVel;
    if (forward)
        *forward = mListenerForward;
    if (up)
        *up = mListenerUp;
    return OK;
}

Result System::createSound(const char* path, Mode mode, void* extraInfo, Sound** sound)
{
    if (!mbInitialized)
        return ERR_UNINITIALIZED;
    // extraInfo must be null; any non-null value is refused.
    if (!path || !sound || extraInfo)
        return ERR_INVALID_PARAM;
    std::vector<float> samples;
    int channels = 1;
    const Result decoded = DecodeFile(path, mSampleRate, samples, channels);
    if (decoded != OK)
        return decoded;
    mSounds.push_back(std::make_unique<Sound>(*this, std::move(samples), channels, mode, path));
    *sound = mSounds.back().get();
    return OK;
}

Result System::playSound(Sound* sound, ChannelGroup* group, bool paused, Channel** channel)
{
    if (!mbInitialized)
        return ERR_UNINITIALIZED;
    if (!sound || !channel)
        return ERR_INVALID_PARAM;
    // Released sounds and groups are no longer in their lists, so stale pointers fail here rather
    // than being dereferenced.
    if (!Owns(mSounds, static_cast<const Sound*>(sound)) ||
        (group && !Owns(mGroups, static_cast<const ChannelGroup*>(group))))
        return ERR_INVALID_HANDLE;
    // Only live channels count toward the limit; ended channels waiting in mRetired do not.
    if (mChannels.size() >= static_cast<std::size_t>(mMaxChannels))
        return ERR_CHANNEL_ALLOC;
    // The master group is stored as nullptr, which the mixer and CountChannels treat as routed to
    // master.
    mChannels.push_back(std::make_unique<Channel>(*this, *sound, isMasterGroup(group) ? nullptr : group));
    // A paused channel is skipped by MixChannel and does not advance until unpaused.
    mChannels.back()->mbPaused = paused;
    *channel = mChannels.back().get();
    return OK;
}

Result System::createChannelGroup(const char* name, ChannelGroup** group)
{
    if (!mbInitialized)
        return ERR_UNINITIALIZED;
    if (!group)
        return ERR_INVALID_PARAM;
    // A null name becomes an empty string.
    mGroups.push_back(std::make_unique<ChannelGroup>(*this, name ? name : ""));
    *group = mGroups.back().get();
    return OK;
}

Result System::getMasterChannelGroup(ChannelGroup** group)
{
    if (!mbInitialized)
        return ERR_UNINITIALIZED;
    if (!group)
        return ERR_INVALID_PARAM;
    *group = mGroups.front().get();
    return OK;
}

Result System::createDSPByType(int type, DSP** dsp)
{
    if (!mbInitialized)
        return ERR_UNINITIALIZED;
    // The type must lie in 0 to DSP_TYPE_COUNT - 1; the DSP is built for the current output rate.
    if (!dsp || type < 0 || type >= DSP_TYPE_COUNT)
        return ERR_INVALID_PARAM;
    mDSPs.push_back(std::make_unique<DSP>(*this, type, mSampleRate));
    *dsp = mDSPs.back().get();
    return OK;
}

Result System::createReverb3D(Reverb3D** reverb)
{
    if (!mbInitialized)
        return ERR_UNINITIALIZED;
    if (!reverb)
        return ERR_INVALID_PARAM;
    mReverbs.push_back(std::make_unique<Reverb3D>(*this));
    *reverb = mReverbs.back().get();
    return OK;
}

Result System::getChannelsPlaying(int* channels) const
{
    // Counts live channels, paused ones included.
    if (!channels)
        return ERR_INVALID_PARAM;
    *channels = static_cast<int>(mChannels.size());
    return OK;
}

Result System::setFixedMixStep(float seconds)
{
    if (!(seconds >= 0.0f && seconds <= 1.0f))
        return ERR_INVALID_PARAM;
    // A step of 0 switches the fixed step off. The fractional remainder restarts, so the new step
    // starts exactly.
    mFixedStep = seconds;
    mFixedRemainder = 0.0;
    return OK;
}

// ------------------------------------------------------------------------------------- object release

Result System::ReleaseSound(Sound* sound)
{
    if (!Owns(mSounds, static_cast<const Sound*>(sound)))
        return ERR_INVALID_HANDLE;
    // Collected first, because EndChannel erases from mChannels and would invalidate this loop.
    std::vector<Channel*> playing;
    for (const std::unique_ptr<Channel>& channel : mChannels)
        if (channel->mpSound == sound)
            playing.push_back(channel.get());
    for (Channel* channel : playing)
        EndChannel(channel);
    Erase(mSounds, static_cast<const Sound*>(sound));
    return OK;
}

Result System::ReleaseDSP(DSP* dsp)
{
    if (!Owns(mDSPs, static_cast<const DSP*>(dsp)))
        return ERR_INVALID_HANDLE;
    // Retired channels need no pass, since EndChannel already cleared their effects.
    for (const std::unique_ptr<Channel>& channel : mChannels)
    {
        auto& effects = channel->mEffects;
        effects.erase(std::remove_if(effects.begin(), effects.end(),
                                     [dsp](const Channel::Effect& e) { return e.dsp == dsp; }),
                      effects.end());
    }
    Erase(mDSPs, static_cast<const DSP*>(dsp));
    return OK;
}

Result System::ReleaseReverb(Reverb3D* reverb)
{
    return Erase(mReverbs, static_cast<const Reverb3D*>(reverb)) ? OK : ERR_INVALID_HANDLE;
}

Result System::ReleaseGroup(ChannelGroup* group)
{
    // The master check comes first, so releasing the master group answers ERR_INVALID_PARAM.
    if (isMasterGroup(group))
        return ERR_INVALID_PARAM;
    if (!Owns(mGroups, static_cast<const ChannelGroup*>(group)))
        return ERR_INVALID_HANDLE;
    // Channels of the released group fall back to master (nullptr) and keep playing.
    for (const std::unique_ptr<Channel>& channel : mChannels)
        if (channel->mpGroup == group)
            channel->mpGroup = nullptr;
    Erase(mGroups, static_cast<const ChannelGroup*>(group));
    return OK;
}

void System::EndChannel(Channel* channel)
{
    // Repeat calls do nothing: a second stop, or a stop after the channel played out, returns
    // here.
    if (!channel->mbAlive)
        return;
    channel->mbAlive = false;
    channel->mEffects.clear();
    channel->mpSound = nullptr;
    channel->mpGroup = nullptr;
    auto found = std::find_if(mChannels.begin(), mChannels.end(),
                              [channel](const std::unique_ptr<Channel>& c) { return c.get() == channel; });
    if (found != mChannels.end())
    {
        // Ownership moves to mRetired, so the pointer the caller holds stays a valid, inert
        // object.
        mRetired.push_back(std::move(*found));
        mChannels.erase(found);
    }
    // mbEndPending keeps TrimRetired from freeing the channel until DeliverEnds has run its
    // callback. mEnded is the queue that DeliverEnds reads.
    channel->mbEndPending = true;
    mEnded.push_back(channel);
}

void System::StopGroup(ChannelGroup* group)
{
    std::vector<Channel*> members;
    // Stopping the master group ends every live channel, whatever its group.
    for (const std::unique_ptr<Channel>& channel : mChannels)
        if (isMasterGroup(group) || channel->mpGroup == group)
            members.push_back(channel.get());
    for (Channel* channel : members)
        EndChannel(channel);
}

int System::CountChannels(const ChannelGroup* group) const
{
    int count = 0;
    // A channel with no group counts for the master group. A null argument matches just those
    // ungrouped channels, since null is never the master.
    for (const std::unique_ptr<Channel>& channel : mChannels)
        if (channel->mpGroup == group || (!channel->mpGroup && isMasterGroup(group)))
            ++count;
    return count;
}

bool System::isMasterGroup(const ChannelGroup* group) const
{
    // A null pointer is never the master group.
    return group && !mGroups.empty() && mGroups.front().get() == group;
}

// ------------------------------------------------------------------------------------------- mixing

unsigned System::FramesToMix()
{
    // At 48000 Hz, the device and clock branches mix at most 4800 frames per update; the
    // fixed-step branch is not capped by this.
    const unsigned most = static_cast<unsigned>(mSampleRate / 10); // 100 ms
    if (mFixedStep > 0.0f)
    {
        // Fractional frames carry over. At 44100 Hz, a step of 0.016 s gives about 705.6, so 705
        // frames now and 0.6 added to the next step.
        const double exact = static_cast<double>(mFixedStep) * mSampleRate + mFixedRemainder;
        const double whole = std::floor(exact);
        mFixedRemainder = exact - whole;
        return static_cast<unsigned>(whole);
    }
    if (mDevice != 0)
    {
        // Keeps about 75 ms queued; the queue size is in bytes, 8 per stereo float frame. At 48000
        // Hz the target is 3600 frames: with 1000 queued this update mixes 2600, and it mixes
        // nothing once 3600 or more are queued.
        const unsigned target = static_cast<unsigned>(mSampleRate * 75 / 1000);
        const unsigned queued = SDL_GetQueuedAudioSize(mDevice) / (2 * sizeof(float));
        return queued >= target ? 0u : std::min(target - queued, most);
    }
    // Without an output, mix the time that passed so plays still end on time.
    const auto now = std::chrono::steady_clock::now();
    // The first update without a device only starts the clock.
    if (!mbHasLastUpdate)
    {
        mbHasLastUpdate = true;
        mLastUpdate = now;
        return 0;
    }
    const double seconds = std::chrono::duration<double>(now - mLastUpdate).count();
    mLastUpdate = now;
    // A long pause between updates is capped, so the time beyond the cap is skipped rather than
    // mixed.
    return std::min(static_cast<unsigned>(seconds * mSampleRate), most);
}

void System::Mix(unsigned frames)
{
    // The buffer is zeroed each update because every channel adds into it.
    mMixBuffer.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
    std::vector<Channel*> ended;
    for (const std::unique_ptr<Channel>& channel : mChannels)
    {
        MixChannel(*channel, mMixBuffer.data(), frames);
        // Ended channels are collected and ended after the loop, since EndChannel erases from
        // mChannels.
        if (channel->mbEndPending)
            ended.push_back(channel.get());
    }
    for (Channel* channel : ended)
    {
        // EndChannel sets the flag again and queues the end, which DeliverEnds reports later in
        // this same update.
        channel->mbEndPending = false;
        EndChannel(channel);
    }
    // The clamp runs after every channel is summed, so the total, not each channel, is limited to
    // -1..1.
    for (float& sample : mMixBuffer)
        sample = std::clamp(sample, -1.0f, 1.0f);

    // mpCapture, when set, receives a copy of every mixed block.
    if (mpCapture)
        mpCapture->insert(mpCapture->end(), mMixBuffer.begin(), mMixBuffer.end());
    if (mDevice != 0)
    {
        // In the fixed-step test mode updates may outrun the device: never queue more than a second.
        if (mFixedStep > 0.0f && SDL_GetQueuedAudioSize(mDevice) > static_cast<Uint32>(mSampleRate) * 8)
            SDL_ClearQueuedAudio(mDevice);
        SDL_QueueAudio(mDevice, mMixBuffer.data(), static_cast<Uint32>(mMixBuffer.size() * sizeof(float)));
    }
}

void System::ComputeGains(const Channel& channel, float gains[2]) const
{
    const ChannelGroup* master = mGroups.front().get();
    // The volume is the product of the channel, master and group volumes: 0.5 on a 0.8 group under
    // a master of 1 gives 0.4.
    float volume = channel.mVolume * master->mVolume;
    if (channel.mpGroup)
        volume *= channel.mpGroup->mVolume;

    // 3D needs MODE_3D without MODE_2D; any other mode mixes in 2D.
    const bool is3D = (channel.mMode & MODE_3D) != 0 && (channel.mMode & MODE_2D) == 0;
    if (!is3D)
    {
        if (channel.mpSound->getChannelCount() == 1)
            PanMono(channel.mPan, gains);
        else
        {
            // Stereo sounds use a balance instead of the mono pan: pan 0.5 gives left 0.5 and
            // right 1, and pan 0 leaves both at 1.
            gains[0] = channel.mPan <= 0.0f ? 1.0f : 1.0f - channel.mPan;
            gains[1] = channel.mPan >= 0.0f ? 1.0f : 1.0f + channel.mPan;
        }
        gains[0] *= volume;
        gains[1] *= volume;
        return;
    }

    const Vector offset{channel.mPosition3D.x - mListenerPos.x, channel.mPosition3D.y - mListenerPos.y,
                        channel.mPosition3D.z - mListenerPos.z};
    const float distance = std::sqrt(Dot(offset, offset));

    // Distance attenuation: the sound's own curve (silent beyond its last point), else inverse distance.
    float attenuation;
    const std::vector<Vector>& curve = channel.mpSound->getRolloff();
    if ((channel.mMode & MODE_3D_CUSTOMROLLOFF) != 0 && !curve.empty())
    {
        // With points (0,1), (10,0.5) and (20,0), distance 15 gives 0.25, distance 25 gives 0, and
        // a distance at or below 0 gives 1.
        if (distance <= curve.front().x)
            attenuation = curve.front().y;
        else if (distance > curve.back().x)
            attenuation = 0.0f;
        else
        {
            std::size_t i = 1;
            // Finds the first point that is not nearer than the distance. The checks above keep i
            // at least 1 and within the curve.
            while (i < curve.size() && curve[i].x < distance)
                ++i;
            const Vector& a = curve[i - 1];
            const Vector& b = curve[i];
            const float span = b.x - a.x;
            // Equal distances give a zero span, and the later point's volume is taken.
            attenuation = span > 0.0f ? a.y + (b.y - a.y) * (distance - a.x) / span : b.y;
        }
    }
    else
        attenuation = distance <= 1.0f ? 1.0f : 1.0f / distance;
    // Inverse distance gives 0.25 at distance 4 and full volume within distance 1. The clamp keeps
    // a custom curve's volumes inside 0..1.
    attenuation = std::clamp(attenuation, 0.0f, 1.0f);

    // Placement from the listener's right vector (up x forward).
    float pan = 0.0f;
    // With up (0,1,0) and forward (0,0,1), right is (1,0,0). A source at offset (3,0,4) then has
    // distance 5 and pan 3/5 = 0.6.
    Vector right = Cross(mListenerUp, mListenerForward);
    const float rightLength = std::sqrt(Dot(right, right));
    // A source at the listener's position, or an up parallel to forward, stays centred instead of
    // dividing by zero.
    if (distance > 1e-6f && rightLength > 1e-6f)
        pan = std::clamp(Dot(offset, right) / (distance * rightLength), -1.0f, 1.0f);
    PanMono(pan, gains);
    gains[0] *= volume * attenuation;
    gains[1] *= volume * attenuation;
}

void System::MixChannel(Channel& channel, float* out, unsigned frames)
{
    // A paused channel, or one under a paused group or master, is skipped entirely: its position
    // and last gains stay as they were.
    if (channel.mbPaused || mGroups.front()->mbPaused || (channel.mpGroup && channel.mpGroup->mbPaused))
        return;
    float target[2];
    ComputeGains(channel, target);
    // Gains ramp from the previous block's values to this block's, to avoid steps; the first block
    // starts at its target.
    const float start[2] = {channel.mbHasLastGain ? channel.mLastGain[0] : target[0],
                            channel.mbHasLastGain ? channel.mLastGain[1] : target[1]};
    channel.mLastGain[0] = target[0];
    channel.mLastGain[1] = target[1];
    channel.mbHasLastGain = true;

    const Sound& sound = *channel.mpSound;
    const float* data = sound.getSamples().data();
    const unsigned length = sound.getFrameCount();
    const bool stereo = sound.getChannelCount() == 2;
    // Stereo sounds in 3D are folded to mono, since 3D placement pans a single signal.
    const bool downmix = stereo && (channel.mMode & MODE_3D) != 0 && (channel.mMode & MODE_2D) == 0;
    const auto loops = [&channel]
    {
        // Looping needs MODE_LOOP_NORMAL without MODE_LOOP_OFF, and either an endless count or
        // fewer wraps done than allowed.
        return (channel.mMode & MODE_LOOP_NORMAL) != 0 && (channel.mMode & MODE_LOOP_OFF) == 0 &&
               (channel.mLoopCount < 0 || channel.mLoopsDone < channel.mLoopCount);
    };

    for (unsigned i = 0; i < frames; ++i)
    {
        if (channel.mPosition >= length)
        {
            // An empty sound never loops, so it ends in its first mixed block.
            if (length == 0 || !loops())
                break;
            channel.mPosition = 0;
            ++channel.mLoopsDone;
        }
        float left;
        float right;
        if (stereo)
        {
            left = data[2 * channel.mPosition];
            right = data[2 * channel.mPosition + 1];
            if (downmix)
                left = right = 0.5f * (left + right);
        }
        else
            left = right = data[channel.mPosition];
        // t reaches 1 on the last frame, so the block ends exactly at the target gains: with 4
        // frames, t is 0.25, 0.5, 0.75 and 1.
        const float t = static_cast<float>(i + 1) / static_cast<float>(frames);
        left *= start[0] + (target[0] - start[0]) * t;
        right *= start[1] + (target[1] - start[1]) * t;
        // Effects run after the gain, in list order, each with this channel's own state.
        for (Channel::Effect& effect : channel.mEffects)
            effect.dsp->Process(effect.state, left, right);
        out[2 * i] += left;
        out[2 * i + 1] += right;
        ++channel.mPosition;
    }
    // Checked again after the loop, so a channel that reaches the end on the block's last frame
    // ends now rather than at the next update.
    if (channel.mPosition >= length && (length == 0 || !loops()))
        channel.mbEndPending = true; // played out: ended in this update
}

void System::DeliverEnds()
{
    std::vector<Channel*> ended;
    // Swapped out so that callbacks which stop channels queue into a fresh list. Those ends are
    // reported at the next update instead of extending this loop.
    ended.swap(mEnded);
    for (Channel* channel : ended)
    {
        channel->mbEndPending = false;
        // Callbacks run with mbInUpdate still set, so calling update or release from inside one is
        // refused.
        if (channel->mCallback)
            channel->mCallback(channel, CHANNELCONTROL_CHANNEL, CHANNELCONTROL_CALLBACK_END, nullptr,
                               nullptr);
    }
}

void System::TrimRetired()
{
    // Frees the oldest first, but stops at a channel whose end is still pending, so no channel
    // loses its callback.
    while (mRetired.size() > kRetiredKept && !mRetired.front()->mbEndPending)
        mRetired.pop_front();
}

} // namespace Audio
