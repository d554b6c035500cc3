/*
 * Keeps one name-sorted map of resources per content type, and one map of importers keyed by
 * extension string. ScanAndCreateResources turns each data file into an empty resource through the
 * importer of its key extension. get looks names up with the query lowered, and can fall back to
 * an importer's error resource. Load fills a resource through its importer's Reload on first use.
 * mTypeRecords keeps each filed type's RTTI so DumpResources can print type names. Importers must
 * be registered before the scan; otherwise files with their extensions are dropped.
 */
#include "world/ResourceManager.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <ostream>
#include <vector>

#include "core/Console.h"
#include "core/Setup.h"
#include "core/Utils.h"
#include "world/JsonImporter.h"
#include "world/JsonResource.h"
#include "world/ResourceFileName.h"

RTTI_DEFINE_SINGLETON_TYPE(ResourceManager, "class ISingleton<class ResourceManager>");
RTTI_DEFINE_TYPE(ResourceManager, "class ResourceManager", ISingleton<ResourceManager>);

// The registration call runs while this static is initialised. It hands the setup module the
// creation and destruction of the singleton.
const bool ResourceManager::sbSetupregistered = detail::Setup::AddModuleFunctions(
    [] { ISingleton<ResourceManager>::InitializeInstance(); },
    [] { ISingleton<ResourceManager>::ShutdownInstance(); }, detail::Setup::ResourcesModule);

namespace
{
// A function-local static is built on first use, so it exists even when reached from another
// file's static initialisation. setDataFolder changes it for later scans.
std::string& DataFolder()
{
    static std::string folder = "./data";
    return folder;
}
} // namespace

ResourceManager::ResourceManager() = default;

ResourceManager::~ResourceManager()
{
    // Resources first: their content may still need an importer's code while being destroyed.
    mResources.clear();
    mImporters.clear();
}

const std::string& ResourceManager::getDataFolder()
{
    return DataFolder();
}

void ResourceManager::setDataFolder(const std::string& folder)
{
    DataFolder() = folder;
}

void ResourceManager::Initialize()
{
    // Each JSON extension gets its own JsonImporter instance. ".meta" uses the generic persistable
    // importer for ResourceMetaData. A later AddImporter for any of these extensions replaces
    // these importers.
    AddImporter(".json", Memory::MakeSharedSized<JsonImporter>());
    AddImporter(".kvs", Memory::MakeSharedSized<JsonImporter>());
    AddImporter(".meta", Memory::MakeSharedSized<PersistableResourceImporter<ResourceMetaData>>());
}

void ResourceManager::ScanAndCreateResources(const char* folder)
{
    // The listing comes back sorted by name, so which of two same-named files wins is the same on every
    // machine.
    const std::vector<std::string> files = Utils::getDirectoryFiles(folder ? folder : "", true);
    for (const std::string& path : files)
    {
        // The match is on the whole path, folders included, so "data/a.orig/x.json" is skipped as
        // well.
        if (path.find(".orig") != std::string::npos)
            continue;
        // The returned resource is not needed here; CreateResource already logs or drops its
        // failures.
        CreateResource(path);
    }
}

void ResourceManager::AddImporter(const std::string& extension,
                                  const std::shared_ptr<IResourceImporter>& importer)
{
    // operator[] overwrites, so the last importer registered for an extension wins.
    mImporters[extension] = importer;
}

