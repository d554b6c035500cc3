#pragma once
// Named, typed members of classes, registered at start-up and loaded from JSON by name.
//
// Registering a class's properties (engine and game classes alike):
//
//     // RigidBodyCmp.h, in a public section of the class (the class declares its own record):
//     class RigidBodyCmp : public Component
//     {
//     public:
//         RTTI_DECLARE_TYPE;
//         PROPERTIES_DECLARE;
//         ...
//     private:
//         float mMass = 1.0f;
//         glm::vec3 mVelocity{0.0f};
//         PhysicMaterial mMaterial;                                    // an ISerializable structure
//         std::vector<float, Memory::SizeAllocator<float>> mSamples;   // an array
//     };
//
//     // RigidBodyCmp.cpp, at namespace scope: one line per member, in load order.
//     PROPERTIES_BEGIN(RigidBodyCmp)
//         PROPERTY("mass", mMass);
//         PROPERTY("velocity", mVelocity);
//         PROPERTY("material", mMaterial);
//         PROPERTY("samples", mSamples);
//     PROPERTIES_END
//
// PROPERTIES_BEGIN defines the flag `_scbPropertiesRegistered` (registering the checker with the module
// registry at PropertyTablesModule), `_Register_Properties_Checker` (which registers only when the
// class's `scType` is the class's own record, so a class that inherits its parent's record registers
// nothing) and opens the body of `_Register_Properties`. PROPERTY picks the descriptor by member type:
// an ISerializable structure gets a StructProperty, a vector of ISerializable an ArrayStructProperty,
// any other vector an ArraySimpleProperty, anything else a SimpleProperty. For load callbacks, create the
// descriptor yourself with Property::MakeProperty<Owner>(name, &Owner::member, callbacks...) and hand it
// to Property::detail::RegisterProperty.
//
// Layouts (keys are the records' names, e.g. "class Component"):
//   nested (Property::LoadProperties, property overrides): one object per class level, each inside the
//     level of the class below it, most derived first; the walk stops at the first missing level.
//   flat (ISerializable::LoadProperties, member structures): the object's own members at the top level;
//     each ancestor's members under the ancestor's key at the top level too.
// A missing or null key leaves its member alone. Values the JSON library cannot convert raise its
// exception, which reaches the caller.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <json/value.h>

#include "core/IBase.h"
#include "core/LoadContext.h"
#include "core/Memory.h"
#include "core/RTTI.h"
#include "core/Setup.h"
#include "core/TypeSerializer.h"

class JsonMemberIndex;

namespace Property
{
namespace detail
{

// One named member of one class: its name, where it is, and how to load it. Owned by the property
// system once registered. Save, setChanged and ShowGUI do nothing: classes persist themselves.
class IProperty : public IBase
{
public:
    RTTI_DECLARE_TYPE;
    // Counts descriptors made by the default constructor (copies do not count); a statistic only.
    static unsigned int sPropertyNum;

    IProperty() { ++sPropertyNum; }
    IProperty(const IProperty& other) : IBase(other) {}
    IProperty& operator=(const IProperty&) = default;

    virtual const char* getName() const = 0;
    // The member's byte offset inside the owning class.
    virtual int getOffset() const = 0;
    // The record of the owning class (the one its getRTTI returns).
    virtual const RTTI& getOwnerRTTI() const = 0;
    virtual void setChanged(IBase&, bool) const {}
    // Loads the member of `object` from value[name]; `flag` is passed on to nested structures.
    virtual void Load(IBase& object, const Json::Value& value, bool flag) const = 0;
    // The same, for a caller that has already found `member` (value[name], never null) in the object
    // `value`; the descriptors of this file use it without searching again, others go through Load.
    virtual void LoadFound(IBase& object, const Json::Value& value, const Json::Value& member,
                           bool flag) const
    {
        (void)member;
        Load(object, value, flag);
    }
    virtual void Save(const IBase&, Json::Value&) const {}
    virtual bool ShowGUI(IBase&) { return false; }

