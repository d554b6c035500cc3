#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include <json/value.h>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "framework/InterpolatedValues.h"
#include "framework/SoundLogicCmp.h"

class FadeOutEvent;
class PauseMenuEvent;
class SceneInitializedEvent;
class Voice;

// LevelMusicCmp: the music of every scene, on the entity tagged "LevelMusic" of "persistent_space" (so one
// instance lives for the whole run) beside a SoundEmitterCmp of the voice group "level". At each scene
// start it stops the music that played and plays, from its beginning, the alias that "sound_lib" maps the
// scene's name to (no entry: silence). While the game is paused the music goes through the high-pass effect
// (5); a FadeOutEvent delivered to the entity fades its volume linearly to 0 over the event's duration (a
// negative one keeps the previous duration) and leaves the voice playing silently until the next scene.
//
// Document: {"sound_lib": {scene name: alias}}; a member that is not a string is skipped with a warning
// naming it, and a "sound_lib" that is not an object is ignored with one. Sound bucket (7). Main thread only.
class LevelMusicCmp : public SoundLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    // The effect of a paused game and of none.
    static constexpr unsigned char scPausedEffect = 5;

    LevelMusicCmp() = default;
    // Copies every field; the copy's fade drives its own volume.
    LevelMusicCmp(const LevelMusicCmp& other);

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "LevelMusicCmp"; }

    void LogicInit() override;
    void Update(float dt) override;

    void Load(const Json::Value& value) override;
    Json::Value Save() override;

    void OnSceneInitialized(const SceneInitializedEvent& event);
    void OnPauseMenu(const PauseMenuEvent& event);
    void OnFadeOut(const FadeOutEvent& event);

    const std::unordered_map<std::string, std::string>& getSoundLibrary() const { return sound_lib; }
    std::shared_ptr<Voice> getVoice() const { return mVoice.lock(); }
    bool isFading() const { return mFade.active; }

private:
    std::unordered_map<std::string, std::string> sound_lib;
    std::weak_ptr<Voice> mVoice;
    float mVolume = 0.0f;
    Interpolator<float> mFade{false};
};
