#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include <json/value.h>

#include "core/IBase.h"
#include "core/RTTI.h"

class Entity;
template <typename T> class TResource;

// Archetype: a prototype entity stored in its own ".arche" file ({"entity": entity document}) and
// instantiated by name. The content of the archetype resources the resource manager makes for every
// ".arche" file of the data folder; loaded on first use and unloaded by the entity system's shutdown.
// The prototype is never initialised: only its clones live in spaces. Copies share the prototype.
// Main thread only.
class Archetype : public IBase, public IPersistable
{
public:
    RTTI_DECLARE_TYPE;

    // A new prototype, loaded from the member "entity" (absent: an empty, unnamed prototype).
    void Load(const Json::Value& value) override;
    Json::Value Save() override;

    // A deep copy of the prototype: ids invalid, not registered, in no space, not initialised. Empty
    // when no prototype was loaded.
    std::shared_ptr<Entity> Instantiate() const;

    // The archetype of that resource name, loaded on demand, instantiated; empty when there is none (the
    // resource manager's warning) or when it is one of the archetypes being built right now (an archetype
    // that contains itself, directly or through others: logged as an ERROR for `place`).
    static std::shared_ptr<Entity> InstantiateByName(const std::string& name, const char* place);
    // The archetype resource of that name, found as InstantiateByName finds it (same log entries); empty
    // where InstantiateByName has nothing to instantiate before loading the content.
    static std::shared_ptr<TResource<Archetype>> FindByName(const std::string& name, const char* place);

    // InstantiateByName for a load that makes many instances of few archetypes (a space): each name, as
    // the data spells it, is looked up once and its resource remembered; the instances and the log
    // entries are InstantiateByName's. Lives for one load, while the resource manager's archetypes stay.
    class NameCache
    {
    public:
        std::shared_ptr<Entity> Instantiate(const char* name, const char* place);

    private:
        using Resources = std::unordered_map<std::string, std::shared_ptr<TResource<Archetype>>>;
        Resources mResources;
        // The last name found: consecutive instances of one archetype skip the search.
        const Resources::value_type* mLast = nullptr;
        std::string mKey;
    };

    // Marks an archetype resource as being built for the lifetime of the object (cycle detection).
    class BuildScope
    {
    public:
        explicit BuildScope(const std::string& name);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;
    };
    static bool isBeingBuilt(const std::string& name);

private:
    friend class Entity;

    const std::shared_ptr<Entity>& getArchetypeEntity() const { return mPrototype; }

    std::shared_ptr<Entity> mPrototype;
};
