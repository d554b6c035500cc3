/*
 * Sits between game code and a replaceable audio back end, forwarding each call to the stored back
 * end and doing nothing, or returning an empty or zero value, while none is installed. Play asks
 * the back end for a paused voice and records it in the list of voices in use. It then copies the
 * sound's settings onto the voice, files it in a group and unpauses it. Update later drops the
 * voices whose back-end instance has ended. Named groups are created on first use and take their
 * volume from the graphics configuration's percent settings, scaled to [0, 1].
 */
#include "sound/SoundSystem.h"

#include <algorithm>

#include "core/Console.h"
#include "gfx/GraphicConfiguration.h"
#include "gfx/Graphics.h"
#include "sound/AudioAPI.h"
#include "sound/ISoundAPI.h"
#include "sound/SoundCmp.h"
#include "sound/SoundImporter.h"
#include "sound/Voice.h"
#include "sound/VoiceGroup.h"
#include "world/ResourceManager.h"

RTTI_DEFINE_SINGLETON_TYPE(SoundSystem, "class ISingleton<class SoundSystem>");
RTTI_DEFINE_TYPE(SoundSystem, "class SoundSystem", ISingleton<SoundSystem>);

SoundSystem::SoundSystem() = default;

SoundSystem::~SoundSystem()
{
    // The back end's sounds go first, while the back end still exists.
    if (ISingleton<ResourceManager>::hasInstance())
        ISingleton<ResourceManager>::getInstance().UnloadResources(SoundAPIs::Audio::AudioSound::scType);
    // Voices and groups are let go before the back end, so nothing reaches a library that is gone.
    for (auto& entry : mGroups)
        if (entry.second)
            entry.second->RemoveAllVoices();
    // By now every group has been emptied of voices, so the back end destroys empty groups, then
    // takes back each voice still in the list.
    UnloadAll();
    mGroups.clear();
    mVoices.clear();
    // The back end goes last; the voice and group lists are cleared first so none of their entries
    // outlives it here.
    ReleaseAPI();
}

void SoundSystem::Initialize()
{
    // With no resource manager yet, no importer is registered and Initialize simply returns.
    if (!ISingleton<ResourceManager>::hasInstance())
        return;
    ResourceManager& resources = ISingleton<ResourceManager>::getInstance();
    // One importer instance is shared by all three extensions.
    const std::shared_ptr<SoundImporter> importer = Memory::MakeShared<SoundImporter>();
    for (const char* extension : {".mp3", ".wav", ".ogg"})
        resources.AddImporter(extension, importer);
}

void SoundSystem::InitializeAPI(std::shared_ptr<SoundAPIs::ISoundAPI> api)
{
    // Tested before the empty-pointer check, so a second call with nullptr reports the "already"
    // text.
    if (mpAPI)
        throw SoundSystemException("The SoundSystem has already an API!!", 3);
    if (!api)
        throw SoundSystemException("The API should not be nullptr!!", 3);
    mpAPI = std::move(api);
}

void SoundSystem::Register(const std::shared_ptr<SoundCmp>& component)
{
    mComponents.push_back(component);
}

void SoundSystem::Unregister(const std::shared_ptr<SoundCmp>& component)
{
    // Only the first matching entry is erased, so a component registered twice stays registered
    // once.
    auto found = std::find(mComponents.begin(), mComponents.end(), component);
    if (found != mComponents.end())
        mComponents.erase(found);
}

void SoundSystem::Update()
{
    // Iterates a copy so a component's Update may Register or Unregister components without
    // breaking the loop; one registered during this pass first runs next frame.
    const ComponentList components = mComponents;
    for (const std::shared_ptr<SoundCmp>& component : components)
        component->Update();
    // The back end updates before the release step, so voices whose end it reports this frame are
    // already finished and are dropped in the same call.
    if (mpAPI)
        mpAPI->Update();
    ReleaseFinishedVoices();
}

void SoundSystem::setListenerPos(float x, float y, float z)
{
    if (mpAPI)
        mpAPI->setListenerPos(x, y, z);
}

void SoundSystem::setListenerUp(float x, float y, float z)
{
    if (mpAPI)
        mpAPI->setListenerUp(x, y, z);
}

void SoundSystem::setListenerForward(float x, float y, float z)
{
    if (mpAPI)
        mpAPI->setListenerForward(x, y, z);
}

