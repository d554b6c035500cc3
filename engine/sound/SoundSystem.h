#pragma once

#include <exception>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/ISingleton.h"
#include "core/Memory.h"
#include "core/RTTI.h"
#include "sound/Sound.h"

class SoundCmp;
class SoundImporter;
class Voice;
class VoiceGroup;

namespace SoundAPIs
{
class ISoundAPI;
}

// Raised by the sound system and its back end. Kinds: 0 the back end failed to start, 1 it failed while
// shutting down, 3 the sound system received a wrong back end.
class SoundSystemException : public std::exception
{
public:
    SoundSystemException(const std::string& text, int kind) : mText(text), mKind(kind) {}
    const char* what() const noexcept override { return mText.c_str(); }
    int getKind() const { return mKind; }

private:
    std::string mText;
    int mKind;
};

// SoundSystem: everything plays sound through it. Owns the audio back end (installed once with
// InitializeAPI right after creation), the voices in use (in start order; the voice limit is tested
// against their number), the named voice groups and the registered sound components.
//
// Created by the application after input and before the collision system; Initialize registers the
// sound importer for ".mp3", ".wav" and ".ogg". Once a frame (after the simulation regions, before
// animation) Update runs the components, then the back end (which delivers the ends of sounds), then
// releases the finished voices. Plays start every voice paused, copy the sound's modes, volume and loop
// count onto it, put it into its group, then unpause it when asked.
//
// Volumes: the user's master, effects and music volumes (0 to 100) live in the configuration that the
// graphics system holds (Gfx::Graphics::getGfxConfig; 50, 100, 100 while no graphics system runs). The
// menus change that live configuration; UpdateVolumesWithConfig reads it at each call and applies it:
// "level" plays at master x music, every other group at master x effects.
//
// Its destructor unloads every sound resource, gives every voice back, clears the voices in use and the
// groups, and only then drops the back end. Main thread only.
class SoundSystem : public ISingleton<SoundSystem>
{
public:
    RTTI_DECLARE_TYPE;

    using VoiceList = std::vector<std::shared_ptr<Voice>, Memory::SizeAllocator<std::shared_ptr<Voice>>>;
    using ComponentList =
        std::vector<std::shared_ptr<SoundCmp>, Memory::SizeAllocator<std::shared_ptr<SoundCmp>>>;
    using GroupMap =
        std::unordered_map<std::string, std::shared_ptr<VoiceGroup>, std::hash<std::string>,
                           std::equal_to<std::string>,
                           Memory::SizeAllocator<std::pair<const std::string, std::shared_ptr<VoiceGroup>>>>;

    // Defaults of the configuration's volume settings.
    static constexpr int scDefaultMasterVolume = 50;
    static constexpr int scDefaultEffectsVolume = 100;
    static constexpr int scDefaultMusicVolume = 100;

    SoundSystem();
    ~SoundSystem() override;

    // Stores the back end. Throws SoundSystemException (kind 3) "The SoundSystem has already an API!!"
    // when one is stored, "The API should not be nullptr!!" for an empty pointer; nothing is stored then.
    void InitializeAPI(std::shared_ptr<SoundAPIs::ISoundAPI> api);
    const std::shared_ptr<SoundAPIs::ISoundAPI>& getAPI() const { return mpAPI; }

    // Appends (no duplicate check) / removes the entry, keeping the order of the others.
    void Register(const std::shared_ptr<SoundCmp>& component);
    void Unregister(const std::shared_ptr<SoundCmp>& component);

    // Components, then the back end, then the release of finished voices.
    void Update();
    void setListenerPos(float x, float y, float z);
    void setListenerUp(float x, float y, float z);
    void setListenerForward(float x, float y, float z);

