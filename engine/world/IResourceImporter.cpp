/*
 * The shared default load path for importers: Reload takes the file path stored in the resource,
 * asks the subclass's LoadFromFile for content, and passes that content to the resource's setData.
 */
#include "world/IResourceImporter.h"

#include "world/IResource.h"

RTTI_DEFINE_TYPE(IResourceImporter, "class IResourceImporter", IBase);

bool IResourceImporter::Reload(const std::shared_ptr<IResource>& resource) const
{
    if (!resource)
        return false;
    const std::string path = resource->getFilename().getFilePath();
    std::shared_ptr<IBase> content = LoadFromFile(path, resource);
    // When the loader gives an empty pointer, the method returns false before setData, so the
    // resource keeps its previous content.
    if (!content)
        return false;
    return UpdateUnderlyingResource(resource, content);
}

std::shared_ptr<IResource> IResourceImporter::CreateErrorResource(const std::string&) const
{
    // With no error resource, ResourceManager::get returns an empty pointer for a missing name
    // that has this importer's extension.
    return nullptr;
}

bool IResourceImporter::UpdateUnderlyingResource(const std::shared_ptr<IResource>& resource,
                                                 const std::shared_ptr<IBase>& content) const
{
    return resource->setData(content);
}
