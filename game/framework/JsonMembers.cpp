/*
 * Implements the typed member readers. Each finds its key through Member, which returns null
 * quietly for a document that is not an object or a member that is absent or null, and with one
 * warning for a member of the wrong kind. Numbers headed for a float also pass FiniteOrRefused. A
 * reader writes its target only after every check passes, so a refused member leaves the field as
 * it was.
 */
#include "framework/JsonMembers.h"

#include "core/Console.h"
#include "core/LoadContext.h"

namespace JsonMembers
{
namespace
{
// "WARNING <place>: "<key>" must be <kind>; it is ignored (document ..., entity ..., key ...)."
void Refuse(const char* key, const char* kind, const char* place)
{
    detail::LogWarning(place, "\"", key, "\" must be ", kind, "; it is ignored", detail::LoadPlace(key), ".");
}

// "WARNING <place>: "<key>" holds <value>, which is out of range for a float; it is ignored (...)." A number
// that overflows to infinity would spread through every sum it enters.
bool FiniteOrRefused(const char* key, double value, const char* place)
{
    if (detail::IsFiniteFloat(value))
        return true;
    detail::LogWarning(place, "\"", key, "\" holds ", value,
                       ", which is out of range for a float; it is ignored", detail::LoadPlace(key), ".");
    return false;
}

// The member, or null when it is absent, null, or of the wrong kind (logged).
const Json::Value* Member(const Json::Value& object, const char* key, bool (Json::Value::*isKind)() const,
                          const char* kind, const char* place)
{
    if (!object.isObject())
        return nullptr;
    // The const subscript gives a null value for a missing key, so an absent member and an
    // explicit null both end here.
    const Json::Value& member = object[key];
    if (member.isNull())
        return nullptr;
    // isKind is the predicate the caller chose, such as isNumeric, called through the member
    // pointer.
    if (!(member.*isKind)())
    {
        Refuse(key, kind, place);
        return nullptr;
    }
    return &member;
}
} // namespace

bool IsDocument(const Json::Value& value, const char* place)
{
    if (value.isNull())
        return false;
    if (!value.isObject())
    {
        detail::LogWarning(place, "the document must be an object; it is ignored.");
        return false;
    }
    return true;
}

bool Read(const Json::Value& object, const char* key, float& target, const char* place)
{
    const Json::Value* member = Member(object, key, &Json::Value::isNumeric, "a number", place);
    // Finiteness is tested on the double before narrowing: 1e39 is numeric but would become
    // infinite as a float, so it is refused and the target is not written.
    if (member == nullptr || !FiniteOrRefused(key, member->asDouble(), place))
        return false;
    target = member->asFloat();
    return true;
}

bool Read(const Json::Value& object, const char* key, int& target, const char* place)
{
    // isInt refuses whole numbers beyond the int range, so 3000000000 logs a warning instead of
    // wrapping.
    const Json::Value* member = Member(object, key, &Json::Value::isInt, "an integer", place);
    if (member != nullptr)
        target = member->asInt();
    return member != nullptr;
}

bool Read(const Json::Value& object, const char* key, std::uint32_t& target, const char* place)
{
    // A negative number fails isUInt, so -1 is refused rather than wrapping to 4294967295.
    const Json::Value* member =
        Member(object, key, &Json::Value::isUInt, "an integer from 0 to 4294967295", place);
    if (member != nullptr)
        target = member->asUInt();
    return member != nullptr;
}

bool Read(const Json::Value& object, const char* key, bool& target, const char* place)
{
    const Json::Value* member = Member(object, key, &Json::Value::isBool, "a boolean", place);
    if (member != nullptr)
        target = member->asBool();
    return member != nullptr;
}

bool Read(const Json::Value& object, const char* key, glm::vec3& target, const char* place)
{
    const Json::Value* member =
        Member(object, key, &Json::Value::isArray, "an array of three numbers", place);
    if (member == nullptr)
        return false;
    // Member only confirmed an array; the length and element kinds are checked here, so [1, 2] or
    // [1, "a", 3] is refused whole.
    if (member->size() != 3 || !(*member)[0].isNumeric() || !(*member)[1].isNumeric() ||
        !(*member)[2].isNumeric())
    {
        Refuse(key, "an array of three numbers", place);
        return false;
    }
    // Every component is checked before the assignment, so one overflowing component leaves all
    // three as they were.
    for (const Json::Value& element : *member)
        if (!FiniteOrRefused(key, element.asDouble(), place))
            return false;
    target = glm::vec3((*member)[0].asFloat(), (*member)[1].asFloat(), (*member)[2].asFloat());
    return true;
}

bool ReadObject(const Json::Value& object, const char* key, IPersistable& target, const char* place)
{
    const Json::Value* member = Member(object, key, &Json::Value::isObject, "an object", place);
    if (member != nullptr)
        target.Load(*member);
    return member != nullptr;
}

bool ReadName(const Json::Value& object, const char* key, IPersistable& target, const char* place)
{
    const Json::Value* member = Member(object, key, &Json::Value::isString, "a string", place);
    if (member != nullptr)
        target.Load(*member);
    return member != nullptr;
}

bool Read(const Json::Value& object, const char* key, std::vector<float>& target, const char* place)
{
    const Json::Value* member = Member(object, key, &Json::Value::isArray, "an array of numbers", place);
    if (member == nullptr)
        return false;
    // Kinds, then finiteness, then the append: a bad element anywhere refuses the array with
    // nothing appended.
    for (const Json::Value& element : *member)
        if (!element.isNumeric())
        {
            Refuse(key, "an array of numbers", place);
            return false;
        }
    for (const Json::Value& element : *member)
        if (!FiniteOrRefused(key, element.asDouble(), place))
            return false;
    // Existing elements stay: {1} and [2, 3] give {1, 2, 3}.
    for (const Json::Value& element : *member)
        target.push_back(element.asFloat());
    return true;
}
} // namespace JsonMembers
