/*
 * Implements the tolerant readers declared in the header. Each one first checks that the container
 * is an object, then treats an absent or null member as not given. A member of the wrong kind is
 * logged through detail::LogRefusedValue before the reader gives up.
 */
#include "frontend/MenuData.h"

#include "core/LoadContext.h"

namespace MenuData
{
namespace
{
const Json::Value& Null()
{
    // A function-local static, so the reference that ReadObject hands back stays valid after the
    // call.
    static const Json::Value null;
    return null;
}
} // namespace

bool ReadString(const Json::Value& object, const char* key, std::string& target, const char* place)
{
    // Checked first, so a non-object container (array, string, null) reads as absent instead of
    // being indexed.
    if (!object.isObject())
        return false;
    const Json::Value& member = object[key];
    if (member.isNull())
        return false;
    if (!member.isString())
    {
        detail::LogRefusedValue(place, key, "must be a string");
        return false;
    }
    target = member.asString();
    return true;
}

bool ReadBool(const Json::Value& object, const char* key, bool& target, const char* place)
{
    if (!object.isObject())
        return false;
    const Json::Value& member = object[key];
    if (member.isNull())
        return false;
    if (!member.isBool())
    {
        detail::LogRefusedValue(place, key, "must be a bool");
        return false;
    }
    target = member.asBool();
    return true;
}

const Json::Value& ReadObject(const Json::Value& object, const char* key, const char* place)
{
    if (!object.isObject())
        return Null();
    const Json::Value& member = object[key];
    if (member.isNull())
        return Null();
    if (!member.isObject())
    {
        detail::LogRefusedValue(place, key, "must be an object");
        return Null();
    }
    return member;
}
} // namespace MenuData