std::shared_ptr<Sound> SoundSystem::LoadSound(const std::string& path, const unsigned int& modes)
{
    // Without a back end the caller gets an empty sound, which Play refuses.
    return mpAPI ? mpAPI->LoadSound(path, modes) : nullptr;
}

void SoundSystem::ReleaseFinishedVoices()
{
    // Builds a new list instead of erasing in place, keeping survivors in start order: voices A, B
    // (finished), C become A, C.
    VoiceList kept;
    for (const std::shared_ptr<Voice>& voice : mVoices)
    {
        if (voice && !voice->isFinished())
        {
            kept.push_back(voice);
            continue;
        }
        // Finished voices are handed back to the back end; empty entries are just dropped.
        if (voice && mpAPI)
            mpAPI->ReleaseVoice(voice);
    }
    mVoices.swap(kept);
}

// ------------------------------------------------------------------------------------------- plays

std::shared_ptr<Voice> SoundSystem::Play(const std::shared_ptr<Sound>& sound,
                                         std::shared_ptr<VoiceGroup> group, bool paused)
{
    // The limit is tested before the sound, so with no back end or a full list even an empty sound
    // reports "Run out of free voices"; with a limit of 32 and 32 voices in use, the next play
    // returns empty.
    if (!mpAPI || mVoices.size() >= mpAPI->getVoiceLimit())
    {
        detail::LogWarning("SoundSystem::Play", "Run out of free voices");
        return nullptr;
    }
    if (!sound)
    {
        detail::LogWarning("SoundSystem::Play", "Trying to use a null sound");
        return nullptr;
    }
    // Always started paused so the settings below are in place before anything is heard.
    std::shared_ptr<Voice> voice = mpAPI->PlaySound(sound, true);
    if (!voice)
    {
        detail::LogWarning("SoundSystem::Play", "Sound API return a null voice");
        return nullptr;
    }
    // Listed at once, so it counts against the voice limit from this call on.
    mVoices.push_back(voice);
    voice->setModes(sound->getModes());
    voice->setVolume(sound->getVolume());
    voice->setLoopCount(sound->getLoopCount());
    // Grouped while still paused, so it is routed through the group's volume before it starts.
    if (group)
        group->AddVoice(voice);
    // Unpauses only when asked and only if the back end still reports the voice paused.
    if (!paused && voice->isPaused())
        voice->Play();
    return voice;
}

std::shared_ptr<Voice> SoundSystem::Play(const std::shared_ptr<Sound>& sound, bool paused)
{
    // An empty group pointer leaves the voice in no group.
    return Play(sound, std::shared_ptr<VoiceGroup>(), paused);
}

std::shared_ptr<Voice> SoundSystem::Play(const std::shared_ptr<Sound>& sound, const std::string& group,
                                         bool paused)
{
    // An unknown name is created here, and every group's volume is then reset from the
    // configuration.
    return Play(sound, getVoiceGroup(group), paused);
}

std::shared_ptr<Voice> SoundSystem::Play(const std::shared_ptr<Sound>& sound, const char* group, bool paused)
{
    // A null name becomes the empty string, which then names a group of its own.
    return Play(sound, std::string(group ? group : ""), paused);
}

namespace
{
// On a voice that is already finished, Stop only clears its end callback.
void StopOld(std::shared_ptr<Voice>& voice)
{
    if (voice)
        voice->Stop();
}
} // namespace

std::shared_ptr<Voice> SoundSystem::Play(const std::shared_ptr<Sound>& sound, std::shared_ptr<Voice>& voice,
                                         bool paused)
{
    // The old voice is stopped and leaves its group even if the new play fails, but it still
    // counts against the voice limit until the next Update releases it, so with a full list this
    // replace-play returns empty.
    StopOld(voice);
    voice = Play(sound, paused);
    return voice;
}

std::shared_ptr<Voice> SoundSystem::Play(const std::shared_ptr<Sound>& sound, std::shared_ptr<Voice>& voice,
                                         const std::string& group, bool paused)
{
    StopOld(voice);
    voice = Play(sound, group, paused);
    return voice;
}

