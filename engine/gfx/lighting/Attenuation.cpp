/*
 * Registers the reflected properties of Attenuation and loads it from JSON, keeping each squared
 * distance equal to the square of its distance.
 */
#include "gfx/lighting/Attenuation.h"

#include "core/TypeSerializer.h"

RTTI_DEFINE_TYPE(Attenuation, "struct Attenuation", ISerializable);

// Each distance property carries a callback that recomputes its square after a property write, so
// edits made through properties cannot leave the square stale.
PROPERTIES_BEGIN(Attenuation)
Property::detail::RegisterProperty(
    Property::MakeProperty<Attenuation>("min_distance", &Attenuation::min_distance,
                                        [](Attenuation& a)
                                        { a.min_distance_sq = a.min_distance * a.min_distance; }),
    false);
Property::detail::RegisterProperty(
    Property::MakeProperty<Attenuation>("max_distance", &Attenuation::max_distance,
                                        [](Attenuation& a)
                                        { a.max_distance_sq = a.max_distance * a.max_distance; }),
    false);
PROPERTY("interpolation_curve", interpolation_curve);
PROPERTIES_END

void Attenuation::Load(const Json::Value& value)
{
    // A value that is not an object leaves every field unchanged, squares included.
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
