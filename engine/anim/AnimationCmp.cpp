#include "anim/AnimationCmp.h"

#include <cmath>

#include <glm/glm.hpp>

#include "anim/AnimationEvents.h"
#include "anim/AnimationSystem.h"
#include "core/Console.h"
#include "world/Entity.h"
#include "world/Transform3D.h"

RTTI_DEFINE_TYPE(AnimationCmp, "class AnimationCmp", Component);
CREATOR_REGISTER(AnimationCmp);

namespace
{

constexpr float NEAR_ZERO = 1e-4f;

bool IsNearZero(float value)
{
    return value > -NEAR_ZERO && value < NEAR_ZERO;
}

// Guards of Load: a member of the wrong JSON type is logged naming its key and skipped.
bool CheckType(bool ok, const char* key, const char* expected)
{
    if (ok)
        return true;
    detail::LogWarning("AnimationCmp::Load", "\"", key, "\" is not ", expected, "; it is ignored.");
    return false;
}

void ReadBool(const Json::Value& value, const char* key, bool& target)
{
    const Json::Value& member = value[key];
    if (!member.isNull() && CheckType(member.isBool(), key, "a bool"))
        target = member.asBool();
}

void ReadFloat(const Json::Value& value, const char* key, float& target)
{
    const Json::Value& member = value[key];
    if (!member.isNull() && CheckType(member.isNumeric(), key, "a number"))
        target = member.asFloat();
}

// The local pose of one joint: starts from the identity, each channel with a curve overwrites its part.
struct JointPose
{
    glm::vec3 translation{0.0f};
    glm::vec3 scale{1.0f};
    glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};
};

JointPose SamplePose(const Anim::AnimJoint& joint, float time)
{
    JointPose pose;
    for (unsigned slot = 0; slot < Anim::AnimJoint::scScalarChannels; ++slot)
        if (const Anim::ScalarCurve* curve = joint.getCurve(slot))
            (slot < 3 ? pose.translation : pose.scale)[slot % 3] = curve->Sample(time);
    if (const Anim::RotationCurve* rotation = joint.getRotationCurve())
        pose.orientation = rotation->Sample(time);
    return pose;
}

// The bound entity while it lives; a destroyed joint is never written again.
std::shared_ptr<Entity> LiveJoint(const AnimationCmp::JointBinding& binding)
{
    std::shared_ptr<Entity> entity = binding.entity.lock();
    return entity && entity->isAlive() ? entity : nullptr;
}

} // namespace

// --- AnimationData ---------------------------------------------------------------------------------------

AnimationCmp::AnimationData& AnimationCmp::AnimationData::operator=(const AnimationData& other)
{
    animation = other.animation;
    boundClip.reset();
    joints.clear();
    return *this;
}

void AnimationCmp::AnimationData::Load(const Json::Value& value)
{
    animation.Load(value);
}

std::shared_ptr<Anim::Animation> AnimationCmp::AnimationData::Resolve() const
{
    std::shared_ptr<TResource<Anim::Animation>> resource = animation.getUnderlyingResource();
    return resource ? resource->get() : nullptr;
}

std::string AnimationCmp::AnimationData::getResourceName() const
{
    std::shared_ptr<TResource<Anim::Animation>> resource = animation.getUnderlyingResource();
    return resource ? resource->getName() : std::string();
}

// --- life cycle ------------------------------------------------------------------------------------------

AnimationCmp::AnimationCmp(const AnimationCmp& other)
    : Component(other), mCurrentName(other.mCurrentName), mElapsed(other.mElapsed),
      mbPlaying(other.mbPlaying), mbFinished(other.mbFinished), mbLoop(other.mbLoop),
      mbBlending(other.mbBlending), mBlendTimer(other.mBlendTimer), mBlendTime(other.mBlendTime),
      mPrevTime(other.mPrevTime), mSpeed(other.mSpeed), mAnimations(other.mAnimations),
      mDefaultBlendTime(other.mDefaultBlendTime), mBlendings(other.mBlendings)
{
    mpCurrent = Remap(other.mpCurrent, other);
    mpPrevious = Remap(other.mpPrevious, other);
}

AnimationCmp::~AnimationCmp() = default;

