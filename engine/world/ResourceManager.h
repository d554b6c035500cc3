#pragma once
// ResourceManager: the one owner of every resource of the engine and the game.
//
// Every file of the data folder becomes, when the application scans it once at start-up, one empty
// resource keyed by its content type and its resource name (IResource::getResourceName: the lower-case
// file name, a lone ".json"/".kvs" dropped). The importer registered for the file's extension (exact,
// case-sensitive: ".PNG" and ".png" are two registrations) makes the resource and later loads it on
// first use. Lookups by name ignore letter case. Owners unload their resource types at shut-down.
//
// Created at module priority ResourcesModule; Initialize registers ".json", ".kvs" and ".meta". Engine
// systems register their importers with AddImporter before the application calls
// ScanAndCreateResources. Main thread only; no lock (log entries take the console's).

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "core/ISingleton.h"
#include "core/Listener.h"
#include "core/Memory.h"
#include "core/RTTI.h"
#include "world/IResource.h"
#include "world/IResourceImporter.h"
#include "world/ResourceMetaData.h"
#include "world/ResourceWrapper.h"
#include "world/TResource.h"

class ResourceManager : public ISingleton<ResourceManager>, public Messaging::Listener
{
public:
    RTTI_DECLARE_TYPE;

    // Resources of one content type by resource name, in byte order of the names.
    using ResourceCollection =
        std::map<std::string, std::shared_ptr<IResource>, std::less<>,
                 Memory::SizeAllocator<std::pair<const std::string, std::shared_ptr<IResource>>>>;

    static const bool sbSetupregistered;

    ResourceManager();
    ~ResourceManager() override;

    // The data folder the application scans, "./data" relative to the working directory by default.
    static const std::string& getDataFolder();
    static void setDataFolder(const std::string& folder);

    // Creates one empty resource per file of the folder tree, in sorted path order. Paths containing
    // ".orig" are passed over. A file whose name and type match an earlier file's replaces it (warned).
    void ScanAndCreateResources(const char* folder);
    void ScanAndCreateResources() { ScanAndCreateResources(getDataFolder().c_str()); }

    // Enters the importer under the extension (with its dot), replacing an earlier one.
    void AddImporter(const std::string& extension, const std::shared_ptr<IResourceImporter>& importer);

    // Adds, or refills, a resource that no file provides, under the resource name of `name`, holding
    // `content`; returns a handle to it.
    template <typename T>
    ResourceWrapper<T> AddResource(const std::string& name, const std::shared_ptr<T>& content)
    {
        std::shared_ptr<IResource> resource = get(T::scType, IResource::getResourceName(name), false);
        std::shared_ptr<TResource<T>> typed = std::dynamic_pointer_cast<TResource<T>>(resource);
        if (!typed)
        {
            typed = Memory::MakeSharedSized<TResource<T>>(name);
            AddResource(T::scType, typed);
        }
        typed->setContent(content);
        return ResourceWrapper<T>(typed);
    }

    // The resource of that type and name (any letter case), or empty. A missing name may yield the
    // error resource of its extension's importer. With warn set, a missing non-empty name is logged;
    // a type without any resource is never logged.
    std::shared_ptr<IResource> get(const RTTI& type, const std::string& name, bool warn = true);
    template <typename T> ResourceWrapper<T> get(const std::string& name, bool warn = true)
    {
        return ResourceWrapper<T>(std::dynamic_pointer_cast<TResource<T>>(get(T::scType, name, warn)));
    }

    // Makes sure the named resource's content is loaded (through its importer's Reload).
    void Load(const RTTI& type, const std::string& name);

    // Calls fn for every resource of the type, in name order.
    void ApplyToAllResources(const RTTI& type,
                             const std::function<void(const std::shared_ptr<IResource>&)>& fn);

    // The collection of a content type, or null when the type has none.
    ResourceCollection* getResourceCollection(const RTTI& type);
    // Unloads every resource of the collection (of the type), in name order.
    static void UnloadResources(ResourceCollection& collection);
    void UnloadResources(const RTTI& type);

    // The extension that chooses a path's importer: ".meta" when the file name contains ".meta",
    // otherwise the file name's first extension (empty when it has no dot).
    static std::string getExtension(const std::string& path);

    // Debug listing of every resource by type, with its load state.
    void DumpResources(const char* filename) const;
    void DumpResources(std::ostream& out) const;

    // Kept for the interface; they do nothing.
    void Update() {}
    void ShowDebugGUI(bool*) {}
    void setCheckForChanges(bool) {}

private:
    void Initialize() override;

    std::shared_ptr<IResource> CreateResource(const std::string& path);
    void AddResource(const RTTI& type, const std::shared_ptr<IResource>& resource);
    bool AlreadyExists(const RTTI& type, const std::string& name) const;
    std::shared_ptr<IResourceImporter> getImporter(const std::string& extension) const;
    std::shared_ptr<IResourceImporter> getImporter(const std::shared_ptr<IResource>& resource) const;

    std::unordered_map<std::type_index, ResourceCollection, std::hash<std::type_index>,
                       std::equal_to<std::type_index>,
                       Memory::SizeAllocator<std::pair<const std::type_index, ResourceCollection>>>
        mResources;
    std::unordered_map<
        std::string, std::shared_ptr<IResourceImporter>, std::hash<std::string>, std::equal_to<std::string>,
        Memory::SizeAllocator<std::pair<const std::string, std::shared_ptr<IResourceImporter>>>>
        mImporters;
    // Content type records by type key, for messages and listings.
    std::unordered_map<std::type_index, const RTTI*, std::hash<std::type_index>,
                       std::equal_to<std::type_index>,
                       Memory::SizeAllocator<std::pair<const std::type_index, const RTTI*>>>
        mTypeRecords;
};

// The companion metadata of a data file: "<file name>.meta" when it exists anywhere under the data
// folder, else "default_meta<extension>.meta", else an empty handle. Never logs; `warn` is not used.
template <>
ResourceWrapper<ResourceMetaData> ResourceManager::get<ResourceMetaData>(const std::string& name, bool warn);
