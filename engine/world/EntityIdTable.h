#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Memory.h"

class Entity;

// EntityIdTable: run-time id -> entity, for the entity system.
//
// Open addressing with linear probing in one array of slots, placed by the id itself: the ids are handed
// out consecutively, so the entities of a space sit in consecutive slots in load order, and registering or
// unregistering a whole space walks that array front to back instead of visiting one scattered node per
// entity. Entries of a run are kept in the order of their home slots (an entry farther from its home
// takes the place of one nearer to its own), so a search ends early and a removal moves back only the
// entries displaced behind it; no slot is ever marked as deleted. Holds the entities strongly; null
// entities are never stored. Main thread only.
class EntityIdTable
{
public:
    using EntityPtr = std::shared_ptr<Entity>;

    // Maps the id to the entity, replacing an entry with the same id.
    void Assign(std::uint32_t id, const EntityPtr& entity);
    // Removes the entry of the id, if present.
    void Erase(std::uint32_t id);
    // The entity of the id, or null.
    const EntityPtr* Find(std::uint32_t id) const;
    std::size_t size() const { return mCount; }
    // Room for `count` entries without growing.
    void Reserve(std::size_t count);

private:
    struct Slot
    {
        std::uint32_t id = 0;
        EntityPtr entity;
    };
    using Slots = std::vector<Slot, Memory::SizeAllocator<Slot>>;

    std::size_t Mask() const { return mSlots.size() - 1; }
    std::size_t Home(std::uint32_t id) const { return id & Mask(); }
    // How far the entry of slot i lies past its home slot.
    std::size_t Distance(std::size_t i) const { return (i - Home(mSlots[i].id)) & Mask(); }
    // The slot holding the id, or mSlots.size() when it is not there.
    std::size_t Locate(std::uint32_t id) const;
    // Places an entry known to be absent.
    void Insert(Slot slot);
    // Rebuilds the table with `capacity` slots (a power of two).
    void Rehash(std::size_t capacity);

    Slots mSlots;
    std::size_t mCount = 0;
};
