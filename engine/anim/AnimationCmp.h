#pragma once

#include <memory>
#include <string>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "world/Component.h"

// AnimationCmp: plays animation clips on its entity. Registered with the AnimationSystem while its
// entity lives; the frame calls Update for each active component while the system is active. For now
// it keeps the play state (current clip name, elapsed time, speed, playing, loop) and advances the
// elapsed time; clips and poses are not applied yet. Main thread only.
class AnimationCmp : public Component
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    AnimationCmp() = default;
    AnimationCmp(const AnimationCmp& other) = default;
    ~AnimationCmp() override;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "AnimationCmp"; }
    void Register() override;
    void Unregister() override;

    // "Component", "init_anim", "play", "loop".
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    // Advances the current clip by dt seconds (times the speed) while playing.
    void Update(float dt);

    void Play() { mbPlaying = true; }
    // Plays the clip of the alias with the current loop setting at natural speed.
    void Play(const std::string& name) { Play(name, mbLoop, -1.0f); }
    // Plays the clip of the alias with the loop flag; a duration of 0 or below plays at natural speed.
    void Play(const std::string& name, bool loop, float duration);
    // Makes the alias the current clip from its start; play sets playing.
    void setAnimation(const std::string& name, bool play);
    // setAnimation only when the alias is not the current one.
    void setAnimationIfNotSet(const std::string& name, bool play);
    bool isFinished() const { return mbFinished; }
    bool isCurrentAnimName(const std::string& name) const { return mCurrentName == name; }
    void Pause() { mbPlaying = false; }
    bool isPlaying() const { return mbPlaying; }
    bool isPaused() const { return !mbPlaying; }
    bool isLooping() const { return mbLoop; }
    void setLoop(bool loop) { mbLoop = loop; }
    void setSpeed(float speed) { mSpeed = speed; }
    float getEllapsedTime() const { return mElapsed; }
    void setEllapsedTime(float time) { mElapsed = time; }
    const std::string& getCurrentName() const { return mCurrentName; }

private:
    std::string mCurrentName;
    float mElapsed = 0.0f;
    bool mbPlaying = false;
    bool mbFinished = false;
    bool mbLoop = true;
    float mSpeed = 1.0f;
};
