#pragma once
// Registered properties whose overrides are checked before they load.
//
// The engine's property descriptors hand an override straight to the JSON library, whose conversions
// throw on a value of the wrong kind ("opened": "yes") or out of the member's range (-1 for an unsigned
// member, 1e308 for an int), which would end the level load. A guarded property first checks the
// override against the member's type; a value that does not fit logs one warning naming the key, the
// class, the value and the place being loaded, and is skipped, so the member keeps its value and the rest
// of the overrides still load:
//
//     PROPERTIES_BEGIN(DoorCmp)
//     GUARDED_PROPERTY("opened", opened);
//     PROPERTIES_END
//
// Types checked (GuardedProperty::Fits): bool (a bool or a number), integers and enumerations (a bool or a
// number inside the type's range), float (a bool or a number that stays finite as a float), strings,
// vectors of three finite numbers, structures with a Fits overload of their own (CoolDown, EntityReference,
// MinMax<float>, interpolators, resource handles, the game's value structures), and vectors of any of these
// (an array whose every element fits). Main thread only.

#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Console.h"
#include "core/Property.h"
#include "core/RTTI.h"

class CoolDown;
class EntityReference;
template <typename T> class MinMax;
template <typename T> class ResourceWrapper;
template <typename T> class Interpolator;
template <typename T> class MultiInterpolator;

namespace GuardedProperty
{
// The shape checks. Null always fits (it leaves the member alone).
// A bool or a number, whatever its size (for a caller that checks the range itself).
bool FitsScalar(const Json::Value& value);
// A bool, or a number that converts to an integer from `min` to `max` (a real is truncated).
bool FitsSigned(const Json::Value& value, long long min, long long max);
bool FitsUnsigned(const Json::Value& value, unsigned long long max);
// A bool, or a number whose magnitude is at most `max` (so it stays finite as the member's type).
bool FitsReal(const Json::Value& value, double max);
bool FitsString(const Json::Value& value);
bool Fits(const Json::Value& value, const CoolDown*);
bool Fits(const Json::Value& value, const EntityReference*);
// {"min": number, "max": number}.
bool Fits(const Json::Value& value, const MinMax<float>*);
// An array of numbers (one number sets every component), each finite as a float.
bool Fits(const Json::Value& value, const glm::vec3*);
// The flat layout of an interpolator's properties: "active", "loop" and "interp_fn" (an easing number).
bool Fits(const Json::Value& value, const Interpolator<float>*);
// The key frames under "key_frames" (objects of finite numbers) and the base level under its type name.
bool Fits(const Json::Value& value, const MultiInterpolator<float>*);
// A resource handle loads from its resource's name.
template <typename T> bool Fits(const Json::Value& value, const ResourceWrapper<T>*)
{
    return FitsString(value);
}

// A bool or number member: the value must survive the conversion into T.
template <typename T> bool FitsNumber(const Json::Value& value)
{
    if constexpr (std::is_enum<T>::value)
        return FitsNumber<std::underlying_type_t<T>>(value);
    else if constexpr (std::is_same<T, bool>::value)
        return FitsScalar(value);
    else if constexpr (std::is_floating_point<T>::value)
        return FitsReal(value, static_cast<double>(std::numeric_limits<T>::max()));
    else if constexpr (std::is_signed<T>::value)
        return FitsSigned(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    else
        return FitsUnsigned(value, std::numeric_limits<T>::max());
}

template <typename T> bool Fits(const Json::Value& value, const T*)
{
    if constexpr (std::is_arithmetic<T>::value || std::is_enum<T>::value)
        return FitsNumber<T>(value);
    else
    {
        static_assert(std::is_same<T, std::string>::value, "GuardedProperty::Fits needs an overload");
        return FitsString(value);
    }
}

template <typename T, typename A> bool Fits(const Json::Value& value, const std::vector<T, A>*)
{
    if (value.isNull())
        return true;
    if (!value.isArray())
        return false;
    for (const Json::Value& element : value)
        if (!Fits(element, static_cast<const T*>(nullptr)))
            return false;
    return true;
}

// Logs the skipped override, quoting its value.
void WarnSkipped(const char* key, const char* className, const Json::Value& value);

// The engine descriptor of the member, behind the shape check.
template <typename C, typename M> class Descriptor : public Property::detail::IProperty
{
public:
    RTTI_DECLARE_TYPE;

    // `callbacks` go to the engine descriptor (Property::MakeProperty): after- and before-load for a plain
    // or structure member, one element callback for a vector.
    template <typename... Callbacks>
    Descriptor(const char* name, M C::*member, Callbacks&&... callbacks)
        : mName(name), mInner(Property::MakeProperty<C>(name, member, std::forward<Callbacks>(callbacks)...))
    {
    }

    const char* getName() const override { return mName; }
    int getOffset() const override { return mInner->getOffset(); }
    const RTTI& getOwnerRTTI() const override { return C::scType; }

    void Load(IBase& object, const Json::Value& value, bool flag) const override
    {
        if (!value.isObject())
        {
            if (!value.isNull())
                WarnSkipped(mName, C::scType.name(), value);
            return;
        }
        const Json::Value& member = value[mName];
        if (!Fits(member, static_cast<const M*>(nullptr)))
        {
            WarnSkipped(mName, C::scType.name(), member);
            return;
        }
        mInner->Load(object, value, flag);
    }

private:
    const char* mName; // a string literal; not owned
    Property::detail::PropertyPtr mInner;
};

template <typename C, typename M>
const ::RTTI Descriptor<C, M>::scType = ::RTTI::Of<Descriptor<C, M>>("class GuardedProperty::Descriptor",
                                                                     &Property::detail::IProperty::scType);

template <typename Owner, typename M, typename... Callbacks>
void Register(const char* name, M Owner::*member, Callbacks&&... callbacks)
{
    Property::detail::RegisterProperty(
        wkz::MakeUnique<Descriptor<Owner, M>>(name, member, std::forward<Callbacks>(callbacks)...), false);
}
} // namespace GuardedProperty

// Inside PROPERTIES_BEGIN / PROPERTIES_END, in place of PROPERTY.
#define GUARDED_PROPERTY(Name, Member)                                                                       \
    ::GuardedProperty::Register<PropertyOwner>(Name, &PropertyOwner::Member)
