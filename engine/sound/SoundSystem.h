#pragma once

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "core/ISingleton.h"
#include "core/Memory.h"
#include "core/RTTI.h"

class Sound;
class SoundCmp;
class SoundImporter;
class Voice;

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
// InitializeAPI right after creation), the voices in use and the registered sound components.
// Created by the application after input and before the collision system; Initialize registers the
// sound importer for ".mp3", ".wav" and ".ogg". Once a frame (after the simulation regions, before
// animation) Update runs the components, the back end and the release of finished voices. Its
// destructor unloads every sound resource while the back end still exists. Main thread only.
class SoundSystem : public ISingleton<SoundSystem>
{
public:
    RTTI_DECLARE_TYPE;

    using VoiceList = std::vector<std::shared_ptr<Voice>, Memory::SizeAllocator<std::shared_ptr<Voice>>>;
    using ComponentList =
        std::vector<std::shared_ptr<SoundCmp>, Memory::SizeAllocator<std::shared_ptr<SoundCmp>>>;

    SoundSystem();
    ~SoundSystem() override;

    // Stores the back end. Throws SoundSystemException (kind 3) "The SoundSystem has already an API!!"
    // when one is stored, "The API should not be nullptr!!" for an empty pointer; nothing is stored then.
    void InitializeAPI(std::shared_ptr<SoundAPIs::ISoundAPI> api);
    const std::shared_ptr<SoundAPIs::ISoundAPI>& getAPI() const { return mpAPI; }

    // Appends (no duplicate check) / removes the entry, keeping the order of the others.
    void Register(const std::shared_ptr<SoundCmp>& component);
    void Unregister(const std::shared_ptr<SoundCmp>& component);

    // Updates every registered component, lets the back end update once, then releases the voices that
    // have finished (each through the back end's ReleaseVoice), keeping the order of the others.
    void Update();

    unsigned getUsedVoiceNum() const { return static_cast<unsigned>(mVoices.size()); }
    bool isSoundOn() const { return mbSoundOn; }
    const ComponentList& getComponents() const { return mComponents; }
    // The voices in use, in start order (the back end's plays add to it).
    VoiceList& getVoices() { return mVoices; }

private:
    friend class SoundImporter;

    void Initialize() override;
    // The back end's sound of the file, empty on failure or without a back end.
    std::shared_ptr<Sound> LoadSound(const std::string& path, const unsigned int& modes);
    void ReleaseFinishedVoices();

    std::shared_ptr<SoundAPIs::ISoundAPI> mpAPI;
    VoiceList mVoices;
    ComponentList mComponents;
    bool mbSoundOn = true;
};
