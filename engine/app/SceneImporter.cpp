/*
 * Registers the Scene resource type and turns a .scene path into an unloaded Scene that carries
 * the path and a name cut from the resource name.
 */
#include "app/SceneImporter.h"

#include "core/Memory.h"
#include "world/IResource.h"

RESOURCE_DEFINE_TYPES(Scene, "class Scene");
RTTI_DEFINE_TYPE(SceneImporter, "class SceneImporter", TResourceImporter<Scene>);

std::string SceneImporter::SceneNameOf(const std::string& path)
{
    const std::string resourceName = IResource::getResourceName(path);
    // Everything from the first dot on is dropped, so the resource name "a.b.scene" gives "a"; a
    // name with no dot is kept whole.
    return resourceName.substr(0, resourceName.find('.'));
}

std::shared_ptr<IBase> SceneImporter::LoadFromFile(const std::string& path,
                                                   const std::shared_ptr<IResource>&) const
{
    return Memory::MakeShared<Scene>(SceneNameOf(path), path);
}