std::shared_ptr<IResource> ResourceManager::CreateResource(const std::string& path)
{
    // The key is the first extension, or ".meta". For example, "Phong.prog.json" looks up ".prog",
    // not ".json".
    const std::string extension = getExtension(path);
    std::shared_ptr<IResourceImporter> importer = getImporter(extension);
    if (!importer)
    {
        // Only files whose key extension is ".exe" or ".txt" are dropped without a warning; every
        // other unknown extension is logged.
        if (extension != ".exe" && extension != ".txt")
            detail::LogWarning("ResourceManager::CreateResource", "Importer for extension \"", extension,
                               "\" not found, filename is \"", path, "\".");
        return nullptr;
    }

    std::shared_ptr<IResource> resource = importer->CreateResource(path);
    if (!resource)
        return nullptr;
    const RTTI& type = importer->getResourceRTTI();
    // A resource whose content type differs from the importer's declared type is refused. This
    // keeps each collection limited to its own type.
    if (resource->getResourceRTTI() != type)
    {
        detail::LogWarning("ResourceManager::CreateResource", "Importer for extension \"", extension,
                           "\" made a resource of type <", resource->getResourceRTTI().name(),
                           "> instead of <", type.name(), ">, filename is \"", path, "\".");
        return nullptr;
    }

    // This check only warns; AddResource still overwrites. Because the scan walks paths in sorted
    // order, the later path wins.
    if (ResourceCollection* collection = getResourceCollection(type))
    {
        auto previous = collection->find(resource->getName());
        if (previous != collection->end())
            detail::LogWarning("ResourceManager::CreateResource", "Resource \"", resource->getName(),
                               "\" of type <", type.name(), "> from \"", path, "\" replaces the one from \"",
                               previous->second->getFilename().getFilePath(), "\".");
    }
    AddResource(type, resource);
    return resource;
}

void ResourceManager::AddResource(const RTTI& type, const std::shared_ptr<IResource>& resource)
{
    // Recording the RTTI here covers both scanned resources and in-memory ones. An entry of the
    // same name is overwritten, and the manager drops its reference to the old resource.
    mTypeRecords[type.getTypeIndex()] = &type;
    mResources[type.getTypeIndex()][resource->getName()] = resource;
}

std::shared_ptr<IResource> ResourceManager::get(const RTTI& type, const std::string& name, bool warn)
{
    auto collection = mResources.find(type.getTypeIndex());
    if (collection == mResources.end())
        return nullptr;

    // Names are filed in lower case; one that already is (most are) is looked up without a copy.
    const bool lowerCase =
        std::none_of(name.begin(), name.end(), [](unsigned char c) { return std::isupper(c) != 0; });
    const std::string lowered = lowerCase ? std::string() : ToLowerResourceName(name);
    auto found = collection->second.find(lowerCase ? name : lowered);
    if (found != collection->second.end())
        return found->second;

    std::shared_ptr<IResource> error;
    // The importer is picked by the missing name's extension, not by the requested type. For
    // example, a missing "foo.json" asks JsonImporter for its error resource.
    if (std::shared_ptr<IResourceImporter> importer = getImporter(getExtension(name)))
    {
        error = importer->CreateErrorResource(name);
        // An importer of another content type must not file its resource under this type.
        if (error && error->getResourceRTTI() != type)
            error.reset();
        if (error)
            AddResource(type, error);
    }

    // The warning is logged even when an error resource is returned. An empty name is never
    // logged.
    if (warn && !name.empty())
        detail::LogWarning("ResourceManager::get", "Requesting unexistent resource \"", name,
                           "\" with key type <", type.name(), ">");
    return error;
}

template <>
ResourceWrapper<ResourceMetaData> ResourceManager::get<ResourceMetaData>(const std::string& name, bool)
{
    // Only the file-name part is used. "tex/Rock.png" looks for "Rock.png.meta" among all ".meta"
    // resources, whatever folder the companion sits in.
    const std::string companion = ResourceFileName::FileNameOf(name) + ".meta";
    std::shared_ptr<IResource> found = get(ResourceMetaData::scType, companion, false);
    if (!found)
        found = get(ResourceMetaData::scType, "default_meta" + getExtension(name) + ".meta", false);
    // A found resource that is not a TResource<ResourceMetaData> gives an empty handle.
    return ResourceWrapper<ResourceMetaData>(std::dynamic_pointer_cast<TResource<ResourceMetaData>>(found));
}

void ResourceManager::Load(const RTTI& type, const std::string& name)
{
    // A missing name is logged here, and any error resource get supplies is then loaded like a
    // normal one.
    std::shared_ptr<IResource> resource = get(type, name, true);
    if (!resource)
    {
        detail::LogWarning("ResourceManager::Load", "Trying to load a resource that does not exist \"", name,
                           "\"\n");
        return;
    }
    // Content that is already present is never reread.
    if (resource->isLoaded())
        return;
    // The importer is looked up again from the resource's file path. It is the one registered now
    // for that extension, which may not be the one that created the resource.
    std::shared_ptr<IResourceImporter> importer = getImporter(resource);
    if (!importer)
        return;
    // This covers an extension that has since been re-registered with an importer of another
    // content type.
    if (importer->getResourceRTTI() != resource->getResourceRTTI())
    {
        detail::LogWarning("ResourceManager::Load", "The importer of \"",
                           resource->getFilename().getFilePath(), "\" makes <",
                           importer->getResourceRTTI().name(), ">, not <", resource->getResourceRTTI().name(),
                           ">.");
        return;
    }
    // The result is not checked. A failed Reload leaves the resource unchanged, so a later Load
    // tries again.
    importer->Reload(resource);
}

