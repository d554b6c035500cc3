#include "world/Space.h"

#include <utility>

#include "core/Console.h"
#include "core/JsonMemberIndex.h"
#include "core/LoadContext.h"
#include "world/EntitySystem.h"

RTTI_DEFINE_TYPE(Space, "class Space", IBase);

namespace
{

// A pass that keeps refilling its own queue (a LogicDestroy that destroys what it spawns, for ever) is cut
// after this many rounds; the rest waits for the next frame.
constexpr int MAX_DESTRUCTION_ROUNDS = 1024;

// Calls fn with every entry of an array, or with every member value of an object; anything else but null
// is logged as bad data.
template <typename Fn>
void ForEachEntry(const Json::Value& entries, const char* place, const char* what, Fn fn)
{
    if (entries.isNull())
        return;
    if (!entries.isArray() && !entries.isObject())
    {
        detail::LogWarning(place, "\"", what, "\" must be an array or an object; it is ignored.");
        return;
    }
    // The iterator moves on before the entry is handled: finding the next node overlaps the work.
    const Json::Value::const_iterator end = entries.end();
    for (Json::Value::const_iterator next = entries.begin(); next != end;)
    {
        const Json::Value& entry = *next;
        ++next;
        fn(entry);
    }
}

// An object entry or child entry must be a JSON object to be read at all.
bool IsEntry(const Json::Value& entry, const char* place)
{
    if (entry.isObject())
        return true;
    detail::LogWarning(place, "An entity entry that is not an object is skipped.");
    return false;
}

} // namespace

Space::Space() : mRoot(Memory::MakeShared<Entity>()) {}

Space::~Space() = default;

// --- searches ---------------------------------------------------------------------------------------

Space::EntityPtr Space::getObject(std::string_view name) const
{
    return mRoot->getChild(name, 0);
}

Space::EntityList Space::getAllObjects(std::string_view name) const
{
    return mRoot->getAllChilds(name, 0);
}

void Space::getAllObjects(std::string_view name, EntityList& out) const
{
    mRoot->getAllChilds(name, 0, out);
}

Space::EntityPtr Space::getObjectByTag(const char* tagName) const
{
    return mRoot->getChildByTag(tagName, 0);
}

Space::EntityList Space::getAllObjectsByTag(const char* tagName) const
{
    return mRoot->getAllChildsByTag(tagName, 0);
}

void Space::getAllObjectsByTag(const char* tagName, EntityList& out) const
{
    mRoot->getAllChildsByTag(tagName, 0, out);
}

Space::EntityPtr Space::getObject(const EntityTag& tags) const
{
    return mRoot->getChild(tags, Entity::ALL_LEVELS);
}

Space::EntityList Space::getAllObjects(const EntityTag& tags) const
{
    return mRoot->getAllChilds(tags, 0);
}

void Space::getAllObjects(const EntityTag& tags, EntityList& out) const
{
    mRoot->getAllChilds(tags, 0, out);
}

// --- run-time creation ------------------------------------------------------------------------------

Space::EntityPtr Space::InternalInstantiateArchetype(const std::string& name)
{
    EntityPtr entity = Archetype::InstantiateByName(name, "Space::InternalInstantiateArchetype");
    if (!entity)
        detail::LogWarning("Space::InternalInstantiateArchetype",
                           "Trying to create an unexisting archetype with name \"", name, "\"\n");
    return entity;
}

Space::EntityPtr Space::StartInstance(const EntityPtr& entity, const glm::vec3* position)
{
    if (!entity)
        return entity;
    RegisterEntity(entity);
    if (position)
        entity->getTransform().getTranlation() = *position; // the mutable access marks the subtree dirty
    entity->InternalInit();
    entity->LogicInit();
    return entity;
}

Space::EntityPtr Space::InstantiateArchetype(const std::string& name)
{
    return StartInstance(InternalInstantiateArchetype(name), nullptr);
}

Space::EntityPtr Space::InstantiateArchetype(const std::string& name, const glm::vec3& position)
{
    return StartInstance(InternalInstantiateArchetype(name), &position);
}

Space::EntityPtr Space::InstantiateArchetype(const ResourceWrapper<Archetype>& archetype)
{
    if (std::shared_ptr<TResource<Archetype>> resource = archetype.getUnderlyingResource())
        return InstantiateArchetype(resource->getName());
    detail::LogWarning("Space::InstantiateArchetype", "Trying to instantiate an invalid archetype.");
    return EntityPtr();
}

Space::EntityPtr Space::InstantiateArchetype(const ResourceWrapper<Archetype>& archetype,
                                             const glm::vec3& position)
{
    if (std::shared_ptr<TResource<Archetype>> resource = archetype.getUnderlyingResource())
        return InstantiateArchetype(resource->getName(), position);
    detail::LogWarning("Space::InstantiateArchetype", "Trying to instantiate an invalid archetype.");
    return EntityPtr();
}

