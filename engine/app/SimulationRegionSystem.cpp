/*
 * Keeps a level's numbered regions, their boxes, the actors and the optimizers, and decides each
 * frame which regions are active. LoadRegionData builds the region array and its neighbour links,
 * and Register and Unregister attach boxes to regions by id and actors to one list. AddObject and
 * RemoveObject place optimizers in the region holding their entity. Update derives the active set
 * from actor positions and calls Deactivate and Activate, which send events to optimizer entities.
 * OnRoomDataRequestEvent answers a global request with six floats per region.
 */
#include "app/SimulationRegionSystem.h"

#include <algorithm>
#include <limits>

#include "core/Console.h"
#include "core/Messaging.h"
#include "world/Entity.h"
#include "app/SimulationActorCmp.h"
#include "app/SimulationRegionCmp.h"
#include "physics/SimulationRegionEvents.h"
#include "app/SimulationRegionOptimizerCmp.h"
#include "world/Transform3D.h"

RTTI_DEFINE_SINGLETON_TYPE(SimulationRegionSystem, "class ISingleton<class SimulationRegionSystem>");
RTTI_DEFINE_TYPE(SimulationRegionSystem, "class SimulationRegionSystem", ISingleton<SimulationRegionSystem>);

namespace
{

// Removes the first entry holding the same object, keeping the order of the rest; false when absent.
template <typename List, typename T> bool RemoveFirst(List& list, const std::shared_ptr<T>& item)
{
    // shared_ptr equality compares the held pointers, so only an entry for the same object
    // matches.
    auto found = std::find(list.begin(), list.end(), item);
    if (found == list.end())
        return false;
    list.erase(found);
    return true;
}

std::string OwnerName(const Component& component)
{
    const std::shared_ptr<Entity> owner = component.getOwner();
    // An ownerless component gives an empty name in warnings.
    return owner ? std::string(owner->getName().c_str()) : std::string();
}

// The world translation of the component's entity (brought up to date when dirty); false without one.
bool OwnerPosition(const Component& component, glm::vec3& position)
{
    const std::shared_ptr<Entity> owner = component.getOwner();
    if (!owner)
        return false;
    position = owner->getWorldTransform().getTranlation();
    return true;
}

// Tells the optimizers' entities about a state change; a copy is walked, since handlers may add or
// remove objects.
template <typename EventT>
void TellObjects(const SimulationRegionSystem::SharedList<SimulationRegionOptimizerCmp>& objects)
{
    const SimulationRegionSystem::SharedList<SimulationRegionOptimizerCmp> copy = objects;
    EventT event;
    for (const std::shared_ptr<SimulationRegionOptimizerCmp>& object : copy)
        if (object->isActive())
            if (const std::shared_ptr<Entity> owner = object->getOwner())
                owner->HandleEvent(event);
}

} // namespace

// --- SimRegion ---

void SimulationRegionSystem::SimRegion::AddDelimiter(const std::shared_ptr<SimulationRegionCmp>& delimiter)
{
    mDelimiters.push_back(delimiter);
}

void SimulationRegionSystem::SimRegion::RemoveDelimiter(const std::shared_ptr<SimulationRegionCmp>& delimiter)
{
    if (!RemoveFirst(mDelimiters, delimiter))
        detail::LogWarning("SimulationRegionSystem::SimRegion::RemoveDelimiter",
                           "Trying to remove a delimier that is not registered.");
}

void SimulationRegionSystem::SimRegion::Add(const std::shared_ptr<SimulationRegionOptimizerCmp>& object)
{
    // The optimizer is stored even when inactive; an active region sends nothing on joining, only
    // an inactive one sends a deactivation.
    mObjects.push_back(object);
    if (!mbActive && object->isActive())
        if (const std::shared_ptr<Entity> owner = object->getOwner())
            owner->HandleEvent(SimRegionDeactivationEvent());
}

void SimulationRegionSystem::SimRegion::Remove(const std::shared_ptr<SimulationRegionOptimizerCmp>& object)
{
    if (!RemoveFirst(mObjects, object))
        detail::LogWarning("SimulationRegionSystem::SimRegion::Remove",
                           "Trying to remove an object that wasn't added.");
}

void SimulationRegionSystem::SimRegion::Activate()
{
    // The early return makes the calls that Update issues every frame send events only on a real
    // change of state.
    if (mbActive)
        return;
    mbActive = true;
    TellObjects<SimRegionActivationEvent>(mObjects);
}

void SimulationRegionSystem::SimRegion::Deactivate()
{
    if (!mbActive)
        return;
    mbActive = false;
    TellObjects<SimRegionDeactivationEvent>(mObjects);
}