    // getName() and its length, noted when the property system takes the descriptor (NoteName), so a
    // load looks the member up without a virtual call or a pass over the name.
    const char* getNotedName() const { return mpNotedName; }
    std::size_t getNotedNameLength() const { return mNotedNameLength; }
    void NoteName()
    {
        mpNotedName = getName();
        mNotedNameLength = std::char_traits<char>::length(mpNotedName);
    }

private:
    const char* mpNotedName = "";
    std::size_t mNotedNameLength = 0;
};

using PropertyPtr = std::unique_ptr<IProperty, wkz::detail::UniquePtrDeleter<IProperty>>;

// Takes ownership and appends the descriptor to its owner class's list. `flag` is not used.
// Without a property system instance the descriptor is dropped with a warning.
void RegisterProperty(PropertyPtr&& property, bool flag = false);

// Loads value[name] into one member (or vector element) by its type: persistable types (resource
// handles) through their own Load, everything else through TypeSerializer. Null leaves it alone.
template <typename T> void LoadMember(const Json::Value& member, T& target)
{
    if constexpr (std::is_base_of<IPersistable, T>::value)
    {
        if (member.type() != Json::nullValue)
            target.Load(member);
    }
    else
    {
        TypeSerializer::Load(member, target);
    }
}

// A vector that is not an array in the data is left alone (one warning).
bool CheckArray(const Json::Value& member, const char* name, const char* place);

// The member's offset inside C, measured on uninitialised storage (no object is built or read).
template <typename C, typename M> int OffsetOf(M C::*member)
{
    static typename std::aligned_storage<sizeof(C), alignof(C)>::type storage;
    const C* object = reinterpret_cast<const C*>(&storage);
    return static_cast<int>(reinterpret_cast<const char*>(&(object->*member)) -
                            reinterpret_cast<const char*>(object));
}

// Shared part of the four descriptor templates: the owner class, the name and the member pointer.
template <typename C, typename M> class MemberProperty : public IProperty
{
public:
    MemberProperty(const char* name, M C::*member) : mName(name), mMember(member) {}

    const char* getName() const override { return mName; }
    int getOffset() const override { return OffsetOf(mMember); }
    const RTTI& getOwnerRTTI() const override { return C::scType; }

protected:
    M& member(IBase& object) const { return static_cast<C&>(object).*mMember; }

    const char* mName; // a string literal; not owned
    M C::*mMember;
};

// A plain value member: number, flag, enumeration, string, glm vector or quaternion, resource handle.
template <typename C, typename T> class SimpleProperty : public MemberProperty<C, T>
{
public:
    RTTI_DECLARE_TYPE;
    using Callback = std::function<void(C&)>;

    SimpleProperty(const char* name, T C::*member, Callback afterLoad = {}, Callback beforeLoad = {})
        : MemberProperty<C, T>(name, member), mAfterLoad(std::move(afterLoad)),
          mBeforeLoad(std::move(beforeLoad))
    {
    }

    void Load(IBase& object, const Json::Value& value, bool flag) const override
    {
        LoadFound(object, value, value[this->mName], flag);
    }
    void LoadFound(IBase& object, const Json::Value&, const Json::Value& m, bool) const override
    {
        if (m.type() == Json::nullValue)
            return;
        C& owner = static_cast<C&>(object);
        if (mBeforeLoad)
            mBeforeLoad(owner);
        LoadMember(m, this->member(object));
        if (mAfterLoad)
            mAfterLoad(owner);
    }

private:
    Callback mAfterLoad;
    Callback mBeforeLoad;
};

// A plain value member whose loaded value a check judges (Property::RegisterChecked): a refused value is
// logged and the member gets its previous value back.
template <typename C, typename T> class CheckedProperty : public MemberProperty<C, T>
{
public:
    RTTI_DECLARE_TYPE;
    // Null for a usable value, else why it is not ("is not finite").
    using Check = const char* (*)(const T&);

    CheckedProperty(const char* name, T C::*member, Check check, const char* place)
        : MemberProperty<C, T>(name, member), mCheck(check), mPlace(place)
    {
    }

    void Load(IBase& object, const Json::Value& value, bool flag) const override
    {
        LoadFound(object, value, value[this->mName], flag);
    }
    void LoadFound(IBase& object, const Json::Value&, const Json::Value& m, bool) const override
    {
        if (m.type() == Json::nullValue)
            return;
        T& target = this->member(object);
        const T previous = target;
        LoadMember(m, target);
        if (const char* why = mCheck(target))
        {
            ::detail::LogRefusedValue(mPlace, this->mName, why);
            target = previous;
        }
    }

private:
    Check mCheck;
    const char* mPlace; // a string literal; not owned
};

// A member structure deriving from ISerializable, loaded through its flat layout.
template <typename C, typename S> class StructProperty : public MemberProperty<C, S>
{
    static_assert(std::is_base_of<ISerializable, S>::value, "StructProperty needs an ISerializable member");

public:
    RTTI_DECLARE_TYPE;
    using Callback = std::function<void(C&)>;

    StructProperty(const char* name, S C::*member, Callback afterLoad = {}, Callback beforeLoad = {})
        : MemberProperty<C, S>(name, member), mAfterLoad(std::move(afterLoad)),
          mBeforeLoad(std::move(beforeLoad))
    {
    }

    void Load(IBase& object, const Json::Value& value, bool flag) const override
    {
        if (value.isNull())
            return;
        LoadFound(object, value, value[this->mName], flag);
    }
    void LoadFound(IBase& object, const Json::Value&, const Json::Value& m, bool flag) const override
    {
        if (m.type() == Json::nullValue)
            return;
        C& owner = static_cast<C&>(object);
        if (mBeforeLoad)
            mBeforeLoad(owner);
        static_cast<ISerializable&>(this->member(object)).LoadProperties(m, flag);
        if (mAfterLoad)
            mAfterLoad(owner);
    }

private:
    Callback mAfterLoad;
    Callback mBeforeLoad;
};

// A vector of plain values; the vector takes the array's size, null elements keep their value.
template <typename C, typename T, typename Alloc = Memory::SizeAllocator<T>>
class ArraySimpleProperty : public MemberProperty<C, std::vector<T, Alloc>>
{
public:
    RTTI_DECLARE_TYPE;
    using Vector = std::vector<T, Alloc>;
    using ElementCallback = std::function<void(C&, unsigned)>;

