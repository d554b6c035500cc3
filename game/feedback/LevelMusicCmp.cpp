/*
 * Plays one music alias per scene through the owner's SoundEmitterCmp and shapes it while the game
 * runs. LogicInit registers three global handlers. A scene start stops the held voice and plays
 * the alias mapped to the new scene's name. A pause toggles an effect on the voice. A fade-out
 * arms an interpolator whose target is mVolume, and Update then copies mVolume to the voice every
 * frame until the interpolator finishes. The voice is held weakly, so each use locks it and does
 * nothing once it has gone. Load fills the scene-to-alias map and Save writes it back.
 */
#include "feedback/LevelMusicCmp.h"

#include <utility>

#include "app/Application.h"
#include "app/Scene.h"
#include "app/SceneEvents.h"
#include "core/Console.h"
#include "framework/GameEvents.h"
#include "framework/GameRegistration.h"
#include "framework/JsonMembers.h"
#include "frontend/PauseMenuCmp.h"
#include "sound/SoundEmitterCmp.h"
#include "sound/Voice.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(LevelMusicCmp, SoundLogicCmp);
GAME_CREATOR(LevelMusicCmp);

LevelMusicCmp::LevelMusicCmp(const LevelMusicCmp& other)
    : SoundLogicCmp(other), sound_lib(other.sound_lib), mVoice(other.mVoice), mVolume(other.mVolume),
      mFade(other.mFade)
{
    // The copied interpolator still points at the source's mVolume, so it is repointed here;
    // otherwise the copy's fade would write into the original.
    mFade.target = &mVolume;
}

void LevelMusicCmp::Load(const Json::Value& value)
{
    if (!JsonMembers::IsDocument(value, "LevelMusicCmp::Load") || !value.isMember("sound_lib"))
        return;
    const Json::Value& library = value["sound_lib"];
    if (!library.isObject())
    {
        detail::LogWarning("LevelMusicCmp::Load",
                           "\"sound_lib\" must be an object of scene names; it is ignored.");
        return;
    }
    for (Json::ValueConstIterator it = library.begin(); it != library.end(); ++it)
    {
        if (!it->isString())
        {
            detail::LogWarning("LevelMusicCmp::Load", "\"sound_lib\" member \"", it.name().c_str(),
                               "\" is not a sound alias (a string); it is skipped.");
            continue;
        }
        // Entries add to or overwrite what the map already holds; Load never clears it, so scene
        // names from an earlier load stay mapped.
        sound_lib[it.name()] = it->asString();
    }
}

Json::Value LevelMusicCmp::Save()
{
    Json::Value value(Json::objectValue);
    Json::Value& library = value["sound_lib"] = Json::Value(Json::objectValue);
    for (const auto& [scene, alias] : sound_lib)
        library[scene] = alias;
    return value;
}

void LevelMusicCmp::LogicInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
    {
        Messaging::EventHandler& handler = owner->getEventHandler();
        handler.register_global_handler(this, &LevelMusicCmp::OnSceneInitialized);
        handler.register_global_handler(this, &LevelMusicCmp::OnPauseMenu);
        handler.register_global_handler(this, &LevelMusicCmp::OnFadeOut);
    }
    // Set here as well because a default-constructed component never had its target pointed at
    // mVolume.
    mFade.target = &mVolume;
}

void LevelMusicCmp::OnSceneInitialized(const SceneInitializedEvent&)
{
    // A new fade starts from its beginning, not where the stopped one was.
    mFade.active = false;
    mFade.finished = false;
    mFade.elapsed = 0.0f;
    Scene* scene = Application::spApp ? Application::spApp->getCurrScene().get() : nullptr;
    if (!scene)
        return;
    // The old voice is stopped before the lookup, so a scene without an entry ends up silent
    // rather than keeping the previous scene's music.
    if (std::shared_ptr<Voice> voice = mVoice.lock())
        voice->Stop();
    mVoice.reset();
    auto found = sound_lib.find(scene->getName());
    if (found == sound_lib.end())
        return;
    // Without a SoundEmitterCmp, mVoice stays empty, so the pause and fade handlers find nothing
    // to act on.
    if (std::shared_ptr<SoundEmitterCmp> emitter = getComponent<SoundEmitterCmp>())
        mVoice = emitter->Play(found->second, false);
}

void LevelMusicCmp::OnPauseMenu(const PauseMenuEvent& event)
{
    if (std::shared_ptr<Voice> voice = mVoice.lock())
        voice->setEffect(event.paused ? static_cast<SoundEffectType>(scPausedEffect) : SOUND_EFFECT_NONE);
}

void LevelMusicCmp::OnFadeOut(const FadeOutEvent& event)
{
    std::shared_ptr<Voice> voice = mVoice.lock();
    if (!voice)
        return;
    mFade.active = true;
    mFade.finished = false;
    // The fade starts from the voice's current volume, not from mVolume. For example, a voice at
    // 0.8 with a duration of 2 runs from 0.8 down to 0 over those 2 seconds.
    mFade.setKeyFrame(event.duration, voice->getVolume(), 0.0f, 0.0f);
}

void LevelMusicCmp::Update(float dt)
{
    if (!mFade.active)
        return;
    mFade.Update(dt);
    if (std::shared_ptr<Voice> voice = mVoice.lock())
        voice->setVolume(mVolume);
    if (mFade.finished)
    {
        // Clearing active stops Update from touching the volume, so the voice keeps the fade's
        // last value until the next scene replaces it.
        mFade.active = false;
        mFade.finished = false;
    }
}
