#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <json/value.h>

#include "core/IBase.h"
#include "core/InterpolatorJson.h"
#include "core/Property.h"
#include "core/RTTI.h"

// MinMax<T>: a range of T (float, glm::vec2, glm::vec3, glm::vec4) held by components that pick or clamp
// values within it; what the range means is up to the owner. A plain value type, main thread.
//
// JSON: an array [min, max]; a one-element array [v] sets both to v; a null element leaves its field, and
// anything that is not an array is logged and ignored. Properties: "min", "max".
template <typename T> class MinMax : public IPersistable, public ISerializable
{
public:
    RTTI_DECLARE_TYPE;
    static const bool _scbPropertiesRegistered;
    // Registers the property table once per property system.
    static void _Register_Properties();

    MinMax() : min(0.0f), max(0.0f) {}
    MinMax(const T& min_, const T& max_) : min(min_), max(max_) {}

    void Load(const Json::Value& value) override;
    Json::Value Save() override;

    T min;
    T max;
};

// The engine's records and property tables (defined in MinMax.cpp).
template <> const RTTI MinMax<float>::scType;
template <> const RTTI MinMax<glm::vec2>::scType;
template <> const RTTI MinMax<glm::vec3>::scType;
template <> const RTTI MinMax<glm::vec4>::scType;
template <> const bool MinMax<float>::_scbPropertiesRegistered;
template <> const bool MinMax<glm::vec2>::_scbPropertiesRegistered;
template <> const bool MinMax<glm::vec3>::_scbPropertiesRegistered;
template <> const bool MinMax<glm::vec4>::_scbPropertiesRegistered;

template <typename T> void MinMax<T>::_Register_Properties()
{
    if (!detail::interpolation::NeedsPropertyTable(scType))
        return;
    Property::Register<MinMax>("min", &MinMax::min);
    Property::Register<MinMax>("max", &MinMax::max);
}

template <typename T> void MinMax<T>::Load(const Json::Value& value)
{
    using detail::interpolation::ReadValue;
    const char* place = "MinMax::Load";
    if (value.isNull())
        return;
    if (!value.isArray())
    {
        detail::interpolation::WarnIgnored(place, "value", "an array [min, max]");
        return;
    }
    if (value.size() == 0)
        return;
    ReadValue(value[0], min, place, "min");
    ReadValue(value.size() == 1 ? value[0] : value[1], max, place, "max");
}

template <typename T> Json::Value MinMax<T>::Save()
{
    Json::Value value(Json::arrayValue);
    value.append(detail::interpolation::WriteValue(min));
    value.append(detail::interpolation::WriteValue(max));
    return value;
}
