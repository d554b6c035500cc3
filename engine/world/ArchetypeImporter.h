#pragma once

#include <memory>
#include <string>

#include "core/RTTI.h"
#include "world/Archetype.h"
#include "world/TResourceImporter.h"

// ArchetypeImporter: reads ".arche" files into Archetype content (registered by the entity system).
// A file that fails to parse or load is logged as an ERROR entry and leaves the resource empty; an
// archetype that includes itself is cut where it names itself again.
class ArchetypeImporter : public PersistableResourceImporter<Archetype>
{
public:
    RTTI_DECLARE_TYPE;

protected:
    std::shared_ptr<IBase> LoadFromFile(const std::string& path,
                                        const std::shared_ptr<IResource>& resource) const override;
};