    ArraySimpleProperty(const char* name, Vector C::*member, ElementCallback onElement = {})
        : MemberProperty<C, Vector>(name, member), mOnElement(std::move(onElement))
    {
    }

    void Load(IBase& object, const Json::Value& value, bool flag) const override
    {
        LoadFound(object, value, value[this->mName], flag);
    }
    void LoadFound(IBase& object, const Json::Value&, const Json::Value& m, bool) const override
    {
        if (m.type() == Json::nullValue || !CheckArray(m, this->mName, "Property::ArraySimpleProperty::Load"))
            return;
        C& owner = static_cast<C&>(object);
        Vector& vec = this->member(object);
        vec.resize(m.size());
        for (unsigned i = 0; i < vec.size(); ++i)
        {
            const Json::Value& element = m[i];
            T copy = vec[i];
            LoadMember(element, copy);
            vec[i] = copy;
            if (!element.isNull() && mOnElement)
                mOnElement(owner, i);
        }
    }

private:
    ElementCallback mOnElement;
};

// A vector of ISerializable structures, each loaded through its flat layout.
template <typename C, typename S, typename Alloc = Memory::SizeAllocator<S>>
class ArrayStructProperty : public MemberProperty<C, std::vector<S, Alloc>>
{
    static_assert(std::is_base_of<ISerializable, S>::value,
                  "ArrayStructProperty needs ISerializable elements");

public:
    RTTI_DECLARE_TYPE;
    using Vector = std::vector<S, Alloc>;
    using ElementCallback = std::function<void(C&, unsigned)>;

