#pragma once
// The interface bases of engine and game objects.
//
// IBase is the root of the type-record tree: every class derived from it declares its own record with
// RTTI_DECLARE_TYPE / RTTI_DEFINE_TYPE (see RTTI.h). Records are compared by address.
// None of these bases holds data: copying or assigning one copies nothing.

#include <memory>

#include <json/value.h>

#include "core/RTTI.h"

class IBase
{
public:
    IBase() = default;
    IBase(const IBase&) = default;
    IBase& operator=(const IBase&) = default;
    virtual ~IBase() {}

    static const RTTI scType;
    virtual const RTTI& getRTTI() const { return scType; }

    bool isSameType(const RTTI& type) const { return getRTTI().isSameType(type); }
    bool isSameType(const IBase& other) const { return getRTTI().isSameType(other.getRTTI()); }
    // This object's record is `type` or one of its ancestors.
    bool isBaseOf(const RTTI& type) const { return getRTTI().isBaseOf(type); }
    bool isBaseOf(const IBase& other) const { return getRTTI().isBaseOf(other.getRTTI()); }
    // `type` is this object's record or one of its ancestors.
    bool isDerivedOf(const RTTI& type) const { return getRTTI().isDerivedOf(type); }
    bool isDerivedOf(const IBase& other) const { return getRTTI().isDerivedOf(other.getRTTI()); }
};

// Objects that copy themselves into a new shared object (entities, components). Callers convert the
// result to their own type with a static cast.
struct IClonable : public IBase
{
    RTTI_DECLARE_TYPE;
    virtual std::shared_ptr<IClonable> Clone() = 0;
};

// Objects that load from and save to a JSON value (components, entities, transforms, resources).
// Not an IBase: used as a second base.
struct IPersistable
{
    IPersistable() = default;
    IPersistable(const IPersistable&) = default;
    IPersistable& operator=(const IPersistable&) = default;
    virtual ~IPersistable() {}

    virtual void Load(const Json::Value& value) = 0;
    virtual Json::Value Save() = 0;
};

// Small value types that load and save through their registered named properties.
// LoadProperties and SaveProperties walk the property system's tables; they are defined with the
// property system (core/PropertySystem.cpp), not here.
class ISerializable : public IBase
{
public:
    RTTI_DECLARE_TYPE;
    virtual void LoadProperties(const Json::Value& value, bool flag);
    virtual Json::Value SaveProperties();
    virtual bool ShowGUI() { return false; }
};
