#include "framework/CheckpointRecords.h"

#include <utility>

#include "core/Console.h"
#include "core/RTTI.h"
#include "world/Entity.h"

RTTI_DEFINE_TYPE(CheckpointTakenEvent, "class CheckpointTakenEvent", Messaging::Event);
RTTI_DEFINE_TYPE(CheckpointLoadEvent, "class CheckpointLoadEvent", Messaging::Event);
RTTI_DEFINE_TYPE(RequestLastSavedCheckpointDataEvent, "class RequestLastSavedCheckpointDataEvent",
                 Messaging::Event);
RTTI_DEFINE_TYPE(SaveCheckpointManagerDataEvent, "class SaveCheckpointManagerDataEvent", Messaging::Event);

namespace CheckpointRecords
{
std::string EntityKey(const Entity& entity)
{
    return std::to_string(entity.getPrevID());
}

bool HasKey(const Entity& entity)
{
    return entity.getPrevID() != Entity::INVALID_ID;
}

const Json::Value& getEntityData(const Json::Value& document, const char* category, const Entity& entity)
{
    static const Json::Value sNull;
    if (!document.isObject())
        return sNull;
    const Json::Value* entries = document.find(category, category + std::char_traits<char>::length(category));
    if (entries == nullptr || entries->isNull())
        return sNull;
    if (!entries->isObject())
    {
        // A hand-edited document: the other categories still restore.
        detail::LogWarning("CheckpointRecords::getEntityData", "The category \"", category,
                           "\" of the checkpoint document is not an object; it is ignored.");
        return sNull;
    }
    const std::string key = EntityKey(entity);
    const Json::Value* entry = entries->find(key.data(), key.data() + key.size());
    return entry != nullptr ? *entry : sNull;
}
} // namespace CheckpointRecords

CheckpointTakenEvent::CheckpointTakenEvent(Json::Value&& document, const std::shared_ptr<Entity>& taker,
                                           const glm::vec3& position)
    : data(std::move(document)), mTaker(taker), mPosition(position)
{
    document = Json::Value();
}

void CheckpointTakenEvent::setEntityData(const char* category, const Entity& entity, const Json::Value& value)
{
    Category(category)[CheckpointRecords::EntityKey(entity)] = value;
}

void CheckpointTakenEvent::setEntityData(const char* category, const Entity& entity, Json::Value&& value)
{
    Category(category)[CheckpointRecords::EntityKey(entity)] = std::move(value);
}

Json::Value& CheckpointTakenEvent::Category(const char* category)
{
    // A document or category of the wrong kind (data written by hand) would make the JSON library throw.
    if (!data.isObject())
        data = Json::Value(Json::objectValue);
    Json::Value& entries = data[category];
    if (!entries.isObject())
        entries = Json::Value(Json::objectValue);
    return entries;
}
