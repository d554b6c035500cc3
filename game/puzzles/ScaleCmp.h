#pragma once

#include <memory>

#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "puzzles/InteractiveObjectCmp.h"

class Entity;

// ScaleCmp: the beam of a scale, on an entity tagged "Scale" whose descendants tagged "ScalePlatformAxis"
// are the pivots its platforms hang from. It rests at +max_inclination_degrees or -max_inclination_degrees
// about its z axis: Tilt, called by a platform (ScalePlatformCmp) whose cool-down ran out, lowers that
// platform's side, and the axes are turned back (LevelAxes, also at logic start) so that the platforms stay
// level. "max_inclination_degrees": document key and property ("class ScaleCmp"). Main thread only.
class ScaleCmp : public InteractiveObjectCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    ScaleCmp() = default;
    ScaleCmp(const ScaleCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "ScaleCmp"; }

    void LogicInit() override { LevelAxes(); }
    void Load(const Json::Value& value) override;
    Json::Value Save() override;

    void Tilt(const std::shared_ptr<Entity>& platform);
    void LevelAxes();

    float max_inclination_degrees = 0.0f;
};
