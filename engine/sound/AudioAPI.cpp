/*
 * Adapts an Audio::System to the engine's sound interface: the constructor creates and initialises
 * the System, places the listener and sets up one 3D reverb, and LoadSound, PlaySound and
 * CreateVoiceGroup wrap library objects in shared engine objects. Playing voices are held strongly
 * in mVoices, while weak lists record every sound, voice and group made. Update pumps the library,
 * whose end-of-channel callback stops the matching voice, then prunes dead weak entries. Effects
 * are one shared DSP per type, counted across voices. Shutdown detaches every surviving wrapper
 * from the library before releasing effects, reverb and System.
 */
#include "sound/AudioAPI.h"

#include <algorithm>

#include "core/Console.h"
#include "sound/SoundSystem.h"
#include "sound/audio/Channel.h"
#include "sound/audio/ChannelGroup.h"
#include "sound/audio/DSP.h"
#include "sound/audio/Reverb3D.h"
#include "sound/audio/Sound.h"
#include "sound/audio/System.h"

namespace SoundAPIs
{
namespace Audio
{

namespace
{

// Registered on every channel: stops the voice of a channel that ended by itself and gives its effect
// back. Runs inside Audio::System::update, so inside AudioAPI::Update.
::Audio::Result EndOfSoundHook(::Audio::ChannelControl* control, ::Audio::ChannelControlType controlType,
                               ::Audio::ChannelControlCallbackType callbackType, void*, void*)
{
    // Only the end of a plain channel is handled; group callbacks and other callback kinds return
    // OK untouched.
    if (controlType != ::Audio::CHANNELCONTROL_CHANNEL ||
        callbackType != ::Audio::CHANNELCONTROL_CALLBACK_END)
        return ::Audio::OK;
    AudioAPI* api = AudioAPI::spInstance;
    // No back end exists before construction or after Shutdown, so there is nothing to stop.
    if (!api)
        return ::Audio::OK;
    // Finds the voice by channel pointer; only the first match is handled, and a channel with no
    // voice left in mVoices is ignored.
    for (const std::shared_ptr<AudioVoice>& voice : api->getVoices())
        if (voice->getChannel() == control)
        {
            const std::shared_ptr<AudioVoice> found = voice; // the list may change in Stop
            found->Stop();
            found->setEffect(SOUND_EFFECT_NONE);
            break;
        }
    return ::Audio::OK;
}

// Drops the weak entries whose objects are gone, keeping the order of the rest.
template <typename T> void Prune(std::vector<std::weak_ptr<T>>& list)
{
    list.erase(
        std::remove_if(list.begin(), list.end(), [](const std::weak_ptr<T>& w) { return w.expired(); }),
        list.end());
}

} // namespace

// The hook reaches the back end only through this; the constructor sets it, and it is cleared on a
// failed construction and by Shutdown of that same instance.
AudioAPI* AudioAPI::spInstance = nullptr;

unsigned AudioAPI::TranslateModes(unsigned modes)
{
    // Example: LOOP | _3D gives MODE_3D | MODE_LOOP_NORMAL; without LOOP, MODE_LOOP_OFF is set, so
    // exactly one loop bit is always present.
    unsigned bits = 0;
    if (modes & SoundModes::_2D)
        bits |= ::Audio::MODE_2D;
    if (modes & SoundModes::_3D)
        bits |= ::Audio::MODE_3D;
    if (modes & SoundModes::UNIQUE)
        bits |= ::Audio::MODE_UNIQUE;
    bits |= (modes & SoundModes::LOOP) ? ::Audio::MODE_LOOP_NORMAL : ::Audio::MODE_LOOP_OFF;
    if (modes & SoundModes::_3DCUSTOMROLLOUT)
        bits |= ::Audio::MODE_3D_CUSTOMROLLOFF;
    return bits;
}

AudioAPI::AudioAPI()
{
    // Set before anything can fail and reset on each failure, so a thrown constructor leaves
    // spInstance null.
    spInstance = this;
    if (::Audio::System_Create(&mpSystem) != ::Audio::OK)
    {
        mpSystem = nullptr;
        spInstance = nullptr;
        throw SoundSystemException("Could not create an Audio::System.", 0);
    }
    // A real output rate (48000 Hz) rather than a rate no device offers.
    mpSystem->setSoftwareFormat(scSampleRate, ::Audio::SPEAKERMODE_STEREO, 2);
    if (mpSystem->init(static_cast<int>(scVoiceLimit), 0, nullptr) != ::Audio::OK)
    {
        mpSystem->release();
        mpSystem = nullptr;
        spInstance = nullptr;
        throw SoundSystemException("Could not initialize the Audio::System.", 0);
    }
    // Missing output is not fatal: construction continues and sounds play silently.
    if (!mpSystem->hasOutput())
        detail::LogWarning("SoundAPIs::Audio::AudioAPI::AudioAPI",
                           "No audio output, the game runs silent: ", mpSystem->getOutputError());

    const ::Audio::Vector position{mListenerPos[0], mListenerPos[1], mListenerPos[2]};
    const ::Audio::Vector velocity{0.0f, 0.0f, 0.0f};
    const ::Audio::Vector forward{mListenerForward[0], mListenerForward[1], mListenerForward[2]};
    const ::Audio::Vector up{mListenerUp[0], mListenerUp[1], mListenerUp[2]};
    // The listener starts at the stored position and orientation with zero velocity.
    mpSystem->set3DListenerAttributes(0, &position, &velocity, &forward, &up);

    // A failed reverb is tolerated: mpReverb stays null and every Reverb method then logs a
    // problem instead of touching it.
    if (mpSystem->createReverb3D(&mpReverb) == ::Audio::OK)
    {
        bool active = false;
        mpReverb->getActive(&active);
        // Switched on, centred at a fixed point with a 2 to 1500 range, and given fixed properties
        // below.
        mpReverb->setActive(true);
        const ::Audio::Vector centre{-52.0f, 4.0f, -32.0f};
        mpReverb->set3DAttributes(&centre, 2.0f, 1500.0f);
        ::Audio::ReverbProperties properties;
        properties.DecayTime = 270.0f;
        properties.EarlyDelay = 13.0f;
        properties.LateDelay = 20.0f;
        properties.HFReference = 5000.0f;
        properties.HFDecayRatio = 79.0f;
        properties.Diffusion = 100.0f;
        properties.Density = 100.0f;
        properties.LowShelfFrequency = 250.0f;
        properties.LowShelfGain = 0.0f;
        properties.HighCut = 9000.0f;
        properties.EarlyLateMix = 86.0f;
        properties.WetLevel = -6.0f;
        mpReverb->setProperties(&properties);
    }
    else
        mpReverb = nullptr;
    mVoiceLimit = scVoiceLimit;
}

AudioAPI::~AudioAPI()
{
    // Shutdown is noexcept, so the destructor never throws.
    Shutdown();
}

void AudioAPI::Shutdown() noexcept
{
    // A second call finds mpSystem null and skips the release block; the wrappers are detached
    // again without harm.
    try
    {
        // Whatever outlives the back end must not reach the library afterwards.
        for (const std::weak_ptr<AudioVoice>& weak : mMadeVoices)
            if (std::shared_ptr<AudioVoice> voice = weak.lock())
                voice->ForgetChannel();
        for (const std::weak_ptr<AudioVoiceGroup>& weak : mMadeGroups)
            if (std::shared_ptr<AudioVoiceGroup> group = weak.lock())
                group->ForgetChannelGroup();
        for (const std::weak_ptr<AudioSound>& weak : mMadeSounds)
            if (std::shared_ptr<AudioSound> sound = weak.lock())
                sound->ForgetAudioSound();
        if (mpSystem)
        {
            // Shared effect DSPs go first, then the reverb, then the System; uses is reset so no
            // count survives.
            for (Effect& effect : mEffects)
                if (effect.dsp)
                {
                    effect.dsp->release();
                    effect.dsp = nullptr;
                    effect.uses = 0;
                }
            if (mpReverb)
                mpReverb->release();
            mpReverb = nullptr;
            const ::Audio::Result released = mpSystem->release();
            mpSystem = nullptr;
            // A failed release is logged, not thrown; mpSystem is cleared either way.
            if (released != ::Audio::OK)
                detail::LogError("SoundAPIs::Audio::AudioAPI::~AudioAPI",
                                 "An error ocurred during the shutdown.");
        }
    }
    catch (const std::exception& e)
    {
        detail::LogError("SoundAPIs::Audio::AudioAPI::~AudioAPI", "An error ocurred during the shutdown. ",
                         e.what());
    }
    // Cleared only if it points here, so another instance's registration is kept.
    if (spInstance == this)
        spInstance = nullptr;
    // The strong list is dropped last, after every voice has forgotten its channel.
    mVoices.clear();
}

void AudioAPI::Update()
{
    // The library update fires EndOfSoundHook for ended channels, which may stop voices; pruning
    // runs afterwards so wrappers freed there go in the same call.
    if (mpSystem)
        mpSystem->update();
    Prune(mMadeVoices);
    Prune(mMadeGroups);
    Prune(mMadeSounds);
}

void AudioAPI::setListenerPos(float x, float y, float z)
{
    const ::Audio::Vector position{x, y, z};
    // Velocity is the displacement since the last call, not a rate per second. Example: moving
    // from (0, 0, 0) to (1, 0, 2) gives velocity (1, 0, 2).
    const ::Audio::Vector velocity{x - mListenerPos[0], y - mListenerPos[1], z - mListenerPos[2]};
    const ::Audio::Vector forward{mListenerForward[0], mListenerForward[1], mListenerForward[2]};
    const ::Audio::Vector up{mListenerUp[0], mListenerUp[1], mListenerUp[2]};
    if (mpSystem)
        mpSystem->set3DListenerAttributes(0, &position, &velocity, &forward, &up);
    // Stored even without a System, so the next call's velocity is measured from here.
    mListenerPos[0] = x;
    mListenerPos[1] = y;
    mListenerPos[2] = z;
}

void AudioAPI::setListenerUp(float x, float y, float z)
{
    // Only stored; the library receives it with the next setListenerPos, as does the forward
    // vector below.
    mListenerUp[0] = x;
    mListenerUp[1] = y;
    mListenerUp[2] = z;
}

void AudioAPI::setListenerForward(float x, float y, float z)
{
    mListenerForward[0] = x;
    mListenerForward[1] = y;
    mListenerForward[2] = z;
}

void AudioAPI::ReleaseVoice(std::shared_ptr<Voice> voice)
{
    // Matched by pointer identity; only the strong reference in mVoices is dropped, and an unknown
    // voice is ignored.
    auto found = std::find_if(mVoices.begin(), mVoices.end(),
                              [&voice](const std::shared_ptr<AudioVoice>& v) { return v == voice; });
    if (found != mVoices.end())
        mVoices.erase(found);
}

std::shared_ptr<Sound> AudioAPI::LoadSound(const std::string& path, const unsigned int& modes)
{
    // Returns nullptr without a System or when the library cannot create the sound.
    if (!mpSystem)
        return nullptr;
    ::Audio::Sound* sound = nullptr;
    if (mpSystem->createSound(path.c_str(), TranslateModes(modes), nullptr, &sound) != ::Audio::OK)
        return nullptr;
    std::shared_ptr<AudioSound> made = std::make_shared<AudioSound>(sound, modes);
    // Tracked weakly so Shutdown can detach it without keeping it alive.
    mMadeSounds.push_back(made);
    return made;
}

std::shared_ptr<Voice> AudioAPI::PlaySound(std::shared_ptr<Sound> sound, bool paused)
{
    // A sound made by another back end fails the cast and yields nullptr.
    AudioSound* audioSound = dynamic_cast<AudioSound*>(sound.get());
    if (!mpSystem || !audioSound || !audioSound->getAudioSound())
        return nullptr;
    ::Audio::Channel* channel = nullptr;
    if (mpSystem->playSound(audioSound->getAudioSound(), nullptr, paused, &channel) != ::Audio::OK)
        return nullptr;
    // Every channel gets the hook, so a voice that finishes on its own is stopped during a later
    // Update.
    channel->setCallback(&EndOfSoundHook);
    std::shared_ptr<AudioVoice> voice = std::make_shared<AudioVoice>(channel, sound->getModes(), paused);
    // Held strongly in mVoices while playing, weakly in mMadeVoices for Shutdown.
    mVoices.push_back(voice);
    mMadeVoices.push_back(voice);
    return voice;
}

std::shared_ptr<VoiceGroup> AudioAPI::CreateVoiceGroup(const std::string& name)
{
    if (!mpSystem)
        return nullptr;
    ::Audio::ChannelGroup* group = nullptr;
    if (mpSystem->createChannelGroup(name.c_str(), &group) != ::Audio::OK)
        return nullptr;
    // Reverb instance 0 at level 1.0 is set on every group made here.
    group->setReverbProperties(0, 1.0f);
    std::shared_ptr<AudioVoiceGroup> made = std::make_shared<AudioVoiceGroup>(name, group);
    mMadeGroups.push_back(made);
    return made;
}

void AudioAPI::DestroyVoiceGroup(std::shared_ptr<VoiceGroup> group)
{
    // A group from another back end is ignored; the wrapper stays in mMadeGroups until its last
    // holder drops it.
    if (AudioVoiceGroup* audioGroup = dynamic_cast<AudioVoiceGroup*>(group.get()))
        audioGroup->ReleaseChannelGroup();
}

// ------------------------------------------------------------------------------------------- reverb

void AudioAPI::ReverbProblem(int result) const
{
    // Any non-OK result, including ERR_INVALID_HANDLE for a missing reverb, logs the same line.
    if (result != ::Audio::OK)
        detail::LogLine("There was some problem with the reverb.");
}

bool AudioAPI::ReverbIsActive() const
{
    bool active = false;
    // False when the query fails.
    ReverbProblem(mpReverb ? mpReverb->getActive(&active) : ::Audio::ERR_INVALID_HANDLE);
    return active;
}

void AudioAPI::ReverbGetPosition(float& x, float& y, float& z) const
{
    ::Audio::Vector position{x, y, z};
    // The position starts from the caller's values, so on failure x, y and z come back unchanged.
    ReverbProblem(mpReverb ? mpReverb->get3DAttributes(&position, nullptr, nullptr)
                           : ::Audio::ERR_INVALID_HANDLE);
    x = position.x;
    y = position.y;
    z = position.z;
}

std::pair<float, float> AudioAPI::ReverbGetRange() const
{
    // Gives (0, 0) when the query fails.
    float minimum = 0.0f;
    float maximum = 0.0f;
    ReverbProblem(mpReverb ? mpReverb->get3DAttributes(nullptr, &minimum, &maximum)
                           : ::Audio::ERR_INVALID_HANDLE);
    return {minimum, maximum};
}

namespace
{
::Audio::ReverbProperties ReadProperties(::Audio::Reverb3D* reverb, int& result)
{
    ::Audio::ReverbProperties properties;
    // On failure result carries the error and the properties are default-constructed.
    result = reverb ? reverb->getProperties(&properties) : ::Audio::ERR_INVALID_HANDLE;
    return properties;
}
} // namespace

float AudioAPI::ReverbGetDecayTime() const
{
    int result;
    const ::Audio::ReverbProperties p = ReadProperties(mpReverb, result);
    ReverbProblem(result);
    return p.DecayTime;
}

void AudioAPI::ReverbGetDelay(float& a, float& b, float& c) const
{
    int result;
    const ::Audio::ReverbProperties p = ReadProperties(mpReverb, result);
    ReverbProblem(result);
    a = p.EarlyDelay;
    b = p.LateDelay;
    c = p.EarlyLateMix;
}

void AudioAPI::ReverbGetFrequencies(float& a, float& b, float& c) const
{
    int result;
    const ::Audio::ReverbProperties p = ReadProperties(mpReverb, result);
    ReverbProblem(result);
    a = p.LowShelfFrequency;
    b = p.HFReference;
    c = p.HFDecayRatio;
}

float AudioAPI::ReverbGetDiffusion() const
{
    int result;
    const ::Audio::ReverbProperties p = ReadProperties(mpReverb, result);
    ReverbProblem(result);
    return p.Diffusion;
}

float AudioAPI::ReverbGetDensity() const
{
    int result;
    const ::Audio::ReverbProperties p = ReadProperties(mpReverb, result);
    ReverbProblem(result);
    return p.Density;
}

void AudioAPI::ReverbGetRoomEffect(float& a, float& b, float& c) const
{
    int result;
    const ::Audio::ReverbProperties p = ReadProperties(mpReverb, result);
    ReverbProblem(result);
    a = p.LowShelfGain;
    b = p.WetLevel;
    c = p.HighCut;
}

void AudioAPI::ReverbSetActive(bool active)
{
    ReverbProblem(mpReverb ? mpReverb->setActive(active) : ::Audio::ERR_INVALID_HANDLE);
}

void AudioAPI::ReverbSetPosition(float x, float y, float z)
{
    // The current range is read first because set3DAttributes takes position and range together;
    // passing it back keeps the range.
    float minimum = 0.0f;
    float maximum = 0.0f;
    ReverbProblem(mpReverb ? mpReverb->get3DAttributes(nullptr, &minimum, &maximum)
                           : ::Audio::ERR_INVALID_HANDLE);
    const ::Audio::Vector position{x, y, z};
    ReverbProblem(mpReverb ? mpReverb->set3DAttributes(&position, minimum, maximum)
                           : ::Audio::ERR_INVALID_HANDLE);
}

void AudioAPI::ReverbSetRange(const std::pair<float, float>& range)
{
    ReverbProblem(mpReverb ? mpReverb->set3DAttributes(nullptr, range.first, range.second)
                           : ::Audio::ERR_INVALID_HANDLE);
}

void AudioAPI::ReverbSetDecayTime(float time)
{
    int result;
    ::Audio::ReverbProperties p = ReadProperties(mpReverb, result);
    // Read, change, write back: the fields not named keep their values. A failed read is logged
    // and the write still goes ahead; the setters below work the same way.
    ReverbProblem(result);
    p.DecayTime = time;
    ReverbProblem(mpReverb ? mpReverb->setProperties(&p) : ::Audio::ERR_INVALID_HANDLE);
}

void AudioAPI::ReverbSetDelay(float a, float b, float c)
{
    int result;
    ::Audio::ReverbProperties p = ReadProperties(mpReverb, result);
    ReverbProblem(result);
    p.EarlyDelay = a;
    p.LateDelay = b;
    p.EarlyLateMix = c;
    ReverbProblem(mpReverb ? mpReverb->setProperties(&p) : ::Audio::ERR_INVALID_HANDLE);
}

void AudioAPI::ReverbSetFrequencies(float a, float b, float c)
{
    int result;
    ::Audio::ReverbProperties p = ReadProperties(mpReverb, result);
    ReverbProblem(result);
    p.LowShelfFrequency = a;
    p.HFReference = b;
    p.HFDecayRatio = c;
    ReverbProblem(mpReverb ? mpReverb->setProperties(&p) : ::Audio::ERR_INVALID_HANDLE);
}

void AudioAPI::ReverbSetDiffusion(float diffusion)
{
    int result;
    ::Audio::ReverbProperties p = ReadProperties(mpReverb, result);
    ReverbProblem(result);
    p.Diffusion = diffusion;
    ReverbProblem(mpReverb ? mpReverb->setProperties(&p) : ::Audio::ERR_INVALID_HANDLE);
}

void AudioAPI::ReverbSetDensity(float density)
{
    int result;
    ::Audio::ReverbProperties p = ReadProperties(mpReverb, result);
    ReverbProblem(result);
    p.Density = density;
    ReverbProblem(mpReverb ? mpReverb->setProperties(&p) : ::Audio::ERR_INVALID_HANDLE);
}

void AudioAPI::ReverbSetRoomEffect(float a, float b, float c)
{
    int result;
    ::Audio::ReverbProperties p = ReadProperties(mpReverb, result);
    ReverbProblem(result);
    p.LowShelfGain = a;
    p.WetLevel = b;
    p.HighCut = c;
    ReverbProblem(mpReverb ? mpReverb->setProperties(&p) : ::Audio::ERR_INVALID_HANDLE);
}

// ------------------------------------------------------------------------------------------- effects

void AudioAPI::AddEffectToVoice(const std::shared_ptr<Voice>& voice, SoundEffectType effect)
{
    AudioVoice* audioVoice = dynamic_cast<AudioVoice*>(voice.get());
    // Ignored for a voice of another back end, for the effect it already has, and for any value
    // above SOUND_EFFECT_NONE.
    if (!audioVoice || audioVoice->getEffect() == effect || effect > SOUND_EFFECT_NONE)
        return;
    const SoundEffectType old = audioVoice->getEffect();
    // Each effect type has one DSP shared by all its voices, counted in uses. Example: two voices
    // take effect E, 0 to 1 creates the DSP and 1 to 2 shares it; taking one off leaves 1 and
    // keeps it, taking the other off reaches 0 and releases it.
    if (old != SOUND_EFFECT_NONE)
    {
        if (audioVoice->getChannel() && mEffects[old].dsp)
            audioVoice->getChannel()->removeDSP(mEffects[old].dsp);
        if (--mEffects[old].uses <= 0)
        {
            // Clamped so the count never goes below zero.
            mEffects[old].uses = 0;
            if (mEffects[old].dsp)
                mEffects[old].dsp->release();
            mEffects[old].dsp = nullptr;
        }
    }
    if (effect != SOUND_EFFECT_NONE)
    {
        // The first user creates the DSP; without a System the count still rises but no DSP exists
        // and nothing is attached.
        if (mEffects[effect].uses++ == 0 && mpSystem)
            mpSystem->createDSPByType(effect, &mEffects[effect].dsp);
        // Attached at the tail of the channel's DSP chain.
        if (audioVoice->getChannel() && mEffects[effect].dsp)
            audioVoice->getChannel()->addDSP(::Audio::CHANNELCONTROL_DSP_TAIL, mEffects[effect].dsp);
    }
}

} // namespace Audio
} // namespace SoundAPIs
