#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "enemies/SteeringBehaviourCmp.h"
#include "framework/CoolDown.h"

// AvoidObstaclesBehaviorCmp: when its `decision_timer` is ready it probes ahead along the owner's
// forward axis (5 units); on an obstacle it decides a push away from the obstacle's centre through the hit
// point, stronger the nearer the hit (`min_force` + (`max_force` - `min_force`) * scale.z / distance, the
// distance floored at 1e-4), restarts the timer and, with `orient`, faces the push. The last decision
// pushes every frame until the next. JSON: "tags_to_skip", "min_force", "max_force", "decision_timer",
// "orient". Main thread only.
class AvoidObstaclesBehaviorCmp : public SteeringBehaviourCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    AvoidObstaclesBehaviorCmp() = default;
    AvoidObstaclesBehaviorCmp(const AvoidObstaclesBehaviorCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "AvoidObstaclesBehaviorCmp"; }

    void Update(float dt) override;
    void Load(const Json::Value& value) override;

    float max_force = 600.0f;
    float min_force = 200.0f;
    float look_ahead = 5.0f;
    glm::vec3 avoid_direction{0.0f};
    float avoid_force = 0.0f;
    std::vector<std::string> tags_to_skip;
    CoolDown decision_timer;
    bool orient = true;
};