    ArrayStructProperty(const char* name, Vector C::*member, ElementCallback onElement = {})
        : MemberProperty<C, Vector>(name, member), mOnElement(std::move(onElement))
    {
    }

    void Load(IBase& object, const Json::Value& value, bool flag) const override
    {
        LoadFound(object, value, value[this->mName], flag);
    }
    void LoadFound(IBase& object, const Json::Value&, const Json::Value& m, bool flag) const override
    {
        if (m.type() == Json::nullValue || !CheckArray(m, this->mName, "Property::ArrayStructProperty::Load"))
            return;
        C& owner = static_cast<C&>(object);
        Vector& vec = this->member(object);
        vec.resize(m.size());
        for (unsigned i = 0; i < vec.size(); ++i)
        {
            const Json::Value& element = m[i];
            if (element.isNull())
                continue;
            static_cast<ISerializable&>(vec[i]).LoadProperties(element, flag);
            if (mOnElement)
                mOnElement(owner, i);
        }
    }

private:
    ElementCallback mOnElement;
};

// Descriptor records: one per template instance, all under IProperty.
template <typename C, typename T>
const ::RTTI SimpleProperty<C, T>::scType =
    ::RTTI::Of<SimpleProperty<C, T>>("class Property::detail::SimpleProperty", &IProperty::scType);
template <typename C, typename T>
const ::RTTI CheckedProperty<C, T>::scType =
    ::RTTI::Of<CheckedProperty<C, T>>("class Property::detail::CheckedProperty", &IProperty::scType);
template <typename C, typename S>
const ::RTTI StructProperty<C, S>::scType =
    ::RTTI::Of<StructProperty<C, S>>("class Property::detail::StructProperty", &IProperty::scType);
template <typename C, typename T, typename A>
const ::RTTI ArraySimpleProperty<C, T, A>::scType = ::RTTI::Of<ArraySimpleProperty<C, T, A>>(
    "class Property::detail::ArraySimpleProperty", &IProperty::scType);
template <typename C, typename S, typename A>
const ::RTTI ArrayStructProperty<C, S, A>::scType = ::RTTI::Of<ArrayStructProperty<C, S, A>>(
    "class Property::detail::ArrayStructProperty", &IProperty::scType);

template <typename T> struct IsVector : std::false_type
{
};
template <typename T, typename A> struct IsVector<std::vector<T, A>> : std::true_type
{
    using Element = T;
    using Allocator = A;
};

// Makes (through the engine allocator) the descriptor that fits the member's type.
template <typename C, typename M, typename... Callbacks>
PropertyPtr MakeDescriptor(const char* name, M C::*member, Callbacks&&... callbacks)
{
    if constexpr (IsVector<M>::value)
    {
        using E = typename IsVector<M>::Element;
        using A = typename IsVector<M>::Allocator;
        if constexpr (std::is_base_of<ISerializable, E>::value)
            return wkz::MakeUnique<ArrayStructProperty<C, E, A>>(name, member,
                                                                 std::forward<Callbacks>(callbacks)...);
        else
            return wkz::MakeUnique<ArraySimpleProperty<C, E, A>>(name, member,
                                                                 std::forward<Callbacks>(callbacks)...);
    }
    else if constexpr (std::is_base_of<ISerializable, M>::value)
        return wkz::MakeUnique<StructProperty<C, M>>(name, member, std::forward<Callbacks>(callbacks)...);
    else
        return wkz::MakeUnique<SimpleProperty<C, M>>(name, member, std::forward<Callbacks>(callbacks)...);
}

// Calls T::_Register_Properties only when T::scType is T's own record.
template <typename T> void RegisterIfOwnType()
{
    if (T::scType.getTypeIndex() == std::type_index(typeid(T)))
        T::_Register_Properties();
}

} // namespace detail

// The descriptor for `Owner::member` (the member may be declared in a base of Owner). Optional callbacks:
// after-load and before-load (each taking Owner&) for plain and structure members, one element callback
// (Owner&, unsigned index) for vectors.
template <typename Owner, typename Base, typename M, typename... Callbacks>
detail::PropertyPtr MakeProperty(const char* name, M Base::*member, Callbacks&&... callbacks)
{
    static_assert(std::is_base_of<Base, Owner>::value, "the member must belong to the owner class");
    return detail::MakeDescriptor<Owner, M>(name, static_cast<M Owner::*>(member),
                                            std::forward<Callbacks>(callbacks)...);
}

// Makes and registers the descriptor for `Owner::member` in one step.
template <typename Owner, typename Base, typename M> void Register(const char* name, M Base::*member)
{
    detail::RegisterProperty(MakeProperty<Owner>(name, member), false);
}

// As Register, for a plain member whose loaded value `check` judges: it returns null for a usable value,
// else why it is not ("is not finite"). A refused value is logged (detail::LogRefusedValue, at `place`)
// and the member gets its previous value back.
template <typename Owner, typename Base, typename M>
void RegisterChecked(const char* name, M Base::*member, const char* (*check)(const M&), const char* place)
{
    static_assert(std::is_base_of<Base, Owner>::value, "the member must belong to the owner class");
    static_assert(!detail::IsVector<M>::value && !std::is_base_of<ISerializable, M>::value,
                  "a checked member is a plain value");
    detail::RegisterProperty(wkz::MakeUnique<detail::CheckedProperty<Owner, M>>(
                                 name, static_cast<M Owner::*>(member), check, place),
                             false);
}

// Applies `value` to `object` in the nested layout (property overrides).
void LoadProperties(IBase& object, const Json::Value& value, bool flag);
// The same with the members of `value` already gathered (one override object applied to several objects).
void LoadProperties(IBase& object, const JsonMemberIndex& value, bool flag);
// The same from the object's own level (value[its type's name]), already gathered; null loads nothing.
void LoadOwnLevel(IBase& object, const JsonMemberIndex& level, bool flag);
// The mirror walk of the nested layout; descriptors write nothing, so `value` is left as it was.
void SaveProperties(const IBase& object, Json::Value& value);
// No editor interface exists.
inline bool ShowGUI(IBase&)
{
    return false;
}

} // namespace Property

