#pragma once
// Registered properties whose overrides are checked before they load.
//
// The engine's property descriptors hand an override straight to the JSON library, whose conversions
// throw on a value of the wrong kind ("opened": "yes"), which would end the level load. A guarded
// property first checks the override's shape against the member's type; a value that does not fit logs
// one warning naming the key and the class and is skipped, so the member keeps its value and the rest of
// the overrides still load:
//
//     PROPERTIES_BEGIN(DoorCmp)
//     GUARDED_PROPERTY("opened", opened);
//     PROPERTIES_END
//
// Types checked (GuardedProperty::Fits): bool and numbers (a bool or a number), strings, vectors of three
// numbers, structures with a Fits overload of their own (CoolDown, EntityReference, MinMax<float>, resource
// handles, the game's value structures), and vectors of any of these (an array whose every element fits).
// Main thread only.

#include <string>
#include <type_traits>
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

namespace GuardedProperty
{
// The shape checks. Null always fits (it leaves the member alone).
bool FitsScalar(const Json::Value& value);
bool FitsString(const Json::Value& value);
bool Fits(const Json::Value& value, const CoolDown*);
bool Fits(const Json::Value& value, const EntityReference*);
// {"min": number, "max": number}.
bool Fits(const Json::Value& value, const MinMax<float>*);
// An array of numbers (one number sets every component).
bool Fits(const Json::Value& value, const glm::vec3*);
// A resource handle loads from its resource's name.
template <typename T> bool Fits(const Json::Value& value, const ResourceWrapper<T>*)
{
    return FitsString(value);
}

template <typename T> bool Fits(const Json::Value& value, const T*)
{
    if constexpr (std::is_arithmetic<T>::value || std::is_enum<T>::value)
        return FitsScalar(value);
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

// Logs the skipped override.
void WarnSkipped(const char* key, const char* className);

// The engine descriptor of the member, behind the shape check.
template <typename C, typename M> class Descriptor : public Property::detail::IProperty
{
public:
    RTTI_DECLARE_TYPE;

    Descriptor(const char* name, M C::*member) : mName(name), mInner(Property::MakeProperty<C>(name, member))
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
                WarnSkipped(mName, C::scType.name());
            return;
        }
        const Json::Value& member = value[mName];
        if (!Fits(member, static_cast<const M*>(nullptr)))
        {
            WarnSkipped(mName, C::scType.name());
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

template <typename Owner, typename M> void Register(const char* name, M Owner::*member)
{
    Property::detail::RegisterProperty(wkz::MakeUnique<Descriptor<Owner, M>>(name, member), false);
}
} // namespace GuardedProperty

// Inside PROPERTIES_BEGIN / PROPERTIES_END, in place of PROPERTY.
#define GUARDED_PROPERTY(Name, Member)                                                                       \
    ::GuardedProperty::Register<PropertyOwner>(Name, &PropertyOwner::Member)