void ResourceManager::ApplyToAllResources(const RTTI& type,
                                          const std::function<void(const std::shared_ptr<IResource>&)>& fn)
{
    ResourceCollection* collection = getResourceCollection(type);
    if (!collection)
        return;
    for (auto& entry : *collection)
        fn(entry.second);
}

ResourceManager::ResourceCollection* ResourceManager::getResourceCollection(const RTTI& type)
{
    auto collection = mResources.find(type.getTypeIndex());
    // The pointer stays valid across rehashing of mResources, because unordered_map keeps element
    // addresses. It is lost only when the type's entry is erased or the manager is destroyed.
    return collection == mResources.end() ? nullptr : &collection->second;
}

void ResourceManager::UnloadResources(ResourceCollection& collection)
{
    // The entries stay in the collection, so handles to them remain valid and later loads can
    // refill them.
    for (auto& entry : collection)
        entry.second->Unload();
}

void ResourceManager::UnloadResources(const RTTI& type)
{
    if (ResourceCollection* collection = getResourceCollection(type))
        UnloadResources(*collection);
}

bool ResourceManager::AlreadyExists(const RTTI& type, const std::string& name) const
{
    auto collection = mResources.find(type.getTypeIndex());
    // Unlike get, this always lowers the name and never falls back to an error resource.
    return collection != mResources.end() && collection->second.count(ToLowerResourceName(name)) != 0;
}

std::string ResourceManager::getExtension(const std::string& path)
{
    // The ".meta" search starts at the file name. "Rock.png.meta" maps to ".meta" even though its
    // first extension is ".png", while a folder named "x.meta" is ignored.
    if (path.find(".meta", ResourceFileName::FileNameStart(path)) != std::string::npos)
        return ".meta";
    return ResourceFileName::FirstExtensionOf(path);
}

std::shared_ptr<IResourceImporter> ResourceManager::getImporter(const std::string& extension) const
{
    auto found = mImporters.find(extension);
    return found == mImporters.end() ? nullptr : found->second;
}

std::shared_ptr<IResourceImporter>
ResourceManager::getImporter(const std::shared_ptr<IResource>& resource) const
{
    // This uses the same key rule as CreateResource.
    return getImporter(getExtension(resource->getFilename().getFilePath()));
}

void ResourceManager::DumpResources(const char* filename) const
{
    // A null filename becomes an empty path, which fails to open and is logged as an error.
    std::ofstream file(filename ? filename : "");
    if (!file.is_open())
    {
        detail::LogError("ResourceManager::DumpResources", "Could not open the file \"",
                         filename ? filename : "", "\".");
        return;
    }
    DumpResources(file);
}

void ResourceManager::DumpResources(std::ostream& out) const
{
    for (const auto& collection : mResources)
    {
        // Types without a record are printed as "?".
        auto record = mTypeRecords.find(collection.first);
        out << "Resources of type <" << (record != mTypeRecords.end() ? record->second->name() : "?")
            << ">: \n";
        for (const auto& entry : collection.second)
            out << '\t' << entry.first << " : " << (entry.second->isLoaded() ? "Loaded" : "---") << '\n';
        out << '\n';
    }
}

namespace detail
{
// ResourceWrapper::Find reaches the singleton's get through this function without naming
// ResourceManager. Both helpers need the singleton to exist, that is, between the setup module's
// initialise and shut-down calls.
std::shared_ptr<IResource> getResource(const RTTI& type, const std::string& name, bool warn)
{
    return ISingleton<ResourceManager>::getInstance().get(type, name, warn);
}

void LoadResource(const RTTI& type, const std::string& name)
{
    ISingleton<ResourceManager>::getInstance().Load(type, name);
}
} // namespace detail
