/*
 * Keeps, per class type index, the descriptors registered for that class, and walks an object's
 * class chain to load those members. AddProperty notes each name and empties a small lookup cache
 * that getProperties reads through. LoadClass loads one class level, either letting each
 * descriptor search the JSON itself or handing it the member already found in a gathered index.
 * The two layouts differ only in where ancestor levels live: at the top of the value
 * (ISerializable::LoadProperties) or nested in the level below (Property::LoadProperties,
 * LoadOwnLevel). Without the singleton nothing is loaded or saved.
 */
#include "core/PropertySystem.h"

#include <cstdint>

#include "core/Setup.h"

RTTI_DEFINE_SINGLETON_TYPE(PropertySystem, "class ISingleton<class PropertySystem>");
RTTI_DEFINE_TYPE(PropertySystem, "class PropertySystem", ISingleton<PropertySystem>);

namespace
{
// Creates the singleton at the PropertySystemModule step and destroys it at shut-down;
// RegisterProperty drops descriptors arriving while it does not exist.
const bool sbPropertySystemRegistered = detail::Setup::AddModuleFunctions(
    [] { ISingleton<PropertySystem>::InitializeInstance(); },
    [] { ISingleton<PropertySystem>::ShutdownInstance(); }, detail::Setup::PropertySystemModule);
} // namespace

void PropertySystem::AddProperty(PropertyPtr&& property)
{
    const std::type_index owner = property->getOwnerRTTI().getTypeIndex();
    // Noting the name here is what lets LoadClass find a member by getNotedName; an unnoted
    // descriptor would search for the empty name.
    property->NoteName();
    mProperties[owner].push_back(std::move(property));
    // Any cached entry, including a remembered "no properties" for this very type, could be stale
    // after the insert, so the whole cache is emptied.
    mCache.fill(CachedList());
}

const PropertySystem::PropertyList* PropertySystem::getProperties(const RTTI& type) const
{
    const std::type_index index = type.getTypeIndex();
    const char* name = index.name();
    // The slot comes from the address of the type's name string, so a hit compares addresses, not
    // text; two types landing on one slot just evict each other, and misses are cached as null
    // too.
    CachedList& cached = mCache[(reinterpret_cast<std::uintptr_t>(name) / 8u) % mCache.size()];
    if (cached.type == name)
        return cached.list;
    auto found = mProperties.find(index);
    const PropertyList* list = found == mProperties.end() ? nullptr : &found->second;
    cached = CachedList{name, list};
    return list;
}

void PropertySystem::LoadClass(const RTTI& type, IBase& object, const Json::Value& value, bool flag) const
{
    LoadClass(type, object, JsonMemberIndex(value), flag);
}

void PropertySystem::LoadClass(const RTTI& type, IBase& object, const JsonMemberIndex& value, bool flag) const
{
    const PropertyList* list = getProperties(type);
    if (list == nullptr)
        return;
    // Without a gathered index each descriptor searches the JSON object itself through Load.
    if (!value.isIndexed())
    {
        for (const PropertyPtr& property : *list)
            property->Load(object, value.getValue(), flag);
        return;
    }
    // An override names few of a class's properties: each descriptor finds its member among the few
    // gathered, and is handed it.
    for (const PropertyPtr& property : *list)
    {
        const Json::Value* member = value.find(property->getNotedName(), property->getNotedNameLength());
        // Missing and null members are skipped here, so LoadFound is only reached with a real
        // value, as its contract requires.
        if (member != nullptr && member->type() != Json::nullValue)
            property->LoadFound(object, value.getValue(), *member, flag);
    }
}

namespace
{
// The registry, or null before priority PropertySystemModule and after shut-down (nothing then loads).
const PropertySystem* getSystem()
{
    return ISingleton<PropertySystem>::hasInstance() ? &ISingleton<PropertySystem>::getInstance() : nullptr;
}
} // namespace

// Flat layout: the object's own members at the top level of `value`, each ancestor's under its key.
void ISerializable::LoadProperties(const Json::Value& value, bool flag)
{
    const PropertySystem* system = getSystem();
    // The members are gathered once and serve both this class's descriptors and the lookups of
    // every ancestor's key below.
    const JsonMemberIndex members(value);
    const RTTI* type = &getRTTI();
    if (system != nullptr)
        system->LoadClass(*type, *this, members, flag);
    for (type = type->getBaseType(); type != nullptr; type = type->getBaseType())
    {
        // Flat layout: for D deriving from B, B's members sit in value["class B"] at the top
        // level, not inside another level; a missing key skips only that ancestor.
        const Json::Value& level = members.get(type->name(), type->nameLength());
        if (level.type() != Json::nullValue && system != nullptr)
            system->LoadClass(*type, *this, level, flag);
    }
}

