/*
 * Defines the descriptor base's type record and counter, and the array check that lets vector
 * descriptors skip non-array data with one warning.
 */
#include "core/Property.h"

#include "core/Console.h"

namespace Property
{
namespace detail
{
RTTI_DEFINE_TYPE(IProperty, "class Property::detail::IProperty", IBase);

unsigned int IProperty::sPropertyNum = 0;

bool CheckArray(const Json::Value& member, const char* name, const char* place)
{
    if (member.isArray())
        return true;
    ::detail::LogWarning(place, "Property \"", name, "\" expects an array; the member is left unchanged.");
    return false;
}
} // namespace detail
} // namespace Property
