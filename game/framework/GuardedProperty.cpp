#include "framework/GuardedProperty.h"

#include "core/LoadContext.h"
#include "framework/CoolDown.h"
#include "world/EntityReference.h"

namespace GuardedProperty
{
namespace
{
// An object whose listed members each hold a bool or a number (or are absent or null).
bool ScalarMembers(const Json::Value& value, std::initializer_list<const char*> keys)
{
    if (value.isNull())
        return true;
    if (!value.isObject())
        return false;
    for (const char* key : keys)
        if (!FitsScalar(value[key]))
            return false;
    return true;
}
} // namespace

bool FitsScalar(const Json::Value& value)
{
    return value.isNull() || value.isBool() || value.isNumeric();
}

bool FitsString(const Json::Value& value)
{
    return value.isNull() || value.isString();
}

bool Fits(const Json::Value& value, const CoolDown*)
{
    return ScalarMembers(value, {"time", "blocked"});
}

bool Fits(const Json::Value& value, const EntityReference*)
{
    return ScalarMembers(value, {"entity_id"});
}

bool Fits(const Json::Value& value, const MinMax<float>*)
{
    return ScalarMembers(value, {"min", "max"});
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
    return true;
}

void WarnSkipped(const char* key, const char* className)
{
    detail::LogWarning("GuardedProperty::Load", "the override \"", key, "\" of ", className,
                       " has the wrong JSON type; it is ignored", detail::LoadPlace(key), ".");
}
} // namespace GuardedProperty