const AnimationCmp::AnimationData* AnimationCmp::Remap(const AnimationData* entry,
                                                       const AnimationCmp& from) const
{
    if (!entry)
        return nullptr;
    for (const auto& [alias, data] : from.mAnimations)
        if (&data == entry)
        {
            const auto found = mAnimations.find(alias);
            return found == mAnimations.end() ? nullptr : &found->second;
        }
    return nullptr;
}

void AnimationCmp::Register()
{
    if (ISingleton<AnimationSystem>::hasInstance())
        ISingleton<AnimationSystem>::getInstance().Register(Self());
}

void AnimationCmp::Unregister()
{
    if (ISingleton<AnimationSystem>::hasInstance())
        ISingleton<AnimationSystem>::getInstance().Unregister(Self());
}

std::shared_ptr<AnimationCmp> AnimationCmp::Self()
{
    return std::static_pointer_cast<AnimationCmp>(SharedFromThis());
}

void AnimationCmp::InternalInit()
{
    for (auto& [alias, data] : mAnimations)
    {
        data.joints.clear();
        data.boundClip = data.Resolve();
        // A clip that cannot be found cannot be bound: its joints are unknown.
        if (data.boundClip)
            UpdateJointData(data.joints, *data.boundClip);
    }
    if (!mCurrentName.empty())
        setAnimation(mCurrentName, true);
    if (mbPlaying)
        Play();
}

// --- loading ---------------------------------------------------------------------------------------------

void AnimationCmp::Load(const Json::Value& value)
{
    if (!value.isObject())
    {
        if (!value.isNull())
            detail::LogWarning("AnimationCmp::Load",
                               "The component's document is not an object; it is ignored.");
        return;
    }
    Component::Load(value["Component"]);
    LoadAnimations(value["animations"]);
    const Json::Value& initAnim = value["init_anim"];
    if (!initAnim.isNull() && CheckType(initAnim.isString(), "init_anim", "a string"))
        mCurrentName = initAnim.asString();
    ReadBool(value, "play", mbPlaying);
    ReadBool(value, "loop", mbLoop);
    ReadFloat(value, "default_blend_time", mDefaultBlendTime);
    // After "animations": a blending names aliases of the table.
    LoadBlendings(value["blendings"]);
}

void AnimationCmp::LoadAnimations(const Json::Value& value)
{
    if (value.isNull() || !CheckType(value.isObject(), "animations", "an object"))
        return;
    for (auto it = value.begin(); it != value.end(); ++it)
    {
        const std::string alias = it.name();
        const Json::Value& resource = *it;
        if (!resource.isNull() && !resource.isString())
        {
            detail::LogWarning("AnimationCmp::Load", "\"animations\" member \"", alias,
                               "\" is not a resource name string; it is ignored.");
            continue;
        }
        mAnimations[alias].Load(resource);
    }
}

void AnimationCmp::LoadBlendings(const Json::Value& value)
{
    if (value.isNull() || !CheckType(value.isObject(), "blendings", "an object"))
        return;
    for (auto it = value.begin(); it != value.end(); ++it)
    {
        const std::string pair = it.name();
        const std::size_t colon = pair.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string from = pair.substr(0, colon);
        const std::string to = pair.substr(colon + 1);
        const char* place = "AnimationCmp::Load";
        const char* text = "Trying to set an animation blending for an animation that does not exist, '";
        if (mAnimations.find(from) == mAnimations.end())
            detail::LogWarning(place, text, from);
        else if (mAnimations.find(to) == mAnimations.end())
            detail::LogWarning(place, text, to);
        else if (!it->isNull() && !it->isNumeric())
            detail::LogWarning(place, "\"blendings\" member \"", pair, "\" is not a number; it is ignored.");
        else
            mBlendings[from][to] = it->isNull() ? 0.0f : it->asFloat();
    }
}

// --- playing ---------------------------------------------------------------------------------------------

void AnimationCmp::Play()
{
    mbPlaying = true;
    if (mbFinished)
        Restart();
}

void AnimationCmp::Play(const std::string& name)
{
    Play(name, mbLoop, -1.0f);
}

