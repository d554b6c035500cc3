#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "core/Factory.h"
#include "core/Interpolator.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "enemies/SteeringBehaviourCmp.h"
#include "framework/CoolDown.h"

// SeekAvoidBehaviorCmp: walks the owner towards `target` (written by the movement patterns) round the
// obstacles in its way. Every frame outside a turn it probes along the way to the target
// (`max_thread_distance`); when its `decision_timer` is ready it steers straight at the target, or along
// the side of the obstacle its rays hit, and turns to face that steering direction. While turning (the yaw
// interpolator, quadratic easing, runs until within 0.3 degrees) it applies no force; otherwise it pushes
// with `max_move_force` along the steering direction. `turn_request` asks for a turn before the next push.
// JSON: "tags_to_skip", "decision_timer", "max_move_force", "max_thread_distance" (also a property).
// Main thread only.
class SeekAvoidBehaviorCmp : public SteeringBehaviourCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    SeekAvoidBehaviorCmp() = default;
    SeekAvoidBehaviorCmp(const SeekAvoidBehaviorCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "SeekAvoidBehaviorCmp"; }

    void LogicInit() override;
    void Update(float dt) override;
    void Load(const Json::Value& value) override;

    bool isTurning() const { return !yaw_interpolator.finished && !turn_request; }

    glm::vec3 target{0.0f};
    float max_move_force = 600.0f;
    float max_thread_distance = 5.0f;
    std::vector<std::string> tags_to_skip;
    CoolDown decision_timer;
    glm::vec3 steering_direction{0.0f};
    Interpolator<float> yaw_interpolator{true};
    float yaw = 0.0f;
    bool turn_request = true;

private:
    void StartTurn();
};
