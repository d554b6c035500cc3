#include "world/ArchetypeImporter.h"

#include "world/IResource.h"

RTTI_DEFINE_TYPE(ArchetypeImporter, "class ArchetypeImporter", PersistableResourceImporter<Archetype>);

std::shared_ptr<IBase> ArchetypeImporter::LoadFromFile(const std::string& path,
                                                       const std::shared_ptr<IResource>& resource) const
{
    // While this prototype is built, a child entry naming it again is refused instead of recursing.
    Archetype::BuildScope building(resource ? resource->getName() : IResource::getResourceName(path));
    return PersistableResourceImporter<Archetype>::LoadFromFile(path, resource);
}