void AnimationCmp::Play(const std::string& name, bool loop, float duration)
{
    setAnimation(name, true);
    mbLoop = loop;
    Play();
    if (duration < 0.0f || IsNearZero(duration))
        mSpeed = 1.0f;
    else if (mpCurrent)
        if (std::shared_ptr<Anim::Animation> clip = mpCurrent->Resolve())
            mSpeed = clip->getDuration() / duration;
}

void AnimationCmp::Stop()
{
    mbPlaying = false;
    mbFinished = false;
    mElapsed = 0.0f;
    UpdatePose(0.0f);
}

void AnimationCmp::Restart()
{
    mElapsed = 0.0f;
    mbPlaying = true;
    mbFinished = false;
    if (mpCurrent && mpCurrent->animation.isValid())
        SendToOwner(AnimationRestartedEvent(Self(), mCurrentName, mpCurrent->getResourceName()));
}

void AnimationCmp::setAnimation(const std::string& name, bool play)
{
    // The argument may be a string the component (or an event handler) changes on the way; work on a copy.
    const bool ownName = &name == &mCurrentName;
    const std::string alias = name;
    if (!ownName && alias == mCurrentName)
        Restart();
    else
    {
        const auto found = mAnimations.find(alias);
        if (found == mAnimations.end())
        {
            detail::LogWarning("AnimationCmp::getAnimation", "Animation with name \"", alias,
                               "\" not found.");
            detail::LogWarning("AnimationCmp::setAnimation", "This object has no animation with name \"",
                               alias, "\".");
        }
        else if (!found->second.Resolve())
            detail::LogWarning("AnimationCmp::setAnimation", "Animation with name \"", alias,
                               "\" is not correctly loaded/assigned.");
        else
        {
            const std::string previousName = mCurrentName;
            const AnimationData* previous = mpCurrent;
            mpPrevious = previous;
            mPrevTime = mElapsed;
            mbBlending = true;
            mBlendTimer = 0.0f;
            if (previous)
                mBlendTime = getBlendTime(previousName, alias);
            mCurrentName = alias;
            mElapsed = 0.0f;
            mbFinished = false;
            mpCurrent = &found->second;
            SendToOwner(AnimationChangededEvent(Self(), alias, found->second.getResourceName(), previousName,
                                                previous ? previous->getResourceName() : std::string()));
        }
    }
    if (play)
    {
        mbPlaying = true;
        if (mbFinished)
            Restart();
    }
    else
        mbPlaying = false;
}

void AnimationCmp::setAnimation(const std::string& name, bool play, bool loop)
{
    setAnimation(name, play);
    mbLoop = loop;
}

void AnimationCmp::setAnimationIfNotSet(const std::string& name, bool play)
{
    if (name != mCurrentName)
        setAnimation(name, play);
}

float AnimationCmp::getBlendTime(const std::string& from, const std::string& to) const
{
    const auto source = mBlendings.find(from);
    if (source == mBlendings.end())
        return mDefaultBlendTime;
    const auto target = source->second.find(to);
    return target == source->second.end() ? mDefaultBlendTime : target->second;
}

float AnimationCmp::getCurrAnimDuration() const
{
    if (!mpCurrent)
        return 0.0f;
    std::shared_ptr<Anim::Animation> clip = mpCurrent->Resolve();
    return clip ? clip->getDuration() : 0.0f;
}

float AnimationCmp::getCurrAnimPlayedFactor() const
{
    if (IsNearZero(mElapsed))
        return 0.0f;
    return mElapsed / getCurrAnimDuration();
}

// --- the frame -------------------------------------------------------------------------------------------

