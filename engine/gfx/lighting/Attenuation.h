#pragma once

#include <cstdint>

#include <json/value.h>

#include "core/IBase.h"
#include "core/Property.h"
#include "core/RTTI.h"

// Attenuation: the reach of a light. max_distance is its range (the half size of its range cube),
// min_distance the start of the fall-off; both squares are kept in step by the setters, by Load and by
// the property overrides. interpolation_curve picks the lighting program's fall-off curve (0 linear,
// 1 quadratic, 2 smooth). A value inside LightCmp; game components change the range through the setters.
// JSON: {"min_distance", "max_distance"}. Main thread only.
struct Attenuation : public ISerializable, public IPersistable
{
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;

    // Each present distance is read; both squares are recomputed in any case.
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    float getMinDistance() const { return min_distance; }
    float getMaxDistance() const { return max_distance; }
    void setMinDistance(float distance);
    void setMaxDistance(float distance);
    float getMinDistanceSq() const { return min_distance_sq; }
    float getMaxDistanceSq() const { return max_distance_sq; }

    float max_distance = 0.0f;
    float max_distance_sq = 0.0f;
    float min_distance = 0.0f;
    float min_distance_sq = 0.0f;
    std::int32_t interpolation_curve = 0;
};