bool SimulationRegionSystem::SimRegion::Contains(const glm::vec3& point) const
{
    // A region with no boxes contains no point.
    for (const std::shared_ptr<SimulationRegionCmp>& delimiter : mDelimiters)
        if (delimiter->Contains(point))
            return true;
    return false;
}

// --- system ---

SimulationRegionSystem::SimulationRegionSystem() = default;

SimulationRegionSystem::~SimulationRegionSystem() = default;

void SimulationRegionSystem::Initialize()
{
    // Registered as a global handler, so a room data request sent through the global event handler
    // reaches the system.
    get_event_handler().register_global_handler(this, &SimulationRegionSystem::OnRoomDataRequestEvent);
}

void SimulationRegionSystem::LoadRegionData(const Json::Value& data)
{
    // A null or non-array value returns before the clear, so the regions loaded earlier stay.
    if (data.isNull())
        return;
    if (!data.isArray())
    {
        detail::LogWarning("SimulationRegionSystem::LoadRegionData", "\"sim_region_data\" is not an array.");
        return;
    }

    const Json::ArrayIndex count = data.size();
    // Clearing destroys the old regions together with their registered boxes and optimizers;
    // actors stay in mActors.
    mRegions.clear();
    mRegions.resize(count); // never resized again: the neighbour links point into this storage
    for (Json::ArrayIndex i = 0; i < count; ++i)
    {
        SimRegion& region = mRegions[i];
        // The id equals the index, which Register, FindRegion and the id checks in Update rely on.
        region.mId = i;
        const Json::Value& neighbours = data[i];
        // A non-array element lists nothing itself, but the region still gets links from regions
        // that name it.
        if (!neighbours.isArray())
            continue;
        for (const Json::Value& id : neighbours)
        {
            // With count 3, the ids 3 and -1 are rejected and 0 to 2 accepted.
            if (!id.isIntegral() || id.asLargestInt() < 0 ||
                id.asLargestInt() >= static_cast<Json::LargestInt>(count))
            {
                detail::LogWarning("SimulationRegionSystem::LoadRegionData", "The sim region #", i,
                                   " has the neighbour '", id.toStyledString().substr(0, 32),
                                   "', which is not a region id; skipped.");
                continue;
            }
            SimRegion& other = mRegions[static_cast<std::size_t>(id.asLargestInt())];
            // Links go both ways; with data [[1],[0]] region 0 first holds [1,1], which the pass
            // below reduces to [1].
            region.mNeighbours.push_back(&other);
            other.mNeighbours.push_back(&region);
        }
    }
    for (SimRegion& region : mRegions)
    {
        auto& list = region.mNeighbours;
        // Sorting by id first is needed because std::unique drops only adjacent duplicates.
        std::sort(list.begin(), list.end(),
                  [](const SimRegion* a, const SimRegion* b) { return a->mId < b->mId; });
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
}

SimulationRegionSystem::SimRegion* SimulationRegionSystem::FindRegion(const glm::vec3& point)
{
    // The regions are scanned in id order, so the lowest id wins where boxes overlap.
    for (SimRegion& region : mRegions)
        if (region.Contains(point))
            return &region;
    return nullptr;
}

void SimulationRegionSystem::Update()
{
    // While the system is switched off no region changes state and no actor id is updated.
    if (!mbActive)
        return;

    std::vector<SimRegion*, Memory::SizeAllocator<SimRegion*>> active;
    auto addActive = [&active](SimRegion* region)
    {
        // The list keeps insertion order without duplicates, so each region is activated once.
        if (std::find(active.begin(), active.end(), region) == active.end())
            active.push_back(region);
    };

    const SharedList<SimulationActorCmp> actors = mActors;
    for (const std::shared_ptr<SimulationActorCmp>& actor : actors)
    {
        glm::vec3 point;
        if (!actor->isActive() || !OwnerPosition(*actor, point))
            continue;
        SimRegion* region = nullptr;
        // A negative id such as -1 becomes 0xFFFFFFFF and fails the size check, so FindRegion is
        // used.
        const std::uint32_t current = static_cast<std::uint32_t>(actor->getCurrSimRegionID());
        // The actor's current region is tested first; while the actor stays in it, it keeps that
        // region even if a lower id overlaps the point.
        if (current < mRegions.size() && mRegions[current].Contains(point))
            region = &mRegions[current];
        else
            region = FindRegion(point);
        // An actor outside every region adds nothing and keeps its stored id.
        if (region == nullptr)
            continue;
        actor->setCurrSimRegionID(region->mId);
        addActive(region);
        for (SimRegion* neighbour : region->mNeighbours)
            addActive(neighbour);
    }

    // Without this return every region would be deactivated in a frame with no actor in any
    // region.
    if (active.empty())
        return;
    // All deactivations are sent before any activation in the same frame.
    for (SimRegion& region : mRegions)
        if (std::find(active.begin(), active.end(), &region) == active.end())
            region.Deactivate();
    for (SimRegion* region : active)
        region->Activate();
}

void SimulationRegionSystem::Register(const std::shared_ptr<SimulationRegionCmp>& delimiter)
{
    // A negative id wraps to a large value and is rejected. Boxes registered before LoadRegionData
    // find an empty array and are all rejected.
    const std::uint32_t id = static_cast<std::uint32_t>(delimiter->getRegionID());
    if (id >= mRegions.size())
    {
        detail::LogWarning("SimulationRegionSystem::Register", "The sim region with name '",
                           OwnerName(*delimiter), "' has an invalid id #", id);
        return;
    }
    mRegions[id].AddDelimiter(delimiter);
}

void SimulationRegionSystem::Unregister(const std::shared_ptr<SimulationRegionCmp>& delimiter)
{
    const std::uint32_t id = static_cast<std::uint32_t>(delimiter->getRegionID());
    if (id >= mRegions.size())
    {
        detail::LogWarning("SimulationRegionSystem::Unregister",
                           "Trying to unregister a sim region that is not registered.");
        return;
    }
    mRegions[id].RemoveDelimiter(delimiter);
}

void SimulationRegionSystem::Register(const std::shared_ptr<SimulationActorCmp>& actor)
{
    // No duplicate check: a second registration is walked twice by Update, and each Unregister
    // removes one entry.
    mActors.push_back(actor);
}

void SimulationRegionSystem::Unregister(const std::shared_ptr<SimulationActorCmp>& actor)
{
    if (!RemoveFirst(mActors, actor))
        detail::LogWarning("SimulationRegionSystem::Unregister", "Trying to unregister the actor '",
                           OwnerName(*actor), "' and was not registered.");
}

void SimulationRegionSystem::AddObject(const std::shared_ptr<SimulationRegionOptimizerCmp>& object)
{
    glm::vec3 point;
    // Without an owner nothing is joined and the joined id stays scNoId.
    if (!OwnerPosition(*object, point))
        return;
    // An entity outside every region joins none and its components are never switched by region
    // events.
    if (SimRegion* region = FindRegion(point))
    {
        region->Add(object);
        object->setJoinedRegion(region->getId());
    }
}

void SimulationRegionSystem::RemoveObject(const std::shared_ptr<SimulationRegionOptimizerCmp>& object)
{
    // The region joined, not the one the entity stands in now: it may have moved since.
    const std::uint32_t id = object->getJoinedRegion();
    if (id == scNoId)
        return;
    // The id is cleared before removal, so a second RemoveObject returns early. An id beyond a
    // reloaded, smaller array is only cleared.
    object->setJoinedRegion(scNoId);
    if (id < mRegions.size())
        mRegions[id].Remove(object);
}

void SimulationRegionSystem::OnRoomDataRequestEvent(RoomDataRequestEvent& event)
{
    // Six floats per region in id order: the three half extents, then the three centre
    // coordinates.
    event.mRooms.clear();
    const float inf = std::numeric_limits<float>::infinity();
    for (const SimRegion& region : mRegions)
    {
        glm::vec3 low(inf);
        glm::vec3 high(-inf);
        for (const std::shared_ptr<SimulationRegionCmp>& delimiter : region.mDelimiters)
        {
            const std::shared_ptr<Entity> owner = delimiter->getOwner();
            if (!owner)
                continue;
            // getTransform marks the entity and its subtree for a recomputation of the world transform.
            const Transform3D& local = owner->getTransform();
            low = glm::min(low, local.getTranlation() - local.getScale());
            high = glm::max(high, local.getTranlation() + local.getScale());
        }
        const bool empty = region.mDelimiters.empty();
        // One box with translation (0,0,0) and scale (2,2,2) gives low -2 and high 2, so half 4 *
        // 0.25 = 1 and centre 0. A region without boxes reports half -inf and centre 0.
        const glm::vec3 half = empty ? glm::vec3(-inf) : (high - low) * 0.25f;
        const glm::vec3 centre = empty ? glm::vec3(0.0f) : (high + low) * 0.5f;
        for (int axis = 0; axis < 3; ++axis)
            event.mRooms.push_back(half[axis]);
        for (int axis = 0; axis < 3; ++axis)
            event.mRooms.push_back(centre[axis]);
    }
}
