/*
 * Sets up and tears down the entity system's importers and its reference system, and keeps the id
 * table of registered entities. RegisterEntity assigns ids from the counter and stores the entity,
 * UnregisterEntity erases it by id, and getEntityByID looks it up.
 */
#include "world/EntitySystem.h"

#include "core/Console.h"
#include "core/Memory.h"
#include "world/Archetype.h"
#include "world/ArchetypeImporter.h"
#include "world/Entity.h"
#include "world/EntityReference.h"
#include "world/JsonImporter.h"
#include "world/ResourceManager.h"

RTTI_DEFINE_SINGLETON_TYPE(EntitySystem, "class ISingleton<class EntitySystem>");
RTTI_DEFINE_TYPE(EntitySystem, "class EntitySystem", ISingleton<EntitySystem>);

void EntitySystem::Initialize()
{
    if (ISingleton<ResourceManager>::hasInstance())
    {
        ResourceManager& resources = ISingleton<ResourceManager>::getInstance();
        resources.AddImporter(".arche", Memory::MakeSharedSized<ArchetypeImporter>());
        resources.AddImporter(".spaces", Memory::MakeSharedSized<JsonImporter>());
    }
    else
        detail::LogWarning("EntitySystem::Initialize",
                           "No resource manager: archetypes and space files cannot be imported.");
    // The reference system is created whether or not a resource manager exists.
    ISingleton<detail::EntityReferenceSystem>::InitializeInstance();
}

void EntitySystem::Shutdown()
{
    if (ISingleton<ResourceManager>::hasInstance())
        ISingleton<ResourceManager>::getInstance().UnloadResources(Archetype::scType);
    if (ISingleton<detail::EntityReferenceSystem>::hasInstance())
        ISingleton<detail::EntityReferenceSystem>::ShutdownInstance();
}

void EntitySystem::RegisterEntity(const std::shared_ptr<Entity>& entity)
{
    if (!entity)
    {
        detail::LogWarning("EntitySystem::RegisterEntity", "Trying to register a null Entity.");
        return;
    }
    if (entity->getID() == Entity::INVALID_ID)
        entity->setID(++mCounter);
    mEntities.Assign(entity->getID(), entity);
}

void EntitySystem::UnregisterEntity(const std::shared_ptr<Entity>& entity)
{
    if (entity)
        mEntities.Erase(entity->getID());
}

std::shared_ptr<Entity> EntitySystem::getEntityByID(std::uint32_t id) const
{
    const std::shared_ptr<Entity>* found = mEntities.Find(id);
    // Returns a new strong reference, or null when the id is absent.
    return found ? *found : nullptr;
}