void AnimationCmp::Update(float dt)
{
    if (!mbPlaying)
        return;
    mBlendTimer += dt;
    mElapsed += mSpeed * dt;
    if (mBlendTimer <= mBlendTime)
        mPrevTime += dt;

    std::shared_ptr<Anim::Animation> clip = mpCurrent ? mpCurrent->Resolve() : nullptr;
    if (!clip)
    {
        detail::LogWarning("AnimationCmp::Update",
                           "There is no animation to be played or the animation was not "
                           "correctly loaded. The component will be paused.");
        mbPlaying = false;
        return;
    }
    const float duration = clip->getDuration();

    if (mbBlending && mBlendTime > 0.0f)
    {
        float factor = mBlendTimer / mBlendTime;
        if (factor >= 1.0f)
        {
            factor = 1.0f;
            mbBlending = false;
        }
        if (IsNearZero(mBlendTime))
            factor = 0.0f;
        UpdatePoseBlended(mpPrevious, mPrevTime, mpCurrent, mElapsed, factor);
    }
    else
        UpdatePose(mElapsed);

    if (mElapsed >= duration)
    {
        mbFinished = true;
        if (mbLoop)
            Restart();
        else
        {
            mbPlaying = false;
            SendToOwner(
                AnimationEndedEvent(Self(), mCurrentName, mpCurrent ? mpCurrent->getResourceName() : ""));
        }
    }

    if (mElapsed < 0.0f)
        mElapsed = 0.0f;
    else if (mElapsed > duration)
        mElapsed = duration;
}

void AnimationCmp::SendToOwner(const AnimationEvent& event) const
{
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->HandleEvent(event);
}

// --- joints and poses ------------------------------------------------------------------------------------

void AnimationCmp::UpdateJointData(JointList& joints, const Anim::Animation& clip)
{
    joints.clear();
    joints.reserve(clip.getJoints().size());
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    owner->ApplyToAllChilds([&](const std::shared_ptr<Entity>& entity)
                            { MatchJointEntity(joints, clip, entity); });
}

void AnimationCmp::MatchJointEntity(JointList& joints, const Anim::Animation& clip,
                                    const std::shared_ptr<Entity>& entity)
{
    if (const Anim::AnimJoint* joint = clip.getJoint(entity->getName()))
        joints.push_back(JointBinding{joint, entity});
}

void AnimationCmp::UpdatePose(float time)
{
    if (!mpCurrent)
        return;
    for (const JointBinding& binding : mpCurrent->joints)
    {
        std::shared_ptr<Entity> entity = LiveJoint(binding);
        if (!entity)
            continue;
        Transform3D& transform = entity->getTransform();
        for (unsigned slot = 0; slot < Anim::AnimJoint::scScalarChannels; ++slot)
            if (const Anim::ScalarCurve* curve = binding.joint->getCurve(slot))
                (slot < 3 ? transform.getTranlation() : transform.getScale())[slot % 3] = curve->Sample(time);
        if (const Anim::RotationCurve* rotation = binding.joint->getRotationCurve())
            transform.setOrientation(rotation->Sample(time));
    }
}

void AnimationCmp::UpdatePoseBlended(const AnimationData* prev, float prevTime, const AnimationData* curr,
                                     float currTime, float factor)
{
    if (!curr)
        return;
    if (!prev)
    {
        UpdatePose(currTime);
        return;
    }
    for (const JointBinding& binding : curr->joints)
    {
        std::shared_ptr<Entity> entity = LiveJoint(binding);
        if (!entity)
            continue;
        const JointBinding* match = nullptr;
        for (const JointBinding& candidate : prev->joints)
        {
            std::shared_ptr<Entity> other = candidate.entity.lock();
            if (other && other->getName() == entity->getName())
            {
                match = &candidate;
                break;
            }
        }
        // A joint only the new clip animates keeps its pose until the fade ends.
        if (!match)
            continue;

        const JointPose first = SamplePose(*match->joint, prevTime);
        const JointPose second = SamplePose(*binding.joint, currTime);
        Transform3D& transform = entity->getTransform();
        transform.getTranlation() = first.translation * (1.0f - factor) + second.translation * factor;
        transform.getScale() = first.scale * (1.0f - factor) + second.scale * factor;

        // Normalised linear blend on the shorter arc.
        glm::quat target = second.orientation;
        if (glm::dot(first.orientation, target) < 0.0f)
            target = -target;
        glm::quat q(first.orientation.w * (1.0f - factor) + target.w * factor,
                    first.orientation.x * (1.0f - factor) + target.x * factor,
                    first.orientation.y * (1.0f - factor) + target.y * factor,
                    first.orientation.z * (1.0f - factor) + target.z * factor);
        const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        transform.setOrientation(length > 0.0f ? q / length : glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}
