#include "sound/SoundSystem.h"

#include <algorithm>

#include "sound/FmodAPI.h"
#include "sound/ISoundAPI.h"
#include "sound/SoundCmp.h"
#include "sound/SoundImporter.h"
#include "sound/Voice.h"
#include "world/ResourceManager.h"

RTTI_DEFINE_SINGLETON_TYPE(SoundSystem, "class ISingleton<class SoundSystem>");
RTTI_DEFINE_TYPE(SoundSystem, "class SoundSystem", ISingleton<SoundSystem>);

SoundSystem::SoundSystem() = default;

SoundSystem::~SoundSystem()
{
    // The back end's sounds go first, while the back end still exists.
    if (ISingleton<ResourceManager>::hasInstance())
        ISingleton<ResourceManager>::getInstance().UnloadResources(SoundAPIs::Fmod::FmodSound::scType);
    if (mpAPI)
        for (const std::shared_ptr<Voice>& voice : mVoices)
            mpAPI->ReleaseVoice(voice);
    mpAPI.reset();
}

void SoundSystem::Initialize()
{
    if (!ISingleton<ResourceManager>::hasInstance())
        return;
    ResourceManager& resources = ISingleton<ResourceManager>::getInstance();
    const std::shared_ptr<SoundImporter> importer = Memory::MakeShared<SoundImporter>();
    for (const char* extension : {".mp3", ".wav", ".ogg"})
        resources.AddImporter(extension, importer);
}

void SoundSystem::InitializeAPI(std::shared_ptr<SoundAPIs::ISoundAPI> api)
{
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
    auto found = std::find(mComponents.begin(), mComponents.end(), component);
    if (found != mComponents.end())
        mComponents.erase(found);
}

void SoundSystem::Update()
{
    const ComponentList components = mComponents;
    for (const std::shared_ptr<SoundCmp>& component : components)
        component->Update();
    if (mpAPI)
        mpAPI->Update();
    ReleaseFinishedVoices();
}

std::shared_ptr<Sound> SoundSystem::LoadSound(const std::string& path, const unsigned int& modes)
{
    return mpAPI ? mpAPI->LoadSound(path, modes) : nullptr;
}

void SoundSystem::ReleaseFinishedVoices()
{
    VoiceList kept;
    for (const std::shared_ptr<Voice>& voice : mVoices)
    {
        if (voice && !voice->isFinished())
        {
            kept.push_back(voice);
            continue;
        }
        if (voice && mpAPI)
            mpAPI->ReleaseVoice(voice);
    }
    mVoices.swap(kept);
}