std::shared_ptr<Voice> SoundSystem::Play(const std::shared_ptr<Sound>& sound, std::shared_ptr<Voice>& voice,
                                         const char* group, bool paused)
{
    StopOld(voice);
    voice = Play(sound, group, paused);
    return voice;
}

std::shared_ptr<Voice> SoundSystem::Play(const std::shared_ptr<Sound>& sound, std::shared_ptr<Voice>& voice,
                                         std::shared_ptr<VoiceGroup> group, bool paused)
{
    StopOld(voice);
    voice = Play(sound, std::move(group), paused);
    return voice;
}

void SoundSystem::AddEffectToVoice(const std::shared_ptr<Voice>& voice, SoundEffectType effect)
{
    if (mpAPI)
        mpAPI->AddEffectToVoice(voice, effect);
}

unsigned SoundSystem::getFreeVoiceNum() const
{
    const unsigned limit = mpAPI ? mpAPI->getVoiceLimit() : 0u;
    // Subtracts only when the limit is larger, so more voices than the limit gives 0 instead of
    // wrapping; a limit of 32 with 5 in use gives 27.
    return limit > mVoices.size() ? limit - static_cast<unsigned>(mVoices.size()) : 0u;
}

// ------------------------------------------------------------------------------------------- groups

std::shared_ptr<VoiceGroup> SoundSystem::CreateVoiceGroup(const std::string& name)
{
    // An existing name returns its stored group, even an empty one stored while no back end was
    // installed.
    auto found = mGroups.find(name);
    if (found != mGroups.end())
        return found->second;
    std::shared_ptr<VoiceGroup> group = mpAPI ? mpAPI->CreateVoiceGroup(name) : nullptr;
    // Stored even when empty, so later lookups of this name do not ask the back end again.
    mGroups[name] = group;
    return group;
}

std::shared_ptr<VoiceGroup> SoundSystem::getVoiceGroup(const std::string& name)
{
    auto found = mGroups.find(name);
    if (found != mGroups.end())
        return found->second;
    std::shared_ptr<VoiceGroup> group = CreateVoiceGroup(name);
    UpdateVolumesWithConfig();
    return group;
}

void SoundSystem::DestroyVoiceGroup(const std::string& name)
{
    auto found = mGroups.find(name);
    if (found == mGroups.end())
        return;
    // Held in a local copy so the group stays alive through RemoveAllVoices and the back end's
    // destroy call.
    const std::shared_ptr<VoiceGroup> group = found->second;
    if (group)
    {
        group->RemoveAllVoices();
        if (mpAPI)
            mpAPI->DestroyVoiceGroup(group);
    }
    // The entry is erased even when the stored group is empty.
    mGroups.erase(name);
}

void SoundSystem::DestroyVoiceGroup(const std::shared_ptr<VoiceGroup>& group)
{
    // Goes by the group's name, so it destroys whichever group the map holds under that name.
    if (group)
        DestroyVoiceGroup(std::string(group->getName()));
}

void SoundSystem::DestroyAllVoiceGroups()
{
    for (auto& entry : mGroups)
        if (entry.second && mpAPI)
            mpAPI->DestroyVoiceGroup(entry.second);
    mGroups.clear();
}

void SoundSystem::UnloadAll()
{
    // Groups are torn down before the voices routed through them are handed back.
    DestroyAllVoiceGroups();
    if (mpAPI)
        for (const std::shared_ptr<Voice>& voice : mVoices)
            if (voice)
                mpAPI->ReleaseVoice(voice);
}

// ------------------------------------------------------------------------------------------- volumes

void SoundSystem::UpdateVolumes(float master, float effects, float music)
{
    for (auto& entry : mGroups)
    {
        if (!entry.second)
            continue;
        // Only the exact name "level" follows music: master 50, effects 100, music 80 gives 0.5 x
        // 0.8 = 0.4 for "level" and 0.5 for every other group.
        const float volume = entry.first == "level" ? master * music : master * effects;
        entry.second->setVolume(volume); // clamps to [0, 1]
    }
}

namespace
{
// The live configuration of the graphics system, or none while it does not run.
const Gfx::GraphicConfiguration* LiveConfiguration()
{
    return ISingleton<Gfx::Graphics>::hasInstance() ? &ISingleton<Gfx::Graphics>::getInstance().getGfxConfig()
                                                    : nullptr;
}
} // namespace

