#pragma once

#include <memory>
#include <vector>

#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "framework/CoolDown.h"
#include "puzzles/InteractiveObjectCmp.h"

class Entity;
struct CollisionEndedEvent;
struct CollisionStartedEvent;

// ScalePlatformCmp: a platform of a scale, below the beam (its nearest ancestor tagged "Scale"), with the
// collider things stand on. A block ("Block" with a BlockCmp) or a character's feet ("Feet" above a "Player"
// part with a PowerContainerCmp) whose contact starts while the platform is up unblock its cool-down; once
// it runs out the beam tilts toward the platform. The last of them leaving blocks and resets the count.
// The entities on the platform are held weakly: one destroyed without a contact end is dropped and no
// longer counts. "cool_down": document key and property ("class ScalePlatformCmp"). Main thread only.
class ScalePlatformCmp : public InteractiveObjectCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    ScalePlatformCmp() = default;
    ScalePlatformCmp(const ScalePlatformCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "ScalePlatformCmp"; }

    void LogicInit() override;
    void Update(float dt) override;
    void Load(const Json::Value& value) override;
    Json::Value Save() override;

    // Whether the platform is up: above the scale's pivot in its own frame.
    bool IsRaised() const;
    std::size_t getOnPlatformCount() const;

    void OnCollisionStarted(const CollisionStartedEvent& event);
    void OnCollisionEnded(const CollisionEndedEvent& event);

    CoolDown cool_down;

private:
    void DropExpired();
    void BlockCount();

    std::vector<std::weak_ptr<Entity>> on_platform;
};
