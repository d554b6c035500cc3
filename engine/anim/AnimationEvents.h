#pragma once
// The events an animation component delivers to its owner entity only (Entity::HandleEvent): a clip
// changed, ended or restarted. The names are references to strings owned by the sender, valid only
// while the event is delivered.

#include <memory>
#include <string>

#include "core/Event.h"

class AnimationCmp;

// Base of the animation events; never sent itself.
class AnimationEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    AnimationEvent(const std::shared_ptr<AnimationCmp>& component, const std::string& name,
                   const std::string& realName)
        : mComponent(component), mName(name), mRealName(realName)
    {
    }

    // Empty when the component is gone.
    std::shared_ptr<AnimationCmp> getAnimCmp() const { return mComponent.lock(); }
    // The clip's alias and its resource name.
    const std::string& getAnimName() const { return mName; }
    const std::string& getRealAnimName() const { return mRealName; }
    // Exact, case-sensitive comparison of the alias.
    bool isAnim(const std::string& name) const { return mName == name; }

private:
    std::weak_ptr<AnimationCmp> mComponent;
    const std::string& mName;
    const std::string& mRealName;
};

// A non-looping clip reached its end.
class AnimationEndedEvent : public AnimationEvent
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;
    using AnimationEvent::AnimationEvent;
};
