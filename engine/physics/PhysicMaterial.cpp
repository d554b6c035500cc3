/*
 * Loads a surface material from a JSON object and reduces two touching materials to one
 * restitution and one friction. Load reads the flags and the values through local helpers that
 * keep a field when its key is missing and log a value of the wrong kind. ChooseRestitution and
 * ChooseFriction both pass their pair of values and flags to Choose.
 */
#include "physics/PhysicMaterial.h"

#include <algorithm>

#include "core/Console.h"

RTTI_DEFINE_TYPE(PhysicMaterial, "class PhysicMaterial", ISerializable);

PROPERTIES_BEGIN(PhysicMaterial)
PROPERTY("restitution", mRestitution);
PROPERTY("friction", mFriction);
PROPERTY("priority_restitution", mbPriorityRestitution);
PROPERTY("priority_friction", mbPriorityFriction);
PROPERTIES_END

namespace
{

// Reads value[key] into target when present; a value of the wrong kind is logged and skipped.
void ReadBool(const Json::Value& value, const char* key, bool& target)
{
    const Json::Value& member = value[key];
    if (member.isNull())
        return;
    if (!member.isBool() && !member.isNumeric())
    {
        detail::LogWarning("PhysicMaterial::Load", "\"", key, "\" is not a bool; kept ", target, ".");
        return;
    }
    // A number is accepted too and read by asBool, so 0 gives false and any other number gives
    // true.
    target = member.asBool();
}

void ReadFloat(const Json::Value& value, const char* key, float& target)
{
    const Json::Value& member = value[key];
    if (member.isNull())
        return;
    if (!member.isNumeric())
    {
        detail::LogWarning("PhysicMaterial::Load", "\"", key, "\" is not a number; kept ", target, ".");
        return;
    }
    target = member.asFloat();
}

// When exactly one flag is set, that side wins: a = 0.2 with priority against b = 0.8 without
// gives 0.2. With both flags set or neither, the larger value, 0.8, is used.
float Choose(float a, bool priorityA, float b, bool priorityB)
{
    if (priorityA != priorityB)
        return priorityA ? a : b;
    return std::max(a, b);
}

} // namespace

void PhysicMaterial::Load(const Json::Value& value)
{
    if (value.isNull())
        return;
    if (!value.isObject())
    {
        detail::LogWarning("PhysicMaterial::Load", "The material is not an object; it is ignored.");
        return;
    }
    ReadBool(value, "priority_restitution", mbPriorityRestitution);
    ReadBool(value, "priority_friction", mbPriorityFriction);
    ReadFloat(value, "restitution", mRestitution);
    ReadFloat(value, "friction", mFriction);
    // This runs after the reads even when "friction" is absent, so a value set earlier by
    // setFriction outside 0 to 1 is clamped by any Load of an object.
    mFriction = std::clamp(mFriction, 0.0f, 1.0f);
}

float PhysicMaterial::ChooseRestitution(const PhysicMaterial& a, const PhysicMaterial& b)
{
    return Choose(a.mRestitution, a.mbPriorityRestitution, b.mRestitution, b.mbPriorityRestitution);
}

float PhysicMaterial::ChooseFriction(const PhysicMaterial& a, const PhysicMaterial& b)
{
    return Choose(a.mFriction, a.mbPriorityFriction, b.mFriction, b.mbPriorityFriction);
}
