#include "framework/CheckpointRecords.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <utility>

#include "app/Scene.h"
#include "core/Console.h"
#include "core/RTTI.h"
#include "world/Entity.h"
#include "world/Space.h"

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

namespace
{
// "object/child/entity", from the top-level object down.
std::string EntityPath(const Entity& entity)
{
    std::string path(entity.getName().c_str());
    for (std::shared_ptr<Entity> parent = entity.getParent(); parent; parent = parent->getParent())
        path = std::string(parent->getName().c_str()) + "/" + path;
    return path;
}

// The space file the entity's space was made from, or the space's name when it has none.
std::string DocumentOf(const Entity& entity)
{
    const std::shared_ptr<Space> space = entity.getSpace();
    if (!space)
        return "no space";
    if (const std::shared_ptr<Scene> scene = space->getScene())
        for (const auto& [path, spaces] : scene->getSpacesToSave())
            if (std::find(spaces.begin(), spaces.end(), space) != spaces.end())
                return "\"" + path + "\"";
    return "the space \"" + std::string(space->getName().c_str()) + "\"";
}

// True the first time it is asked for the entity. Entities are told apart by their control blocks, which
// stay allocated while the set refers to them, so a later entity (of this level, a reloaded one or a later
// engine's, whose run-time identifiers start again) is never taken for one already warned about.
bool FirstWarning(const Entity& entity)
{
    static std::set<std::weak_ptr<const Entity>, std::owner_less<std::weak_ptr<const Entity>>> sWarned;
    std::weak_ptr<const Entity> self = entity.weak_from_this();
    if (self.expired())
        return true; // not shared-owned: nothing to remember it by
    if (sWarned.size() >= 256)
        for (auto it = sWarned.begin(); it != sWarned.end();)
            it = it->expired() ? sWarned.erase(it) : std::next(it);
    return sWarned.insert(std::move(self)).second;
}
} // namespace

bool CheckKey(const Entity& entity, const char* category)
{
    if (HasKey(entity))
        return true;
    const std::shared_ptr<const Entity> root = entity.getRootParent();
    if (!root || !HasKey(*root))
        return false;
    if (FirstWarning(entity))
        detail::LogWarning("CheckpointRecords::CheckKey", "The entity \"", EntityPath(entity), "\" of ",
                           DocumentOf(entity), " has no \"id\", so its \"", category,
                           "\" checkpoint record is neither written nor read.");
    return false;
}

const Json::Value& getEntityData(const Json::Value& document, const char* category, const Entity& entity)
{
    static const Json::Value sNull;
    if (!CheckKey(entity, category) || !document.isObject())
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
    if (CheckpointRecords::CheckKey(entity, category))
        Category(category)[CheckpointRecords::EntityKey(entity)] = value;
}

void CheckpointTakenEvent::setEntityData(const char* category, const Entity& entity, Json::Value&& value)
{
    if (CheckpointRecords::CheckKey(entity, category))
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
