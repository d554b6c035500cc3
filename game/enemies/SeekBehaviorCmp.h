#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "enemies/SteeringBehaviourCmp.h"

// SeekBehaviorCmp: pushes the owner's rigid body horizontally towards `target` with `max_move_force`
// every frame and, with `orient`, faces it. Nothing sets the target, which stays at the origin.
// JSON: "max_move_force", "orient". Main thread only.
class SeekBehaviorCmp : public SteeringBehaviourCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    SeekBehaviorCmp() = default;
    SeekBehaviorCmp(const SeekBehaviorCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "SeekBehaviorCmp"; }

    void Update(float dt) override;
    void Load(const Json::Value& value) override;

    glm::vec3 target{0.0f};
    float max_move_force = 600.0f;
    bool orient = true;
};
