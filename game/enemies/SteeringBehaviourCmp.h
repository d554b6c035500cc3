#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "world/GameLogicCmp.h"

class CoolDown;
class Entity;
class RigidBodyCmp;

// SteeringBehaviourCmp: the empty base of the steering behaviours (SeekBehaviorCmp,
// AvoidObstaclesBehaviorCmp, SeekAvoidBehaviorCmp), which push an enemy's rigid body once a frame in the
// gameplay bucket, before the enemies' bucket. The movement patterns switch them on and off. The base
// holds what they share: the body check, the decision timer and the three probe rays. Main thread only.
class SteeringBehaviourCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    SteeringBehaviourCmp() : GameLogicCmp(Gameplay) {}
    SteeringBehaviourCmp(const SteeringBehaviourCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "SteeringBehaviourCmp"; }

    // The nearest obstacle the probe rays recorded.
    struct Obstacle
    {
        std::shared_ptr<Entity> entity;
        glm::vec3 point{0.0f};
        float distance = 0.0f;
    };

protected:
    // The owner's rigid body; without one, the warning of `place` (every call) and empty.
    std::shared_ptr<RigidBodyCmp> BodyOrWarn(const char* place) const;
    // A timer that is neither blocked nor done counts up by dt; ready when not blocked and done.
    static void Advance(CoolDown& timer, float dt);
    static bool isReady(const CoolDown& timer);
    // Three parallel rays of length reach + 0.1 from the owner's left edge, centre and right edge along
    // `direction`, looking through ghosts, the owner's own collision group and entities tagged with any of
    // `skip`. Returns whether an obstacle was recorded.
    bool ProbeRays(const glm::vec3& direction, float reach, const std::vector<std::string>& skip,
                   Obstacle& out) const;
    // Reads "tags_to_skip" (an array of tag names, appended).
    static void ReadTags(const Json::Value& value, std::vector<std::string>& tags, const char* place);

private:
    mutable bool mbWarnedNoCollider = false;
};
