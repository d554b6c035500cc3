/*
 * Defines the type records, property-table registrations and easing tables of the interpolator
 * templates, instantiates them for float, glm::vec3 and glm::quat, and supplies the JSON and
 * geometry helpers used by loading and easing. Records and registration flags are static constants
 * set during static initialization; a registration only queues a property-table builder for the
 * setup's PropertyTablesModule. The easing table maps each InterpFn value to a member, using
 * NoEasing where a type has no such curve. The JSON checks return false on malformed values, some
 * with a warning, and CircularPoint places a point along the arc from one vec3 to another around a
 * center.
 */
#include "core/Interpolator.h"

#include <cmath>
#include <functional>

#include <glm/geometric.hpp>

#include "core/Console.h"
#include "core/PropertySystem.h"
#include "core/Setup.h"

// ---------------------------------------------------------------------------------------------------------
// Records. The glm names follow the type names our data and logs already carry.

template <>
const RTTI Interpolator<float>::scType = RTTI::Of<Interpolator<float>>("class Interpolator<float>",
                                                                       &ISerializable::scType);
template <>
const RTTI Interpolator<glm::vec3>::scType = RTTI::Of<Interpolator<glm::vec3>>(
    "class Interpolator<struct glm::detail::tvec3<float,0> >", &ISerializable::scType);
template <>
const RTTI Interpolator<glm::quat>::scType = RTTI::Of<Interpolator<glm::quat>>(
    "class Interpolator<struct glm::detail::tquat<float,0> >", &ISerializable::scType);

template <>
const RTTI Interpolator<float>::KeyFrame::scType =
    RTTI::Of<Interpolator<float>::KeyFrame>("struct Interpolator<float>::KeyFrame", &ISerializable::scType);
template <>
const RTTI Interpolator<glm::vec3>::KeyFrame::scType = RTTI::Of<Interpolator<glm::vec3>::KeyFrame>(
    "struct Interpolator<struct glm::detail::tvec3<float,0> >::KeyFrame", &ISerializable::scType);
template <>
const RTTI Interpolator<glm::quat>::KeyFrame::scType = RTTI::Of<Interpolator<glm::quat>::KeyFrame>(
    "struct Interpolator<struct glm::detail::tquat<float,0> >::KeyFrame", &ISerializable::scType);

// The parent is Interpolator<float>'s record, so isDerivedOf checks against the float interpolator
// accept a MultiInterpolator<float>.
template <>
const RTTI MultiInterpolator<float>::scType =
    RTTI::Of<MultiInterpolator<float>>("class MultiInterpolator<float>", &Interpolator<float>::scType);

// ---------------------------------------------------------------------------------------------------------
// Property tables of the engine's instances.

template <>
const bool Interpolator<float>::_scbPropertiesRegistered = detail::Setup::AddModuleFunctions(
    &Interpolator<float>::_Register_Properties, std::function<void()>(), detail::Setup::PropertyTablesModule);
// Only these float-based types queue property tables, each with an empty shutdown function; vec3
// and quat register none here.
template <>
const bool Interpolator<float>::KeyFrame::_scbPropertiesRegistered =
    detail::Setup::AddModuleFunctions(&Interpolator<float>::KeyFrame::_Register_Properties,
                                      std::function<void()>(), detail::Setup::PropertyTablesModule);
template <>
const bool MultiInterpolator<float>::_scbPropertiesRegistered =
    detail::Setup::AddModuleFunctions(&MultiInterpolator<float>::_Register_Properties,
                                      std::function<void()>(), detail::Setup::PropertyTablesModule);

// ---------------------------------------------------------------------------------------------------------
// Easing tables, in InterpFn order. Quaternions have no quadratic approach; only vectors follow arcs.

template <typename T>
const typename Interpolator<T>::EasingFn Interpolator<T>::sInterpFunctions[INTERP_FN_COUNT] = {
    &Interpolator<T>::Lerp,
    std::is_same<T, glm::quat>::value ? &Interpolator<T>::NoEasing : &Interpolator<T>::Cuadratic,
    &Interpolator<T>::Sine,
    &Interpolator<T>::Cosine,
    &Interpolator<T>::SmoothStep,
    &Interpolator<T>::SmootherStep,
    std::is_same<T, glm::vec3>::value ? &Interpolator<T>::InterpolateCircular : &Interpolator<T>::NoEasing,
    std::is_same<T, glm::vec3>::value ? &Interpolator<T>::InterpolateCircularSmooth
                                      : &Interpolator<T>::NoEasing,
    std::is_same<T, glm::vec3>::value ? &Interpolator<T>::InterpolateCircularSmoother
                                      : &Interpolator<T>::NoEasing,
};

// The template members are defined in this source, so these instantiations supply their code,
// sInterpFunctions included, to other sources.
template class Interpolator<float>;
template class Interpolator<glm::vec3>;
template class Interpolator<glm::quat>;
template class MultiInterpolator<float>;

// ---------------------------------------------------------------------------------------------------------
// Helpers

namespace
{
// Per-component tolerance, used both for treating start and end as the same point and for treating
// the offsets' cross product as zero.
constexpr float CIRCULAR_TOLERANCE = 0.0001f;
constexpr const char* CIRCULAR_PLACE =
    "Interpolator<struct glm::detail::tvec3<float,0> >::InterpolateCircular";
} // namespace