Json::Value ISerializable::SaveProperties()
{
    // Descriptors write nothing, so every level stays null and so does the result.
    Json::Value result;
    const PropertySystem* system = getSystem();
    if (system == nullptr)
        return result;
    for (const RTTI* type = &getRTTI(); type != nullptr; type = type->getBaseType())
    {
        const PropertySystem::PropertyList* list = system->getProperties(*type);
        if (list == nullptr)
            continue;
        Json::Value level;
        for (const PropertySystem::PropertyPtr& property : *list)
            property->Save(*this, level);
        if (level.isNull())
            continue;
        // The object's own level is merged into the top of the result and ancestors go under their
        // record names, mirroring the flat load.
        if (type == &getRTTI())
        {
            for (const std::string& name : level.getMemberNames())
                result[name] = level[name];
        }
        else
        {
            result[type->name()] = level;
        }
    }
    return result;
}

namespace Property
{
namespace detail
{
void RegisterProperty(PropertyPtr&& property, bool)
{
    if (!property)
        return;
    if (!ISingleton<PropertySystem>::hasInstance())
    {
        ::detail::LogWarning("Property::detail::RegisterProperty", "No property system: property \"",
                             property->getName(), "\" of ", property->getOwnerRTTI().name(), " dropped.");
        return;
    }
    ISingleton<PropertySystem>::getInstance().AddProperty(std::move(property));
}
} // namespace detail

// Nested layout: value["class D"] holds D's members and, inside it, value["class D"]["class Base"] ...
void LoadProperties(IBase& object, const Json::Value& value, bool flag)
{
    LoadProperties(object, JsonMemberIndex(value), flag);
}

void LoadProperties(IBase& object, const JsonMemberIndex& value, bool flag)
{
    const RTTI& type = object.getRTTI();
    // Only the object's own key is looked up here; ancestors are searched inside it by
    // LoadOwnLevel.
    const Json::Value& level = value.get(type.name(), type.nameLength());
    if (level.type() != Json::nullValue)
        LoadOwnLevel(object, JsonMemberIndex(level), flag);
}

void LoadOwnLevel(IBase& object, const JsonMemberIndex& level, bool flag)
{
    if (level.getValue().type() == Json::nullValue)
        return;
    const PropertySystem* system = getSystem();
    const RTTI* type = &object.getRTTI();
    if (system != nullptr)
        system->LoadClass(*type, object, level, flag);
    type = type->getBaseType();
    if (type == nullptr)
        return;
    // Nested layout: for D deriving from B deriving from A, B's level is level["class B"] and A's
    // is inside that; the loop ends at the first absent level, so A is never loaded when B's key
    // is missing.
    const Json::Value* next = &level.get(type->name(), type->nameLength());
    while (next->type() != Json::nullValue)
    {
        // One walk over the level's members serves its descriptors and the search for the next level.
        const JsonMemberIndex members(*next);
        if (system != nullptr)
            system->LoadClass(*type, object, members, flag);
        type = type->getBaseType();
        if (type == nullptr)
            return;
        next = &members.get(type->name(), type->nameLength());
    }
}

void SaveProperties(const IBase& object, Json::Value& value)
{
    const PropertySystem* system = getSystem();
    if (system == nullptr)
        return;
    Json::Value* level = &value;
    for (const RTTI* type = &object.getRTTI(); type != nullptr; type = type->getBaseType())
    {
        Json::Value own;
        if (const PropertySystem::PropertyList* list = system->getProperties(*type))
        {
            for (const PropertySystem::PropertyPtr& property : *list)
                property->Save(object, own);
        }
        // Descriptors write nothing: the first empty level ends the walk and `value` keeps its content.
        if (own.isNull())
            return;
        (*level)[type->name()] = own;
        // Descending into the key just written makes the next ancestor's level nest inside this
        // one, as LoadOwnLevel expects.
        level = &(*level)[type->name()];
    }
}
} // namespace Property
