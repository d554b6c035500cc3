/*
 * Keeps one component's play state and advances its elapsed time. Registration hands the
 * component, as a shared pointer to itself, to the AnimationSystem, whose Update then calls Update
 * here each frame.
 */
#include "anim/AnimationCmp.h"

#include "anim/AnimationSystem.h"
#include "core/TypeSerializer.h"

RTTI_DEFINE_TYPE(AnimationCmp, "class AnimationCmp", Component);
CREATOR_REGISTER(AnimationCmp);

AnimationCmp::~AnimationCmp() = default;

void AnimationCmp::Register()
{
    // Without a running AnimationSystem the component is never registered, so it never advances.
    if (ISingleton<AnimationSystem>::hasInstance())
        ISingleton<AnimationSystem>::getInstance().Register(
            std::static_pointer_cast<AnimationCmp>(SharedFromThis()));
}

void AnimationCmp::Unregister()
{
    if (ISingleton<AnimationSystem>::hasInstance())
        ISingleton<AnimationSystem>::getInstance().Unregister(
            std::static_pointer_cast<AnimationCmp>(SharedFromThis()));
}

void AnimationCmp::Load(const Json::Value& value)
{
    if (!value.isObject())
        return;
    Component::Load(value["Component"]);
    TypeSerializer::Load(value["init_anim"], mCurrentName);
    TypeSerializer::Load(value["play"], mbPlaying);
    TypeSerializer::Load(value["loop"], mbLoop);
}

void AnimationCmp::Update(float dt)
{
    if (!mbPlaying)
        return;
    mElapsed += mSpeed * dt;
    // A negative speed rewinds only down to the start: elapsed 0.1, speed -1 and dt 0.5 give 0,
    // not -0.4.
    if (mElapsed < 0.0f)
        mElapsed = 0.0f;
}

void AnimationCmp::Play(const std::string& name, bool loop, float duration)
{
    // Resets the elapsed time and the finished flag and sets playing before the loop flag is
    // applied.
    setAnimation(name, true);
    mbLoop = loop;
    Play();
    // Durations below zero or within 1e-4 of it reset the speed to 1: the -1 passed by Play(name)
    // does, while 2 leaves the speed as it was.
    if (duration < 0.0f || (duration > -1e-4f && duration < 1e-4f))
        mSpeed = 1.0f;
}

void AnimationCmp::setAnimation(const std::string& name, bool play)
{
    mCurrentName = name;
    mElapsed = 0.0f;
    mbFinished = false;
    if (play)
        mbPlaying = true;
}

void AnimationCmp::setAnimationIfNotSet(const std::string& name, bool play)
{
    if (mCurrentName != name)
        setAnimation(name, play);
}
