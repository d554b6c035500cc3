#pragma once

#include <array>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/ISingleton.h"
#include "core/JsonMemberIndex.h"
#include "core/Memory.h"
#include "core/Property.h"
#include "core/RTTI.h"

// The registry of named properties: for each class (by the type index in its record) the descriptors it
// registered, in registration order. Created empty at module priority PropertySystemModule, filled by the
// classes' property tables at PropertyTablesModule, then only read while scenes load. Owns every
// descriptor until it is destroyed. Main thread only.
//
// Loading goes through Property::LoadProperties (nested layout) and ISerializable::LoadProperties (flat
// layout); see Property.h.
class PropertySystem : public ISingleton<PropertySystem>
{
public:
    RTTI_DECLARE_TYPE;

    using PropertyPtr = Property::detail::PropertyPtr;
    using PropertyList = std::vector<PropertyPtr, Memory::SizeAllocator<PropertyPtr>>;

    // Appends the descriptor to the list of its owner class, creating the list on first use. Registering
    // one class twice appends twice; each load then runs both copies.
    void AddProperty(PropertyPtr&& property);
    // The descriptors of a class, or null when it registered none.
    const PropertyList* getProperties(const RTTI& type) const;
    // Runs the Load of every descriptor of `type` with (object, value, flag), in registration order. In an
    // object, a descriptor whose member is absent or null is skipped (it would change nothing).
    void LoadClass(const RTTI& type, IBase& object, const Json::Value& value, bool flag) const;
    void LoadClass(const RTTI& type, IBase& object, const JsonMemberIndex& value, bool flag) const;

private:
    using Map = std::unordered_map<std::type_index, PropertyList, std::hash<std::type_index>,
                                   std::equal_to<std::type_index>,
                                   Memory::SizeAllocator<std::pair<const std::type_index, PropertyList>>>;
    Map mProperties;

    // The lists of classes looked up lately (a load asks for the same few classes for every object), by
    // the address of the class's type name: one address is one type. Emptied whenever a descriptor is
    // added.
    struct CachedList
    {
        const char* type = nullptr;
        const PropertyList* list = nullptr;
    };
    mutable std::array<CachedList, 64> mCache{};
};
