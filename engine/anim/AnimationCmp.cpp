#include "anim/AnimationCmp.h"

#include "anim/AnimationSystem.h"
#include "core/TypeSerializer.h"

RTTI_DEFINE_TYPE(AnimationCmp, "class AnimationCmp", Component);
CREATOR_REGISTER(AnimationCmp);

AnimationCmp::~AnimationCmp() = default;

void AnimationCmp::Register()
{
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
    if (mElapsed < 0.0f)
        mElapsed = 0.0f;
}
