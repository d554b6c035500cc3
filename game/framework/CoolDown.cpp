/*
 * Defines CoolDown's type record, its two guarded properties, the timer's per-frame step and its
 * JSON reading and writing. Load reads through two local helpers that take a member only when it
 * has the right kind. A wrong or absent member therefore leaves that field as it was, and the
 * other member is still read. Save writes back only the two configured fields, so the running
 * count always restarts after a load.
 */
#include "framework/CoolDown.h"

#include "core/Console.h"
#include "core/LoadContext.h"
#include "framework/GuardedProperty.h"

RTTI_DEFINE_TYPE(CoolDown, "class CoolDown", ISerializable);

PROPERTIES_BEGIN(CoolDown)
GUARDED_PROPERTY("time", time);
GUARDED_PROPERTY("blocked", blocked);
PROPERTIES_END

namespace
{
constexpr const char* LOAD_PLACE = "CoolDown::Load";

// Reads a number member into `target`; anything but a number or null is logged and skipped.
void ReadNumber(const Json::Value& object, const char* key, float& target)
{
    // A member that is missing reads as null here, and the target keeps its value.
    const Json::Value& member = object[key];
    if (member.isNull())
        return;
    // A number outside the float range, such as 1e300, is logged and skipped rather than turned
    // into infinity.
    if (!member.isNumeric())
        detail::LogWarning(LOAD_PLACE, "\"", key, "\" must be a number; it is ignored.");
    else if (!detail::IsFiniteFloat(member.asDouble()))
        detail::LogWarning(LOAD_PLACE, "\"", key, "\" holds ", member.asDouble(),
                           ", which is out of range for a float; it is ignored.");
    else
        target = member.asFloat();
}

// Reads a flag member into `target` (a boolean, or a number read as nonzero); anything else is logged.
void ReadFlag(const Json::Value& object, const char* key, bool& target)
{
    const Json::Value& member = object[key];
    if (member.isNull())
        return;
    // A number counts as a flag: 0 reads as false, and 2.5 reads as true.
    if (member.isBool() || member.isNumeric())
        target = member.asBool();
    else
        detail::LogWarning(LOAD_PLACE, "\"", key, "\" must be a boolean; it is ignored.");
}
} // namespace

CoolDown::CoolDown(float time_) : time(time_) {}

bool CoolDown::Update(float dt)
{
    // Blocked is tested before done, so a finished timer reports false while blocked and true
    // again as soon as it is cleared.
    if (blocked)
        return false;
    if (done)
        return true;
    elapsed += dt;
    // With time 1.0 and dt 0.4 per frame, elapsed runs 0.4, 0.8, 1.2, and done is set on the third
    // call; elapsed then stays 1.2.
    if (elapsed >= time)
        done = true;
    return done;
}

void CoolDown::Reset()
{
    elapsed = 0.0f;
    done = false;
}

void CoolDown::Load(const Json::Value& value)
{
    if (value.isNull())
        return;
    // A bare number or string here would otherwise be read as an object with no members.
    if (!value.isObject())
    {
        detail::LogWarning(LOAD_PLACE,
                           "expected an object with \"time\" and \"blocked\"; the value is ignored.");
        return;
    }
    ReadNumber(value, "time", time);
    ReadFlag(value, "blocked", blocked);
}

Json::Value CoolDown::Save()
{
    Json::Value value(Json::objectValue);
    // The float is widened to double, the JSON library's real type.
    value["time"] = static_cast<double>(time);
    value["blocked"] = blocked;
    return value;
}
