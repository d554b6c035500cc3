#include "gfx/lighting/Attenuation.h"

#include "core/TypeSerializer.h"

RTTI_DEFINE_TYPE(Attenuation, "class Attenuation", ISerializable);

PROPERTIES_BEGIN(Attenuation)
PROPERTY("min_distance", min_distance);
PROPERTY("max_distance", max_distance);
PROPERTIES_END

void Attenuation::Load(const Json::Value& value)
{
    if (!value.isObject())
        return;
    TypeSerializer::Load(value["min_distance"], min_distance);
    min_distance_sq = min_distance * min_distance;
    TypeSerializer::Load(value["max_distance"], max_distance);
    max_distance_sq = max_distance * max_distance;
}

void Attenuation::setMinDistance(float distance)
{
    min_distance = distance;
    min_distance_sq = distance * distance;
}

void Attenuation::setMaxDistance(float distance)
{
    max_distance = distance;
    max_distance_sq = distance * distance;
}
