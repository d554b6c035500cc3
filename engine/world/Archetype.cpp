#include "world/Archetype.h"

#include <algorithm>
#include <vector>

#include "core/Console.h"
#include "core/LoadContext.h"
#include "core/Memory.h"
#include "world/Entity.h"
#include "world/IResource.h"
#include "world/ResourceManager.h"
#include "world/ResourceWrapper.h"
#include "world/TResourceImporter.h"

RTTI_DEFINE_TYPE(Archetype, "class Archetype", IBase);
RESOURCE_DEFINE_TYPES(Archetype, "class Archetype");
RESOURCE_DEFINE_PERSISTABLE_IMPORTER_TYPE(Archetype, "class Archetype");

namespace
{
// Lower-case resource names of the archetypes whose prototypes are being built, innermost last.
std::vector<std::string>& BuildStack()
{
    static std::vector<std::string> stack;
    return stack;
}
} // namespace

Archetype::BuildScope::BuildScope(const std::string& name)
{
    BuildStack().push_back(ToLowerResourceName(name));
}

Archetype::BuildScope::~BuildScope()
{
    BuildStack().pop_back();
}

bool Archetype::isBeingBuilt(const std::string& name)
{
    const std::vector<std::string>& stack = BuildStack();
    if (stack.empty())
        return false;
    return std::find(stack.begin(), stack.end(), ToLowerResourceName(name)) != stack.end();
}

void Archetype::Load(const Json::Value& value)
{
    mPrototype = Memory::MakeShared<Entity>();
    if (value.isObject())
        mPrototype->Load(value["entity"]);
    else if (!value.isNull())
        detail::LogWarning("Archetype::Load",
                           "An archetype document must be an object; the prototype is empty",
                           detail::LoadPlace(), ".");
    else
        detail::LogWarning("Archetype::Load",
                           "The archetype document is empty (null); the prototype is empty",
                           detail::LoadPlace(), ".");
}

Json::Value Archetype::Save()
{
    Json::Value value(Json::objectValue);
    value["entity"] = mPrototype ? mPrototype->Save() : Json::Value();
    return value;
}

std::shared_ptr<Entity> Archetype::Instantiate() const
{
    if (!mPrototype)
        return nullptr;
    return std::static_pointer_cast<Entity>(mPrototype->Clone());
}

std::shared_ptr<Entity> Archetype::InstantiateByName(const std::string& name, const char* place)
{
    if (isBeingBuilt(name))
    {
        detail::LogError(place, "The archetype \"", name,
                         "\" contains itself, directly or through other archetypes; the entry is skipped.");
        return nullptr;
    }
    if (!ISingleton<ResourceManager>::hasInstance())
    {
        detail::LogWarning(place, "No resource manager to find the archetype \"", name, "\".");
        return nullptr;
    }
    ResourceWrapper<Archetype> handle = ISingleton<ResourceManager>::getInstance().get<Archetype>(name);
    const Archetype* archetype = handle.get();
    return archetype ? archetype->Instantiate() : nullptr;
}
