#pragma once
// CheckpointLoadPlace: names the entity whose checkpoint entry a component restores, for the log.
//
// While it lives, a value the component refuses through the shared readers (JsonMembers, the guarded
// properties, the camera instructions) is warned with the entity's name, and with the save slot file
// when the data manager delivers a document read from one, as a level document's warnings name the
// document and the entity:
//
//     const CheckpointLoadPlace loading(*owner);
//     const Json::Value& entry = CheckpointRecords::getEntityData(event.data, CATEGORY, *owner);
//
// Lives on the restoring handler's stack. Main thread only.

#include <string>

#include "core/LoadContext.h"
#include "world/Entity.h"

class CheckpointLoadPlace
{
public:
    explicit CheckpointLoadPlace(const Entity& entity)
        : mScope(detail::LoadScope::ENTITY, std::string(entity.getName().c_str()))
    {
    }

private:
    detail::LoadScope mScope;
};
