/*
 * Implements loading, saving and instantiation of archetypes, with cycle detection while
 * prototypes are built. BuildScope pushes and pops lower-cased resource names on a file-local
 * stack, and isBeingBuilt searches it. FindByName refuses any name on that stack before it asks
 * the resource manager. InstantiateByName and NameCache::Instantiate both resolve names through
 * FindByName. NameCache remembers resources per spelled name, but skips its cache while any build
 * is in progress so that every lookup gets the cycle check.
 */
#include "world/Archetype.h"

#include <algorithm>
#include <cstring>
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
    // A function-local static, so the stack exists on first use whatever the static initialisation
    // order, and every BuildScope shares it.
    static std::vector<std::string> stack;
    return stack;
}
} // namespace

Archetype::BuildScope::BuildScope(const std::string& name)
{
    // Names are lower-cased on push and on search, so "Crate" and "crate" count as one archetype
    // being built.
    BuildStack().push_back(ToLowerResourceName(name));
}

Archetype::BuildScope::~BuildScope()
{
    // Pops the innermost name, which relies on scopes ending in reverse order of creation, as
    // nested stack objects do.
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
    // A new prototype is made even for a null or non-object document, so a reload never keeps the
    // previous prototype.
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
    // A missing prototype saves as {"entity": null}.
    value["entity"] = mPrototype ? mPrototype->Save() : Json::Value();
    return value;
}

std::shared_ptr<Entity> Archetype::Instantiate() const
{
    if (!mPrototype)
        return nullptr;
    // The prototype is always a plain Entity (Load makes it): its copy is what Clone makes, without the
    // round trip through IClonable, whose cast back copies the pointer (one more count up and down).
    return Memory::MakeShared<Entity>(*mPrototype);
}

std::shared_ptr<TResource<Archetype>> Archetype::FindByName(const std::string& name, const char* place)
{
    // Checked before the resource manager is asked, so an archetype being built is never requested
    // again from inside its own build.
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
    return ISingleton<ResourceManager>::getInstance().get<Archetype>(name).getUnderlyingResource();
}

std::shared_ptr<Entity> Archetype::InstantiateByName(const std::string& name, const char* place)
{
    std::shared_ptr<TResource<Archetype>> resource = FindByName(name, place);
    if (!resource)
        return nullptr;
    const std::shared_ptr<Archetype> archetype = resource->get();
    return archetype ? archetype->Instantiate() : nullptr;
}

std::shared_ptr<Entity> Archetype::NameCache::Instantiate(const char* name, const char* place)
{
    // While archetypes are being built every instance is checked for a cycle.
    if (!BuildStack().empty())
        return InstantiateByName(name, place);
    // The length is compared first, so "crate" and "crate2" differ before memcmp reads anything.
    const std::size_t length = std::strlen(name);
    if (mLast == nullptr || mLast->first.size() != length ||
        std::memcmp(mLast->first.data(), name, length) != 0)
    {
        // The key is the name exactly as spelled, so "Crate" and "crate" get separate entries even
        // though FindByName treats them as one archetype.
        mKey.assign(name, length);
        auto found = mResources.find(mKey);
        if (found == mResources.end())
        {
            std::shared_ptr<TResource<Archetype>> resource = FindByName(mKey, place);
            // A failed lookup is not stored, so the next instance of that name searches and logs
            // again.
            if (!resource)
                return nullptr;
            found = mResources.emplace(mKey, std::move(resource)).first;
        }
        // Points into the unordered_map, whose element addresses stay valid when later emplaces
        // rehash.
        mLast = &*found;
    }
    // The content is read from the resource on every call rather than being kept in the cache.
    const std::shared_ptr<Archetype> archetype = mLast->second->get();
    return archetype ? archetype->Instantiate() : nullptr;
}