int SoundSystem::getMasterVolume() const
{
    const Gfx::GraphicConfiguration* config = LiveConfiguration();
    // With no graphics system running this returns 50, so groups play at half volume.
    return config ? config->volume_master : scDefaultMasterVolume;
}

int SoundSystem::getEffectsVolume() const
{
    const Gfx::GraphicConfiguration* config = LiveConfiguration();
    return config ? config->volume_effects : scDefaultEffectsVolume;
}

int SoundSystem::getMusicVolume() const
{
    const Gfx::GraphicConfiguration* config = LiveConfiguration();
    return config ? config->volume_music : scDefaultMusicVolume;
}

void SoundSystem::UpdateVolumesWithConfig()
{
    // Percent to fraction: the defaults 50, 100, 100 become 0.5, 1.0, 1.0, giving 0.5 to every
    // group; settings outside 0 to 100 end up clamped by the group.
    UpdateVolumes(static_cast<float>(getMasterVolume()) * 0.01f,
                  static_cast<float>(getEffectsVolume()) * 0.01f,
                  static_cast<float>(getMusicVolume()) * 0.01f);
}

// ------------------------------------------------------------------------------------------- reverb

bool SoundSystem::ReverbIsActive() const
{
    // False without a back end; without one, the getters below return zero values or leave their
    // out-parameters untouched.
    return mpAPI && mpAPI->ReverbIsActive();
}

void SoundSystem::ReverbGetPosition(float& x, float& y, float& z) const
{
    if (mpAPI)
        mpAPI->ReverbGetPosition(x, y, z);
}

std::pair<float, float> SoundSystem::ReverbGetRange() const
{
    return mpAPI ? mpAPI->ReverbGetRange() : std::pair<float, float>(0.0f, 0.0f);
}

float SoundSystem::ReverbGetDecayTime() const
{
    return mpAPI ? mpAPI->ReverbGetDecayTime() : 0.0f;
}

void SoundSystem::ReverbGetDelay(float& a, float& b, float& c) const
{
    if (mpAPI)
        mpAPI->ReverbGetDelay(a, b, c);
}

void SoundSystem::ReverbGetFrequencies(float& a, float& b, float& c) const
{
    if (mpAPI)
        mpAPI->ReverbGetFrequencies(a, b, c);
}

float SoundSystem::ReverbGetDiffusion() const
{
    return mpAPI ? mpAPI->ReverbGetDiffusion() : 0.0f;
}

float SoundSystem::ReverbGetDensity() const
{
    return mpAPI ? mpAPI->ReverbGetDensity() : 0.0f;
}

void SoundSystem::ReverbGetRoomEffect(float& a, float& b, float& c) const
{
    if (mpAPI)
        mpAPI->ReverbGetRoomEffect(a, b, c);
}

void SoundSystem::ReverbSetActive(bool active) const
{
    // The setters are const because they change only the back end's state, not this object.
    if (mpAPI)
        mpAPI->ReverbSetActive(active);
}

void SoundSystem::ReverbSetPosition(float x, float y, float z) const
{
    if (mpAPI)
        mpAPI->ReverbSetPosition(x, y, z);
}

void SoundSystem::ReverbSetRange(const std::pair<float, float>& range) const
{
    if (mpAPI)
        mpAPI->ReverbSetRange(range);
}

void SoundSystem::ReverbSetDecayTime(float time) const
{
    if (mpAPI)
        mpAPI->ReverbSetDecayTime(time);
}

void SoundSystem::ReverbSetDelay(float a, float b, float c) const
{
    if (mpAPI)
        mpAPI->ReverbSetDelay(a, b, c);
}

void SoundSystem::ReverbSetFrequencies(float a, float b, float c) const
{
    if (mpAPI)
        mpAPI->ReverbSetFrequencies(a, b, c);
}

void SoundSystem::ReverbSetDiffusion(float diffusion) const
{
    if (mpAPI)
        mpAPI->ReverbSetDiffusion(diffusion);
}

void SoundSystem::ReverbSetDensity(float density) const
{
    if (mpAPI)
        mpAPI->ReverbSetDensity(density);
}

void SoundSystem::ReverbSetRoomEffect(float a, float b, float c) const
{
    if (mpAPI)
        mpAPI->ReverbSetRoomEffect(a, b, c);
}
