#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/ISingleton.h"
#include "core/Listener.h"
#include "core/Memory.h"
#include "core/RTTI.h"
#include "world/EntityIdTable.h"

class Entity;

// EntitySystem: hands out run-time entity ids (consecutive from 1, never reused) and maps ids to the
// registered entities, which it holds strongly until they are unregistered by the space's destruction
// pass. Its Initialize registers the ".arche" (archetypes) and ".spaces" (plain JSON) importers with the
// resource manager and creates the entity reference system; its Shutdown unloads every archetype and
// destroys the reference system. Created by the application after the physics system. Main thread only.
class EntitySystem : public ISingleton<EntitySystem>, public Messaging::Listener
{
public:
    RTTI_DECLARE_TYPE;

    // Gives an entity without id the next counter value, then maps the id to the entity (replacing an
    // entry with the same id).
    void RegisterEntity(const std::shared_ptr<Entity>& entity);
    // Removes the entry of the entity's id, if present.
    void UnregisterEntity(const std::shared_ptr<Entity>& entity);
    std::shared_ptr<Entity> getEntityByID(std::uint32_t id) const;
    std::size_t getEntityNum() const { return mEntities.size(); }
    // Capacity hint before a scene's spaces load.
    void Reserve(std::size_t count) { mEntities.Reserve(mEntities.size() + count); }
    // The last id handed out (0 before the first).
    std::uint32_t getCounter() const { return mCounter; }

private:
    void Initialize() override;
    void Shutdown() override;

    std::uint32_t mCounter = 0;
    EntityIdTable mEntities;
};
