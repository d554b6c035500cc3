#pragma once

#include <type_traits>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <json/value.h>

#include "core/LoadContext.h"
#include "core/RTTI.h"
#include "core/TypeSerializer.h"

// Helpers shared by the interpolators and MinMax: guarded JSON reads and writes, and the guard of their
// property tables. Bad data is logged once ("WARNING <place>: ...") and leaves the field as it was; a
// missing or null member is silently skipped.
namespace detail
{
namespace interpolation
{
// True when a property system exists and holds no table for `type` yet: the template tables register at
// most once, whichever deliverable asks first.
bool NeedsPropertyTable(const RTTI& type);

// True for null and for objects: the only values a member lookup accepts. Anything else is logged.
bool IsObjectOrNull(const Json::Value& value, const char* place);
// True for null and for arrays. Anything else is logged.
bool IsArrayOrNull(const Json::Value& value, const char* place, const char* key);
// True for JSON numbers (integers and reals, not booleans).
bool IsNumber(const Json::Value& value);
// True for an array whose elements are all numbers finite as a float, or null.
bool IsNumberArray(const Json::Value& value);
// Logs that `key` of `place` holds a value of the wrong kind and is ignored.
void WarnIgnored(const char* place, const char* key, const char* expected);
// Logs that `key` of `place` holds a number too large for a float (it would be infinite) and is ignored.
void WarnOutOfRange(const char* place, const char* key, double value);

template <typename T> struct IsGlmValue : std::false_type
{
};
template <int N, glm::qualifier Q> struct IsGlmValue<glm::vec<N, float, Q>> : std::true_type
{
};
template <glm::qualifier Q> struct IsGlmValue<glm::qua<float, Q>> : std::true_type
{
};

// Reads `value` into `target` when it has the right kind: a boolean or number for bool, a number for float
// and int, an array of numbers for glm vectors and quaternions (their short-array rules apply). Null leaves
// `target`; a value of another kind is logged as `key` of `place` and leaves it too.
template <typename T> void ReadValue(const Json::Value& value, T& target, const char* place, const char* key)
{
    if (value.isNull())
        return;
    if constexpr (std::is_same<T, bool>::value)
    {
        if (value.isBool() || IsNumber(value))
            target = value.asBool();
        else
            WarnIgnored(place, key, "a boolean");
    }
    else if constexpr (std::is_same<T, int>::value)
    {
        if (IsNumber(value) && value.asDouble() >= -2147483648.0 && value.asDouble() <= 2147483647.0)
            target = static_cast<int>(value.asDouble());
        else
            WarnIgnored(place, key, "an integer");
    }
    else if constexpr (std::is_same<T, float>::value)
    {
        if (!IsNumber(value))
            WarnIgnored(place, key, "a number");
        else if (!IsFiniteFloat(value.asDouble()))
            WarnOutOfRange(place, key, value.asDouble());
        else
            target = value.asFloat();
    }
    else
    {
        static_assert(IsGlmValue<T>::value, "no guarded read for this type");
        if (IsNumberArray(value))
            TypeSerializer::Load(value, target);
        else
            WarnIgnored(place, key, "an array of finite numbers");
    }
}

// ReadValue of object[key]; `object` must be null or an object (see IsObjectOrNull).
template <typename T>
void ReadMember(const Json::Value& object, const char* key, T& target, const char* place)
{
    ReadValue(object[key], target, place, key);
}

// The JSON form of a float (a real number), a glm vector or a quaternion (an array).
template <typename T> Json::Value WriteValue(const T& source)
{
    if constexpr (std::is_same<T, float>::value)
    {
        return Json::Value(static_cast<double>(source));
    }
    else
    {
        Json::Value value;
        TypeSerializer::Save(value, source);
        return value;
    }
}
} // namespace interpolation
} // namespace detail
