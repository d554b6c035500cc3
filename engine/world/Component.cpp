/*
 * Implements Component's copying, its "active" property and name matching. Copies take the owner
 * links and the active flag, while the shared-from-this part starts empty, so each copy gets its
 * own control block once it is made shared.
 */
#include "world/Component.h"

#include <cstring>

#include "core/TypeSerializer.h"
#include "world/Entity.h"

RTTI_DEFINE_TYPE(Component, "class Component", IClonable);

PROPERTIES_BEGIN(Component)
PROPERTY("active", mbActive);
PROPERTIES_END

Component::Component(const Component& other)
    : IClonable(other), IPersistable(other), std::enable_shared_from_this<Component>(), mOwner(other.mOwner),
      mpOwner(other.mpOwner), mbActive(other.mbActive)
{
}

// Only the three fields are assigned, so the target keeps its own shared-from-this link.
Component& Component::operator=(const Component& other)
{
    mOwner = other.mOwner;
    mpOwner = other.mpOwner;
    mbActive = other.mbActive;
    return *this;
}

Component::~Component() = default;

void Component::Load(const Json::Value& value)
{
    if (!value.isObject())
        return;
    // A document that is not an object leaves the flag unchanged.
    TypeSerializer::Load(value["active"], mbActive);
}

Json::Value Component::Save()
{
    Json::Value value(Json::objectValue);
    value["active"] = mbActive;
    return value;
}

bool Component::hasName(const char* name) const
{
    // A null name never matches and never reaches strcmp.
    return name != nullptr && std::strcmp(getName(), name) == 0;
}

bool Component::hasName(const Memory::String& name) const
{
    // The terminating zero takes part: a name with an embedded zero never matches.
    return std::strlen(name.c_str()) == name.size() && std::strcmp(getName(), name.c_str()) == 0;
}