    // Plays a sound (see the class comment). Empty when nothing was started: the voice limit is reached
    // ("Run out of free voices"), the sound is empty ("Trying to use a null sound") or the back end
    // failed ("Sound API return a null voice"). A group name that has no group yet creates it with the
    // configured volume.
    std::shared_ptr<Voice> Play(const std::shared_ptr<Sound>& sound, bool paused = false);
    std::shared_ptr<Voice> Play(const std::shared_ptr<Sound>& sound, const std::string& group,
                                bool paused = false);
    std::shared_ptr<Voice> Play(const std::shared_ptr<Sound>& sound, const char* group, bool paused = false);
    std::shared_ptr<Voice> Play(const std::shared_ptr<Sound>& sound, std::shared_ptr<VoiceGroup> group,
                                bool paused = false);
    // Replace-play: stops the referenced voice first (its end callback runs), then plays and stores the
    // result (possibly empty) in the reference.
    std::shared_ptr<Voice> Play(const std::shared_ptr<Sound>& sound, std::shared_ptr<Voice>& voice,
                                bool paused = false);
    std::shared_ptr<Voice> Play(const std::shared_ptr<Sound>& sound, std::shared_ptr<Voice>& voice,
                                const std::string& group, bool paused = false);
    std::shared_ptr<Voice> Play(const std::shared_ptr<Sound>& sound, std::shared_ptr<Voice>& voice,
                                const char* group, bool paused = false);
    std::shared_ptr<Voice> Play(const std::shared_ptr<Sound>& sound, std::shared_ptr<Voice>& voice,
                                std::shared_ptr<VoiceGroup> group, bool paused = false);

    // Passed to the back end; Voice::setEffect is what also records the effect.
    void AddEffectToVoice(const std::shared_ptr<Voice>& voice, SoundEffectType effect);

    unsigned getUsedVoiceNum() const { return static_cast<unsigned>(mVoices.size()); }
    unsigned getFreeVoiceNum() const;
    bool isSoundOn() const { return mbSoundOn; }
    const ComponentList& getComponents() const { return mComponents; }
    // The voices in use, in start order.
    VoiceList& getVoices() { return mVoices; }

    // The group of that name, or the back end's new group (stored also when empty); volumes unchanged.
    std::shared_ptr<VoiceGroup> CreateVoiceGroup(const std::string& name);
    // The group of that name; a new one is created and then every group's volume is set from the
    // configured volumes.
    std::shared_ptr<VoiceGroup> getVoiceGroup(const std::string& name);
    // Detaches the group's voices, lets the back end destroy it and erases the entry; unknown names are
    // ignored.
    void DestroyVoiceGroup(const std::string& name);
    void DestroyVoiceGroup(const std::shared_ptr<VoiceGroup>& group);
    // The back end destroys every group (voices are not detached); the map is cleared.
    void DestroyAllVoiceGroups();
    // DestroyAllVoiceGroups, then every voice in use is given back to the back end (the list stays).
    void UnloadAll();
    const GroupMap& getVoiceGroups() const { return mGroups; }

    // Sets every group to master x music ("level") or master x effects (others), clamped to [0, 1].
    void UpdateVolumes(float master, float effects, float music);
    // UpdateVolumes with the live configuration's "volume_master", "volume_effects" and "volume_music"
    // x 0.01, read now (a change the menus made since is heard from here on).
    void UpdateVolumesWithConfig();
    // The live configuration's volumes (0 to 100); the defaults while no graphics system runs.
    int getMasterVolume() const;
    int getEffectsVolume() const;
    int getMusicVolume() const;

    // The reverb zone of the back end.
    bool ReverbIsActive() const;
    void ReverbGetPosition(float& x, float& y, float& z) const;
    std::pair<float, float> ReverbGetRange() const;
    float ReverbGetDecayTime() const;
    void ReverbGetDelay(float& a, float& b, float& c) const;
    void ReverbGetFrequencies(float& a, float& b, float& c) const;
    float ReverbGetDiffusion() const;
    float ReverbGetDensity() const;
    void ReverbGetRoomEffect(float& a, float& b, float& c) const;
    void ReverbSetActive(bool active) const;
    void ReverbSetPosition(float x, float y, float z) const;
    void ReverbSetRange(const std::pair<float, float>& range) const;
    void ReverbSetDecayTime(float time) const;
    void ReverbSetDelay(float a, float b, float c) const;
    void ReverbSetFrequencies(float a, float b, float c) const;
    void ReverbSetDiffusion(float diffusion) const;
    void ReverbSetDensity(float density) const;
    void ReverbSetRoomEffect(float a, float b, float c) const;

private:
    friend class SoundImporter;

    void Initialize() override;
    void Shutdown() override {}
    void ReleaseAPI() { mpAPI.reset(); }
    // The back end's sound of the file, empty on failure or without a back end.
    std::shared_ptr<Sound> LoadSound(const std::string& path, const unsigned int& modes);
    void ReleaseFinishedVoices();

    std::shared_ptr<SoundAPIs::ISoundAPI> mpAPI;
    VoiceList mVoices;
    GroupMap mGroups;
    ComponentList mComponents;
    bool mbSoundOn = true;
};
