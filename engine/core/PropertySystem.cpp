#include "core/PropertySystem.h"

#include <algorithm>
#include <cstring>

#include "core/Setup.h"

RTTI_DEFINE_SINGLETON_TYPE(PropertySystem, "class ISingleton<class PropertySystem>");
RTTI_DEFINE_TYPE(PropertySystem, "class PropertySystem", ISingleton<PropertySystem>);

namespace
{
const bool sbPropertySystemRegistered = detail::Setup::AddModuleFunctions(
    [] { ISingleton<PropertySystem>::InitializeInstance(); },
    [] { ISingleton<PropertySystem>::ShutdownInstance(); }, detail::Setup::PropertySystemModule);
} // namespace

void PropertySystem::AddProperty(PropertyPtr&& property)
{
    const std::type_index owner = property->getOwnerRTTI().getTypeIndex();
    mProperties[owner].push_back(std::move(property));
}

const PropertySystem::PropertyList* PropertySystem::getProperties(const RTTI& type) const
{
    auto found = mProperties.find(type.getTypeIndex());
    return found == mProperties.end() ? nullptr : &found->second;
}

void PropertySystem::LoadClass(const RTTI& type, IBase& object, const Json::Value& value, bool flag) const
{
    const PropertyList* list = getProperties(type);
    if (list == nullptr)
        return;
    // An override names few of a class's properties, and a descriptor whose member is absent changes
    // nothing: with fewer members than descriptors, each member finds its descriptors by name instead of
    // every descriptor searching the object. The descriptors still run in registration order.
    constexpr std::size_t maxFound = 16;
    if (value.isObject() && value.size() < list->size() && value.size() <= maxFound)
    {
        std::size_t found[maxFound];
        std::size_t foundCount = 0;
        for (auto member = value.begin(); member != value.end(); ++member)
        {
            const char* end = nullptr;
            const char* name = member.memberName(&end);
            const std::size_t length = static_cast<std::size_t>(end - name);
            for (std::size_t i = 0; i < list->size(); ++i)
            {
                const char* candidate = (*list)[i]->getName();
                if (candidate[0] == name[0] && std::strlen(candidate) == length &&
                    std::memcmp(candidate, name, length) == 0)
                {
                    // Registering one class twice lists a name twice: more than the room means the slow road.
                    if (foundCount == maxFound)
                    {
                        foundCount = maxFound + 1;
                        break;
                    }
                    found[foundCount++] = i;
                }
            }
            if (foundCount > maxFound)
                break;
        }
        if (foundCount <= maxFound)
        {
            std::sort(found, found + foundCount);
            for (std::size_t k = 0; k < foundCount; ++k)
                (*list)[found[k]]->Load(object, value, flag);
            return;
        }
    }
    for (const PropertyPtr& property : *list)
        property->Load(object, value, flag);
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
    const RTTI* type = &getRTTI();
    if (system != nullptr)
        system->LoadClass(*type, *this, value, flag);
    for (type = type->getBaseType(); type != nullptr; type = type->getBaseType())
    {
        const Json::Value& level = value[type->name()];
        if (!level.isNull() && system != nullptr)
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
    const PropertySystem* system = getSystem();
    const Json::Value* level = &value;
    for (const RTTI* type = &object.getRTTI(); type != nullptr; type = type->getBaseType())
    {
        level = &(*level)[type->name()];
        if (level->isNull())
            return;
        if (system != nullptr)
            system->LoadClass(*type, object, *level, flag);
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
        level = &(*level)[type->name()];
    }
}
} // namespace Property
