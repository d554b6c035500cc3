#pragma once

#include <memory>
#include <vector>

#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "framework/InterpolatedValues.h"
#include "world/GameLogicCmp.h"

class WaterMoveStartedEvent;

// AstralMovementCmp: a sky body (the moon or sun of a water level) on an arc of `radius` about its parent's
// origin, in the vertical plane at azimuth `horizontal_angle`; `current_angle` is its elevation in degrees
// (90 at the top). At LogicInit it lists the distinct `water_level`s of the scene's "water_altar" entities
// and the water's initial level, gives them angles from `min_angle` (lowest) to `max_angle` (highest) and
// takes the initial level's angle; each WaterMoveStartedEvent then carries it, eased, from the start level's
// angle to the target level's angle over the movement's time.
//
// With fewer than two distinct levels, or a movement whose target is not listed, no angle can be taken and
// the body keeps its angle. Without water it warns once and never moves. The water restored from a checkpoint
// is announced as a movement of 0 s, so the body takes the restored level's angle at once.
//
// Properties: "radius", "min_angle", "max_angle", "horizontal_angle", "current_angle". Document: "radius",
// "min_angle", "max_angle", "horiz_angle". Gameplay bucket (2). Main thread only.
class AstralMovementCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    AstralMovementCmp() : GameLogicCmp(Gameplay) {}
    // Copies every field; the copy's interpolator drives its own angle.
    AstralMovementCmp(const AstralMovementCmp& other);

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "AstralMovementCmp"; }

    void InternalInit() override;
    void LogicInit() override;
    void Update(float dt) override;

    void Load(const Json::Value& value) override;
    Json::Value Save() override;

    void OnWaterMoveStarted(const WaterMoveStartedEvent& event);

    const std::vector<float>& getLevels() const { return mLevels; }
    const std::vector<float>& getAngles() const { return mAngles; }
    bool isMoving() const { return mAngleInterp.active; }

    float radius = 150.0f;
    float current_angle = 0.0f;
    float horizontal_angle = 0.0f;
    float min_angle = 10.0f;
    float max_angle = 170.0f;

private:
    // Moves the entity onto the arc at `current_angle`.
    void Place();
    // The angle listed for `level` (the last equal entry), or null.
    const float* AngleOf(float level) const;

    std::vector<float> mLevels;
    std::vector<float> mAngles;
    Interpolator<float> mAngleInterp;
};
