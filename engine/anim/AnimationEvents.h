#pragma once
// The events of the animation component. Each is delivered to the component's owner entity only
// (Entity::HandleEvent), synchronously inside the call that caused it; none is sent globally. Handlers
// registered for AnimationEvent itself receive none of them (events are keyed by their exact class).

#include <memory>
#include <string>

#include "core/Event.h"

class AnimationCmp;

// AnimationEvent: the base: the sending component (weakly), the clip's alias in the component's table and
// the clip's resource name. Never sent itself.
struct AnimationEvent : public Messaging::Event
{
    MESSAGING_DECLARE_EVENT_TYPE;

    AnimationEvent(const std::shared_ptr<AnimationCmp>& component, std::string alias,
                   std::string resourceName)
        : mComponent(component), mAnimName(std::move(alias)), mRealAnimName(std::move(resourceName))
    {
    }

    // Empty when the component is gone.
    std::shared_ptr<AnimationCmp> getAnimCmp() const { return mComponent.lock(); }
    const std::string& getAnimName() const { return mAnimName; }
    const std::string& getRealAnimName() const { return mRealAnimName; }
    // The alias equals name exactly (case-sensitive).
    bool isAnim(const std::string& name) const { return mAnimName == name; }

private:
    std::weak_ptr<AnimationCmp> mComponent;
    std::string mAnimName;
    std::string mRealAnimName;
};

// A clip change by setAnimation: the new clip, plus the previous alias and the previous clip's resource
// name (empty when there was no previous clip or its resource is gone).
struct AnimationChangededEvent : public AnimationEvent
{
    MESSAGING_DECLARE_EVENT_TYPE;

    AnimationChangededEvent(const std::shared_ptr<AnimationCmp>& component, std::string alias,
                            std::string resourceName, std::string prevAlias, std::string prevResourceName)
        : AnimationEvent(component, std::move(alias), std::move(resourceName)),
          mPrevAnimName(std::move(prevAlias)), mRealPrevAnimName(std::move(prevResourceName))
    {
    }

    const std::string& getPrevAnimName() const { return mPrevAnimName; }
    const std::string& getRealPrevAnimName() const { return mRealPrevAnimName; }

private:
    std::string mPrevAnimName;
    std::string mRealPrevAnimName;
};

// A non-looping clip reached its end.
struct AnimationEndedEvent : public AnimationEvent
{
    MESSAGING_DECLARE_EVENT_TYPE;
    using AnimationEvent::AnimationEvent;
};

// The current clip started again from 0 (Restart, and each loop) while its resource exists.
struct AnimationRestartedEvent : public AnimationEvent
{
    MESSAGING_DECLARE_EVENT_TYPE;
    using AnimationEvent::AnimationEvent;
};