Space::EntityPtr Space::InstantiateClone(const EntityPtr& entity)
{
    if (!entity)
        return EntityPtr();
    return StartInstance(std::static_pointer_cast<Entity>(entity->Clone()), nullptr);
}

Space::EntityPtr Space::InstantiateClone(const EntityPtr& entity, const glm::vec3& position)
{
    if (!entity)
        return EntityPtr();
    return StartInstance(std::static_pointer_cast<Entity>(entity->Clone()), &position);
}

// --- membership -------------------------------------------------------------------------------------

void Space::AddEntity(const EntityPtr& entity)
{
    if (!entity)
    {
        detail::LogWarning("Space::AddEntity", "Trying to register a null Entity.");
        return;
    }
    entity->setSpace(SharedFromThis());
    if (!entity->getParent())
        mRoot->AddChild(entity);
}

void Space::RegisterEntity(const EntityPtr& entity)
{
    if (entity)
    {
        EntitySystem& entities = EntitySystem::getInstance();
        entities.RegisterEntity(entity);
        entity->ApplyToAllChilds([&entities](const EntityPtr& child) { entities.RegisterEntity(child); });
    }
    AddEntity(entity);
}

void Space::RemoveEntity(const EntityPtr& entity)
{
    if (!entity)
    {
        detail::LogWarning("Space::RemoveEntity", "Trying to register a null Entity.");
        return;
    }
    if (entity->getSpace().get() != this)
    {
        detail::LogWarning("Space::RemoveEntity", "Failed to unregister the Entity \"", entity->getName(),
                           "\" from the Space \"", getName(), "\"");
        return;
    }
    if (entity->getParent())
        detail::LogWarning("Space::RemoveEntity", "Trying to unregister an entity that has a parent. ",
                           "The name of the entity is '", entity->getName(), "'.");
    else
        mRoot->RemoveChild(entity);
    entity->setSpace(std::shared_ptr<Space>());
}

void Space::DestroyEntity(const EntityPtr& entity)
{
    if (entity)
        mDestroyQueue.push_back(entity);
}

void Space::DispatchEvent(const Messaging::Event& event) const
{
    mRoot->HandleEvent(event);
}

void Space::DestroyAllObjects()
{
    // Destroy only queues (it runs no handler), so the list stays as it is during the walk.
    const EntityList& objects = mRoot->getAllChilds();
    for (std::size_t i = 0; i < objects.size(); ++i)
    {
        if (i + 4 < objects.size())
            objects[i + 4]->Prefetch();
        objects[i]->Destroy();
    }
    mbInitialized = false;
}

// --- destruction pass -------------------------------------------------------------------------------

void Space::DestroyQueued(const EntityPtr& entity)
{
    entity->InternalDestroy();
    // Children's components, then the entity's own.
    entity->UnregisterAll();
    if (EntityPtr parent = entity->getParent())
        parent->RemoveChild(entity);
    else
        mRoot->RemoveChild(entity);
    if (EntitySystem::hasInstance())
    {
        EntitySystem& entities = EntitySystem::getInstance();
        entities.UnregisterEntity(entity);
        entity->ApplyToAllChilds([&entities](const EntityPtr& child) { entities.UnregisterEntity(child); });
    }
}

void Space::ClearDestroyedEntities()
{
    // Entities destroyed from inside the pass (by a LogicDestroy, say) go into a fresh queue and are taken
    // apart in a further round of this same pass, so nothing dead survives the frame.
    for (int round = 0; !mDestroyQueue.empty(); ++round)
    {
        if (round == MAX_DESTRUCTION_ROUNDS)
        {
            detail::LogWarning("Space::ClearDestroyedEntities", "The space \"", getName(), "\" still had ",
                               mDestroyQueue.size(), " entities to destroy after ", MAX_DESTRUCTION_ROUNDS,
                               " rounds; they wait for the next frame.");
            return;
        }
        EntityList queue;
        queue.swap(mDestroyQueue);
        for (std::size_t i = 0; i < queue.size(); ++i)
        {
            // A whole space going is bound by memory: fetch the next entities and their components
            // while this one is taken apart.
            if (i + 4 < queue.size())
                queue[i + 4]->Prefetch();
            if (i + 2 < queue.size())
                queue[i + 2]->PrefetchComponents();
            // The queue's hold is the last one in a tear-down: the entity is freed here, while its memory
            // is still in the caches, instead of in a second walk over the whole queue.
            const EntityPtr entity = std::move(queue[i]);
            DestroyQueued(entity);
        }
    }
}

// --- start-up ---------------------------------------------------------------------------------------

void Space::InternalInit()
{
    if (mbInitialized)
        return;
    const EntityList objects = mRoot->getAllChilds();
    for (const EntityPtr& object : objects)
        object->InternalInit();
}

