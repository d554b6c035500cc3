#pragma once

#include <memory>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "world/GameLogicCmp.h"

class MovingPlatformCmp;
struct CollisionEndedEvent;
struct CollisionStartedEvent;

// PlatformActivatorCmp: a pad on a child entity of a moving platform. While "is_actibable" is set, an
// entity tagged "Feet" that starts touching the pad's collider sends the parent's MovingPlatformCmp a true
// signal (a direct call of OnReactiveButtonStateChange, with the pad as sender), and a false one when the
// contact ends; what the platform makes of it is its own rule. Without "is_actibable" (the default) the pad
// listens to nothing and switches its collider off at LogicInit. A pad whose parent carries no platform, or
// that has no parent, is ignored with one warning at LogicInit. "is_actibable" is a registered property set
// under "class PlatformActivatorCmp". Main thread only.
class PlatformActivatorCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    PlatformActivatorCmp() : GameLogicCmp(Gameplay) {}
    PlatformActivatorCmp(const PlatformActivatorCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "PlatformActivatorCmp"; }

    void InternalInit() override;
    void LogicInit() override;

    void OnCollisionStarted(const CollisionStartedEvent& event);
    void OnCollisionEnded(const CollisionEndedEvent& event);

    bool is_actibable = false;

private:
    void Signal(const std::shared_ptr<Entity>& other, bool state);

    std::weak_ptr<MovingPlatformCmp> mPlatform;
};
