#pragma once

#include <json/value.h>

#include "core/IBase.h"
#include "core/Property.h"
#include "core/RTTI.h"

// Attenuation: the reach of a light, a minimum and a maximum distance (with their squares kept beside
// them). A value inside LightCmp; game components read and write it through the setters.
// JSON: {"min_distance", "max_distance"}; each present key sets its distance. Main thread only.
class Attenuation : public ISerializable, public IPersistable
{
public:
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;

    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    float getMinDistance() const { return min_distance; }
    float getMaxDistance() const { return max_distance; }
    void setMinDistance(float distance);
    void setMaxDistance(float distance);
    float getMinDistanceSq() const { return min_distance_sq; }
    float getMaxDistanceSq() const { return max_distance_sq; }

private:
    float min_distance = 1.0f;
    float min_distance_sq = 1.0f;
    float max_distance = 10.0f;
    float max_distance_sq = 100.0f;
};
