/*
 * Implements the probing table described in the header. Assign grows the slot array before it
 * would pass five eighths full, then passes the new entry to Insert. Locate does the lookups for
 * Find, Assign and Erase, and Erase closes the gap it leaves by shifting the following entries
 * back. Capacity only ever comes from CapacityFor, so it is 64 times a power of two, and Mask and
 * Home reduce an id with a bitwise and.
 */
#include "world/EntityIdTable.h"

#include <utility>

namespace
{
// Entries at most this part of the slots (numerator / denominator), so that runs stay short.
constexpr std::size_t LOAD_NUMERATOR = 5;
constexpr std::size_t LOAD_DENOMINATOR = 8;
constexpr std::size_t MIN_CAPACITY = 64;

std::size_t CapacityFor(std::size_t count)
{
    std::size_t capacity = MIN_CAPACITY;
    // Example: 40 entries fit in 64 slots (320 < 320 is false), but 41 need 128 (320 < 328).
    while (capacity * LOAD_NUMERATOR < count * LOAD_DENOMINATOR)
        capacity *= 2;
    return capacity;
}
} // namespace

std::size_t EntityIdTable::Locate(std::uint32_t id) const
{
    // Keeps Mask away from an empty array, where size() - 1 would wrap around.
    if (mCount == 0)
        return mSlots.size();
    std::size_t i = Home(id);
    // Stops at an empty slot, or once the resident lies nearer its home than the searched id
    // would. Because of the ordering, the id cannot lie further on.
    for (std::size_t distance = 0; mSlots[i].entity && Distance(i) >= distance; ++distance)
    {
        if (mSlots[i].id == id)
            return i;
        i = (i + 1) & Mask();
    }
    return mSlots.size();
}

void EntityIdTable::Insert(Slot slot)
{
    std::size_t i = Home(slot.id);
    for (std::size_t distance = 0; mSlots[i].entity; ++distance)
    {
        // The entry nearer to its home gives way and goes on searching from here.
        const std::size_t occupant = Distance(i);
        if (occupant < distance)
        {
            std::swap(slot.id, mSlots[i].id);
            slot.entity.swap(mSlots[i].entity);
            // The evicted entry now carries on probing from its own distance.
            distance = occupant;
        }
        i = (i + 1) & Mask();
    }
    mSlots[i].id = slot.id;
    mSlots[i].entity = std::move(slot.entity);
}

void EntityIdTable::Assign(std::uint32_t id, const EntityPtr& entity)
{
    if (!entity)
        return;
    const std::size_t found = Locate(id);
    if (found != mSlots.size())
    {
        mSlots[found].entity = entity;
        return;
    }
    if ((mCount + 1) * LOAD_DENOMINATOR > mSlots.size() * LOAD_NUMERATOR)
        Rehash(CapacityFor(mCount + 1));
    Insert(Slot{id, entity});
    ++mCount;
}

void EntityIdTable::Erase(std::uint32_t id)
{
    std::size_t hole = Locate(id);
    if (hole == mSlots.size())
        return;
    // Released last: the entity's destruction may register or unregister others.
    EntityPtr removed = std::move(mSlots[hole].entity);
    --mCount;
    // The entries displaced behind the removed one move back by one slot.
    for (std::size_t next = (hole + 1) & Mask(); mSlots[next].entity && Distance(next) > 0;
         next = (next + 1) & Mask())
    {
        mSlots[hole].id = mSlots[next].id;
        mSlots[hole].entity = std::move(mSlots[next].entity);
        hole = next;
    }
}

const EntityIdTable::EntityPtr* EntityIdTable::Find(std::uint32_t id) const
{
    const std::size_t found = Locate(id);
    // The pointer points into the slot array, so it stays valid only until the next Assign or
    // Erase.
    return found != mSlots.size() ? &mSlots[found].entity : nullptr;
}

void EntityIdTable::Reserve(std::size_t count)
{
    const std::size_t capacity = CapacityFor(count);
    if (capacity > mSlots.size())
        Rehash(capacity);
}

void EntityIdTable::Rehash(std::size_t capacity)
{
    // Builds the new empty array first and swaps it in, so Insert probes the new slots while the
    // old ones are drained. mCount does not change.
    Slots old(capacity);
    old.swap(mSlots);
    for (Slot& slot : old)
    {
        if (slot.entity)
            Insert(std::move(slot));
    }
}