// In a public section of the class body: the flag and the two registration functions.
#define PROPERTIES_DECLARE                                                                                   \
    static const bool _scbPropertiesRegistered;                                                              \
    static void _Register_Properties();                                                                      \
    static void _Register_Properties_Checker()

// At namespace scope in the class's source file; follow with PROPERTY lines and PROPERTIES_END.
#define PROPERTIES_BEGIN(Class)                                                                              \
    const bool Class::_scbPropertiesRegistered =                                                             \
        ::detail::Setup::AddModuleFunctions(&Class::_Register_Properties_Checker, std::function<void()>(),   \
                                            ::detail::Setup::PropertyTablesModule);                          \
    void Class::_Register_Properties_Checker()                                                               \
    {                                                                                                        \
        ::Property::detail::RegisterIfOwnType<Class>();                                                      \
    }                                                                                                        \
    void Class::_Register_Properties()                                                                       \
    {                                                                                                        \
        using PropertyOwner = Class;                                                                         \
        [[maybe_unused]] const char* const PropertyOwnerPlace = #Class "::LoadProperties";

// One member, by its JSON name and the member's name inside the class.
#define PROPERTY(Name, Member) ::Property::Register<PropertyOwner>(Name, &PropertyOwner::Member)
// One member whose loaded value Check (const char* (*)(const M&)) judges; see RegisterChecked.
#define PROPERTY_CHECKED(Name, Member, Check)                                                                \
    ::Property::RegisterChecked<PropertyOwner>(Name, &PropertyOwner::Member, Check, PropertyOwnerPlace)

#define PROPERTIES_END }