void Space::LogicInit(bool logicInit, bool active)
{
    if (mbInitialized)
        return;
    if (logicInit)
    {
        const EntityList objects = mRoot->getAllChilds();
        for (const EntityPtr& object : objects)
            object->LogicInit();
    }
    if (!active)
    {
        const EntityList objects = mRoot->getAllChilds();
        for (const EntityPtr& object : objects)
        {
            object->setActive(false);
            object->ApplyToAllChilds([](const EntityPtr& child) { child->setActive(false); });
        }
    }
    mbInitialized = true;
}

// --- loading ----------------------------------------------------------------------------------------

void Space::AssignIdentifiers(const EntityPtr& entity, IdentifierMap& identifiers)
{
    EntitySystem& entities = EntitySystem::getInstance();
    auto assign = [&](const EntityPtr& e)
    {
        const std::uint32_t fileID = e->getID();
        if (fileID != Entity::INVALID_ID)
        {
            const auto [slot, added] = identifiers.try_emplace(fileID, e);
            if (!added)
            {
                // Both would answer to the id: references and checkpoint records by it reach one of them.
                if (const EntityPtr earlier = slot->second.lock())
                    detail::LogWarning("Space::AssignIdentifiers", "The entities \"", earlier->getName(),
                                       "\" and \"", e->getName(), "\" share the id ", fileID,
                                       detail::LoadPlace(), "; references by that id reach the second.");
                slot->second = e;
            }
        }
        e->setPrevID(fileID);
        e->setID(Entity::INVALID_ID);
        entities.RegisterEntity(e);
    };
    assign(entity);
    if (entity->getChildNum() != 0) // most objects have no children: no walk to set up
        entity->ApplyToAllChilds(assign);
}

Space::EntityPtr Space::InstantiateEntry(const JsonMemberIndex& entry, Archetype::NameCache& archetypes)
{
    const char* name = entry["archetype"].asCString();
    EntityPtr entity = archetypes.Instantiate(name, "Space::InternalInstantiateArchetype");
    if (!entity)
        detail::LogWarning("Space::InternalInstantiateArchetype",
                           "Trying to create an unexisting archetype with name \"", name, "\"\n");
    return entity;
}

void Space::CreateEntityChildren(const EntityPtr& parent, const Json::Value& entries,
                                 Archetype::NameCache& archetypes)
{
    ForEachEntry(entries, "Space::CreateEntityChildren", "my_children",
                 [&](const Json::Value& entry)
                 {
                     if (!IsEntry(entry, "Space::CreateEntityChildren"))
                         return;
                     const JsonMemberIndex members(entry);
                     EntityPtr child = InstantiateEntry(members, archetypes);
                     if (!child)
                         return;
                     parent->AddChild(child);
                     child->LoadProperties(members["properties"], true);
                     CreateEntityChildren(child, members["my_children"], archetypes);
                 });
}

void Space::Load(const Json::Value& entry, IdentifierMap& identifiers)
{
    if (!entry.isObject())
    {
        detail::LogWarning("Space::Load", "A space entry must be an object; nothing is loaded.");
        return;
    }

    const Json::Value& persistent = entry["is_persistent"];
    if (!persistent.isNull())
    {
        if (persistent.isConvertibleTo(Json::booleanValue))
            mbPersistent = persistent.asBool();
        else
            detail::LogWarning("Space::Load", "\"is_persistent\" must be a bool; it is ignored.");
    }

    const char* rootArchetype = entry["archetype"].asCString();
    mRoot = InternalInstantiateArchetype(rootArchetype);
    if (!mRoot)
    {
        // The objects still need a container: an empty root named after the space.
        const Json::Value& name = entry["name"];
        const std::string spaceName = name.isString() ? name.asString() : std::string();
        detail::LogWarning("Space::Load", "The root archetype \"", rootArchetype, "\" of the space \"",
                           spaceName, "\" is missing; an empty root is used.");
        mRoot = Memory::MakeShared<Entity>();
        mRoot->setName(spaceName);
    }
    mRoot->setSpace(SharedFromThis());
    const Json::Value& rootProperties = entry["properties"];
    if (!rootProperties.isNull())
        mRoot->LoadOwnProperties(rootProperties, true);

    // One identifier per object at least: the map grows once instead of rehashing as it fills.
    const Json::Value& objects = entry["objects"];
    if (objects.isArray() || objects.isObject())
        identifiers.reserve(identifiers.size() + objects.size());
    // Objects are mostly instances of a few archetypes: each name is looked up once.
    Archetype::NameCache archetypes;
    const std::shared_ptr<Space> self = SharedFromThis();
    ForEachEntry(objects, "Space::Load", "objects",
                 [&](const Json::Value& object)
                 {
                     if (!IsEntry(object, "Space::Load"))
                         return;
                     const JsonMemberIndex members(object);
                     EntityPtr entity = InstantiateEntry(members, archetypes);
                     if (!entity)
                         return;
                     mRoot->AddChild(entity);
                     entity->setSpace(self);
                     entity->LoadProperties(members["properties"], true);
                     CreateEntityChildren(entity, members["my_children"], archetypes);
                     AssignIdentifiers(entity, identifiers);
                 });
}