namespace detail
{
namespace interpolation
{
// False whenever no property system exists; otherwise true only while the type has no table.
bool NeedsPropertyTable(const RTTI& type)
{
    return ISingleton<PropertySystem>::hasInstance() &&
           ISingleton<PropertySystem>::getInstance().getProperties(type) == nullptr;
}

// Null passes, so an absent key is accepted silently; only a present non-object value is warned
// about.
bool IsObjectOrNull(const Json::Value& value, const char* place)
{
    if (value.isNull() || value.isObject())
        return true;
    LogWarning(place, "expected a JSON object; the value is ignored.");
    return false;
}

bool IsArrayOrNull(const Json::Value& value, const char* place, const char* key)
{
    if (value.isNull() || value.isArray())
        return true;
    LogWarning(place, "\"", key, "\" must be an array; it is ignored.");
    return false;
}

bool IsNumber(const Json::Value& value)
{
    return value.isNumeric();
}

// Null elements pass and an empty array passes; [1, null] is accepted while [1, "a"] or a
// non-finite number is not.
bool IsNumberArray(const Json::Value& value)
{
    if (!value.isArray())
        return false;
    for (const Json::Value& element : value)
    {
        if (!element.isNull() && !(element.isNumeric() && IsFiniteFloat(element.asDouble())))
            return false;
    }
    return true;
}

void WarnIgnored(const char* place, const char* key, const char* expected)
{
    LogWarning(place, "\"", key, "\" must be ", expected, "; it is ignored.");
}

void WarnOutOfRange(const char* place, const char* key, double value)
{
    LogWarning(place, "\"", key, "\" holds ", value, ", which is out of range for a float; it is ignored.");
}

// Returns true only when target was changed; null leaves it untouched without a warning, and a bad
// value leaves it untouched and names the kept value.
bool ReadInterpFn(const Json::Value& value, InterpFn& target, const char* place)
{
    if (value.isNull())
        return false;
    if (value.isNumeric())
    {
        const double number = value.asDouble();
        // Fractions truncate toward zero, so 2.7 selects function 2; NaN fails both comparisons
        // and is reported as out of range.
        if (number >= 0.0 && number < static_cast<double>(INTERP_FN_COUNT))
        {
            target = static_cast<InterpFn>(static_cast<unsigned>(number));
            return true;
        }
        LogWarning(place, "interpolation function ", number, " is out of range (0 to ", INTERP_FN_COUNT - 1,
                   "); keeping ", static_cast<unsigned>(target), ".");
        return false;
    }
    LogWarning(place, "interpolation function is not a number; keeping ", static_cast<unsigned>(target), ".");
    return false;
}

glm::quat NormalizedOrIdentity(const glm::quat& q)
{
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // The negated comparison also sends a NaN length to the identity quaternion.
    if (!(length > 0.0f))
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return glm::quat(q.w / length, q.x / length, q.y / length, q.z / length);
}

// False leaves out untouched; on success the point keeps start's distance from center even if end
// lies at another distance.
bool CircularPoint(const glm::vec3& start, const glm::vec3& end, const glm::vec3& center, float fraction,
                   glm::vec3& out)
{
    if (AllWithin(start - end, CIRCULAR_TOLERANCE))
        return false;
    const glm::vec3 s = start - center;
    const glm::vec3 e = end - center;
    const float radius = glm::length(s);
    const float endRadius = glm::length(e);
    // An offset of length zero has no direction to turn.
    if (!(radius > 0.0f) || !(endRadius > 0.0f))
    {
        LogWarning(CIRCULAR_PLACE, "start or end lies on the circle center; there is no arc to follow.");
        return false;
    }
    const glm::vec3 c = glm::cross(s, e);
    // Offsets that are parallel or opposite give a near-zero cross product, leaving no unique
    // rotation axis.
    if (AllWithin(c, CIRCULAR_TOLERANCE))
    {
        LogWarning(CIRCULAR_PLACE, "DO NOT ASK FOR 180 rotations");
        return false;
    }
    const glm::vec3 a = s / radius;
    const glm::vec3 b = e / endRadius;
    // atan2 of the sine and cosine magnitudes gives the angle between the unit offsets, in the
    // range 0 to pi.
    const float angle = std::atan2(glm::length(glm::cross(a, b)), glm::dot(a, b));
    const glm::vec3 axis = c / glm::length(c);
    // With start (1,0,0), end (0,1,0), center at origin and fraction 0.5: angle pi/2, half pi/8,
    // out about (0.707, 0.707, 0).
    const float half = fraction * angle * 0.5f;
    const glm::vec3 v = axis * std::sin(half);
    const glm::quat rotation = NormalizedOrIdentity(glm::quat(std::cos(half), v.x, v.y, v.z));
    out = center + radius * (rotation * a);
    return true;
}
} // namespace interpolation
} // namespace detail

// ---------------------------------------------------------------------------------------------------------
// InterpFn in JSON

namespace TypeSerializer
{
namespace detail
{
void Serializer<InterpFn>::Load(const Json::Value& value, InterpFn& target)
{
    ::detail::interpolation::ReadInterpFn(value, target, "TypeSerializer::Load<InterpFn>");
}

void Serializer<InterpFn>::Save(Json::Value& value, const InterpFn& source)
{
    // Stored as the enum's integer, the same form ReadInterpFn accepts back.
    value = Json::Value(static_cast<int>(source));
}
} // namespace detail
} // namespace TypeSerializer
