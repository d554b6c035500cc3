#include "framework/GuardedProperty.h"

#include <cmath>
#include <cstdint>
#include <string>

#include <json/writer.h>

#include "core/LoadContext.h"
#include "framework/CoolDown.h"
#include "framework/InterpolatedValues.h"
#include "world/EntityReference.h"

namespace GuardedProperty
{
namespace
{
// An object whose listed members each fit their check (or are absent or null).
struct MemberCheck
{
    const char* key;
    bool (*fits)(const Json::Value&);
};

bool Members(const Json::Value& value, std::initializer_list<MemberCheck> members)
{
    if (value.isNull())
        return true;
    if (!value.isObject())
        return false;
    for (const MemberCheck& member : members)
        if (!member.fits(value[member.key]))
            return false;
    return true;
}

// Every element of an array of numbers finite as a float (null elements leave their component alone).
bool FiniteFloats(const Json::Value& array)
{
    for (const Json::Value& element : array)
        if (!element.isNull() && !(element.isNumeric() && detail::IsFiniteFloat(element.asDouble())))
            return false;
    return true;
}

bool FitsInterpolator(const Json::Value& value)
{
    return Members(
        value,
        {{"active", FitsNumber<bool>}, {"loop", FitsNumber<bool>}, {"interp_fn", FitsNumber<InterpFn>}});
}

// The JSON library converts a real only when it lies inside the integer type's range before truncation; a
// 64-bit maximum rounds up to 2^63 or 2^64 as a double, which is already outside.
template <typename T> bool BelowTop(double real, T max)
{
    const double top = static_cast<double>(max);
    return static_cast<unsigned long long>(max) > (1ull << 53) ? real < top : real <= top;
}

// The value as one short line, for the log.
std::string Quote(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["precision"] = 6; // as the log writes numbers: 1e+308, not 1.0000000000000001e+308
    std::string text = Json::writeString(builder, value);
    constexpr std::size_t LIMIT = 60;
    if (text.size() > LIMIT)
        text = text.substr(0, LIMIT) + "...";
    return text;
}
} // namespace

bool FitsScalar(const Json::Value& value)
{
    return value.isNull() || value.isBool() || value.isNumeric();
}

bool FitsSigned(const Json::Value& value, long long min, long long max)
{
    if (value.isNull() || value.isBool())
        return true;
    if (value.isInt64())
        return value.asInt64() >= min && value.asInt64() <= max;
    if (value.isIntegral() || !value.isDouble())
        return false; // above the 64-bit signed range, or not a number
    const double real = value.asDouble();
    return std::isfinite(real) && real >= static_cast<double>(min) && BelowTop(real, max);
}

bool FitsUnsigned(const Json::Value& value, unsigned long long max)
{
    if (value.isNull() || value.isBool())
        return true;
    if (value.isUInt64())
        return value.asUInt64() <= max;
    if (value.isIntegral() || !value.isDouble())
        return false; // negative, or not a number
    const double real = value.asDouble();
    return std::isfinite(real) && real >= 0.0 && BelowTop(real, max);
}

bool FitsReal(const Json::Value& value, double max)
{
    if (value.isNull() || value.isBool())
        return true;
    return value.isNumeric() && std::isfinite(value.asDouble()) && std::fabs(value.asDouble()) <= max;
}

bool FitsString(const Json::Value& value)
{
    return value.isNull() || value.isString();
}

bool Fits(const Json::Value& value, const CoolDown*)
{
    return Members(value, {{"time", FitsNumber<float>}, {"blocked", FitsNumber<bool>}});
}

bool Fits(const Json::Value& value, const EntityReference*)
{
    return Members(value, {{"entity_id", FitsNumber<std::int32_t>}});
}

bool Fits(const Json::Value& value, const MinMax<float>*)
{
    return Members(value, {{"min", FitsNumber<float>}, {"max", FitsNumber<float>}});
}

bool Fits(const Json::Value& value, const Interpolator<float>*)
{
    return FitsInterpolator(value);
}

bool Fits(const Json::Value& value, const MultiInterpolator<float>*)
{
    if (!FitsInterpolator(value.isObject() ? value[Interpolator<float>::scType.name()] : value))
        return false;
    if (value.isNull())
        return true;
    const Json::Value& frames = value["key_frames"];
    if (frames.isNull())
        return true;
    if (!frames.isArray())
        return false;
    for (const Json::Value& frame : frames)
        if (!Members(frame, {{"start", FitsNumber<float>},
                             {"end", FitsNumber<float>},
                             {"circle_center", FitsNumber<float>},
                             {"time", FitsNumber<float>}}))
            return false;
    return true;
}

bool Fits(const Json::Value& value, const glm::vec3*)
{
    if (value.isNull())
        return true;
    if (!value.isArray() || value.size() == 0 || value.size() > 3)
        return false;
    for (const Json::Value& element : value)
        if (!element.isNumeric())
            return false;
    return FiniteFloats(value);
}

void WarnSkipped(const char* key, const char* className, const Json::Value& value)
{
    detail::LogWarning("GuardedProperty::Load", "the override \"", key, "\" of ", className,
                       " has the wrong JSON type; it is ignored (value ", Quote(value), ", ",
                       detail::LoadPlaceWords(key), ").");
}
} // namespace GuardedProperty
