#pragma once
// Run-time type records.
//
// Every class the factory, the property system, the resource manager, the singletons or the component
// lookup handle has one static record `scType` naming its engine base's record. Records are compared by
// address, so each class has exactly one. The name is written out by hand in the form level files and
// tables key on ("class Entity", "struct LevelSettingCmp::Physics",
// "class ISingleton<class Gfx::Graphics>"); it is never taken from the compiler.
//
// Declaring a record:
//
//     // MyCmp.h, in a public section of a class derived from IBase:
//     class MyCmp : public Component
//     {
//     public:
//         RTTI_DECLARE_TYPE;
//         ...
//     };
//
//     // MyCmp.cpp:
//     RTTI_DEFINE_TYPE(MyCmp, "class MyCmp", Component);
//     RTTI_DEFINE_TYPE(Gfx::Layer, "class Gfx::Layer", IBase);
//
//     // A member of a class template instance (a specialisation):
//     RTTI_DEFINE_TEMPLATE_TYPE(MinMax<float>, "class MinMax<float>", ISerializable);
//
//     // A root of its own tree (no parent):
//     RTTI_DEFINE_ROOT_TYPE(Collisions::IBoundingVolume, "class Collisions::IBoundingVolume");
//
// Records built with these macros (or RTTI::Of) are constant-initialised: complete before any code runs,
// in the engine and in the game alike. Singleton records: see ISingleton.h.

#include <cstdint>
#include <functional>
#include <string>
#include <typeindex>
#include <typeinfo>

class RTTI
{
public:
    constexpr RTTI(const char* name, const std::type_info& type, std::uint32_t size, const RTTI* parent)
        : mpParent(parent), mpType(&type), mSize(size),
          mNameLength(static_cast<std::uint32_t>(std::char_traits<char>::length(name))), mpName(name)
    {
    }

    // The record of T with its explicit name and parent.
    template <typename T> static constexpr RTTI Of(const char* name, const RTTI* parent)
    {
        return RTTI(name, typeid(T), static_cast<std::uint32_t>(sizeof(T)), parent);
    }

    // Records are identities: never copied.
    RTTI(const RTTI&) = delete;
    RTTI& operator=(const RTTI&) = delete;

    // "class Gfx::Layer"
    const char* name() const { return mpName; }
    // strlen(name()), noted once: loaders look levels up by it in every override object.
    std::uint32_t nameLength() const { return mNameLength; }
    // The part after the first blank ("Gfx::Layer"); the whole name when it has none.
    const char* pretty_name() const;
    // From the part after the first blank, the part after the last "::" ("Layer").
    const char* very_pretty_name() const;

    std::type_index getTypeIndex() const { return std::type_index(*mpType); }
    operator std::type_index() const { return getTypeIndex(); }
    const RTTI* getBaseType() const { return mpParent; }
    std::uint32_t size() const { return mSize; }

    bool isSameType(const RTTI& other) const { return this == &other; }
    bool operator==(const RTTI& other) const { return this == &other; }
    bool operator!=(const RTTI& other) const { return this != &other; }

    // True when this record is `derived` or one of its ancestors.
    bool isBaseOf(const RTTI& derived) const;
    // True when `base` is this record or one of its ancestors.
    bool isDerivedOf(const RTTI& base) const;
    // Calls fn with this record, then with each ancestor up to the root. Throws std::bad_function_call
    // when fn is empty.
    void ForEachType(const std::function<void(const RTTI&)>& fn) const;

private:
    const RTTI* mpParent;
    const std::type_info* mpType;
    std::uint32_t mSize;
    std::uint32_t mNameLength;
    const char* mpName;
};

// Inside the class body (public section): the record and the getRTTI override.
#define RTTI_DECLARE_TYPE                                                                                    \
    static const ::RTTI scType;                                                                              \
    const ::RTTI& getRTTI() const override                                                                   \
    {                                                                                                        \
        return scType;                                                                                       \
    }

// In the class's source file.
#define RTTI_DEFINE_TYPE(Class, Name, Parent)                                                                \
    const ::RTTI Class::scType = ::RTTI::Of<Class>(Name, &Parent::scType)
#define RTTI_DEFINE_TEMPLATE_TYPE(Class, Name, Parent)                                                       \
    template <> const ::RTTI Class::scType = ::RTTI::Of<Class>(Name, &Parent::scType)
#define RTTI_DEFINE_ROOT_TYPE(Class, Name) const ::RTTI Class::scType = ::RTTI::Of<Class>(Name, nullptr)
