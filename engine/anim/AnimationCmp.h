#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

#include "anim/Animation.h"
#include "core/Factory.h"
#include "core/Memory.h"
#include "core/RTTI.h"
#include "world/Component.h"
#include "world/ResourceWrapper.h"

class Entity;
struct AnimationEvent;

// AnimationCmp: plays skeletal clips on its entity, whose joints are descendant entities named like the
// clip's joints.
//
// Owns a table of playable clips under aliases ("Open", "Die"), one current clip with its elapsed time,
// speed and loop flag, a cross-fade from the previous clip (blend table per alias pair, else the default
// blend time), and per table entry the binding of the clip's joints to the joint entities, built once at
// InternalInit (the bindings hold the entities weakly and never touch a destroyed one). Registered with
// the AnimationSystem while its entity lives; AnimationSystem::Update calls Update once a frame, which
// writes the pose into the joints' local transforms and tells the owner entity (only it, through
// Entity::HandleEvent) when a clip ended or restarted; setAnimation tells it about a clip change. Event
// handlers may call back into the component. Main thread only.
class AnimationCmp : public Component
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    // One clip joint bound to one joint entity.
    struct JointBinding
    {
        const Anim::AnimJoint* joint = nullptr;
        std::weak_ptr<Entity> entity;
    };
    using JointList = std::vector<JointBinding, Memory::SizeAllocator<JointBinding>>;

    // One entry of the clip table: the clip resource and its joint binding on this entity. Copying keeps
    // the resource and drops the binding (a copy belongs to another entity and binds its own joints).
    struct AnimationData : public IPersistable
    {
        AnimationData() = default;
        AnimationData(const AnimationData& other) : animation(other.animation) {}
        AnimationData& operator=(const AnimationData& other);

        // A resource name string (null: nothing changes).
        void Load(const Json::Value& value) override;
        Json::Value Save() override { return Json::Value(); }

        // The clip, loading it on first use; empty when the resource is gone or did not load.
        std::shared_ptr<Anim::Animation> Resolve() const;
        // The clip's resource name; empty when the resource is gone.
        std::string getResourceName() const;

        ResourceWrapper<Anim::Animation> animation;
        // The clip the binding points into, kept alive with it.
        std::shared_ptr<Anim::Animation> boundClip;
        JointList joints;
    };
    using AnimationTable = std::map<std::string, AnimationData>;
    using BlendTable = std::map<std::string, std::map<std::string, float>>;

    AnimationCmp() = default;
    // Copies every field and table; the current and previous clips refer to the copy's own entries.
    AnimationCmp(const AnimationCmp& other);
    ~AnimationCmp() override;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "AnimationCmp"; }
    // Binds the joints of every clip, then starts "init_anim" (playing, whatever "play" said).
    void InternalInit() override;
    void Register() override;
    void Unregister() override;

    // "Component", "animations" {alias: resource name or null}, "init_anim", "play", "loop",
    // "default_blend_time", "blendings" {"from:to": seconds}. A missing or null key changes nothing; a
    // value of the wrong JSON type is logged naming its key and skipped, the rest loads.
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    // One frame of dt seconds: advances the clip (and the fading previous one), writes the pose, and at the
    // clip's end restarts it (loop) or stops it and sends AnimationEndedEvent.
    void Update(float dt);

    // Playing; a finished clip restarts.
    void Play();
    // Play with the alias, the current loop flag and the clip's own duration.
    void Play(const std::string& name);
    // setAnimation(name, true), the loop flag, Play(); then the speed: 1 for a negative or near-zero
    // duration, else clip duration / duration (the clip lasts `duration` seconds).
    void Play(const std::string& name, bool loop, float duration);
    void Pause() { mbPlaying = false; }
    // Not playing, not finished, time 0, the pose at 0 written.
    void Stop();
    // Time 0, playing, not finished; AnimationRestartedEvent when the current clip's resource exists.
    void Restart();
    // Makes the alias the current clip (the current alias itself restarts it); see the class comment.
    // Passing the component's own current-name string is a full clip change.
    void setAnimation(const std::string& name, bool play);
    void setAnimation(const std::string& name, bool play, bool loop);
    // setAnimation only when the alias differs from the current one.
    void setAnimationIfNotSet(const std::string& name, bool play);

    bool isPlaying() const { return mbPlaying; }
    bool isPaused() const { return !mbPlaying; }
    bool isFinished() const { return mbFinished; }
    bool isLooping() const { return mbLoop; }
    void setLoop(bool loop) { mbLoop = loop; }
    float getSpeed() const { return mSpeed; }
    void setSpeed(float speed) { mSpeed = speed; }
    float getEllapsedTime() const { return mElapsed; }
    void setEllapsedTime(float time) { mElapsed = time; }
    const std::string& getCurrentName() const { return mCurrentName; }
    bool isCurrentAnimName(const std::string& name) const { return mCurrentName == name; }
    // The current clip's duration; 0 without a current clip or when its resource is gone.
    float getCurrAnimDuration() const;
    // Elapsed time / duration; 0 while the elapsed time is within 1e-4 of 0.
    float getCurrAnimPlayedFactor() const;

    bool isBlending() const { return mbBlending; }
    float getBlendTime() const { return mBlendTime; }
    float getDefaultBlendTime() const { return mDefaultBlendTime; }
    // The cross-fade length from one alias to another: the blend table's entry, else the default.
    float getBlendTime(const std::string& from, const std::string& to) const;
    const AnimationTable& getAnimations() const { return mAnimations; }
    const BlendTable& getBlendings() const { return mBlendings; }

private:
    // Rebuilds `joints`: every descendant of the owner (pre-order) named like a joint of the clip.
    void UpdateJointData(JointList& joints, const Anim::Animation& clip);
    void MatchJointEntity(JointList& joints, const Anim::Animation& clip,
                          const std::shared_ptr<Entity>& entity);
    // The current clip's pose at time.
    void UpdatePose(float time);
    // The cross-fade of prev at prevTime and curr at currTime by factor (0 all prev, 1 all curr).
    void UpdatePoseBlended(const AnimationData* prev, float prevTime, const AnimationData* curr,
                           float currTime, float factor);

    void LoadAnimations(const Json::Value& value);
    void LoadBlendings(const Json::Value& value);
    void SendToOwner(const AnimationEvent& event) const;
    std::shared_ptr<AnimationCmp> Self();
    const AnimationData* Remap(const AnimationData* entry, const AnimationCmp& from) const;

    std::string mCurrentName;
    float mElapsed = 0.0f;
    bool mbPlaying = false;
    bool mbFinished = false;
    bool mbLoop = true;
    const AnimationData* mpCurrent = nullptr;
    const AnimationData* mpPrevious = nullptr;
    bool mbBlending = false;
    float mBlendTimer = 0.0f;
    float mBlendTime = 0.0f;
    float mPrevTime = 0.0f;
    float mSpeed = 1.0f;
    AnimationTable mAnimations;
    float mDefaultBlendTime = 0.0f;
    BlendTable mBlendings;
};
