#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/ISingleton.h"
#include "core/Listener.h"
#include "core/Memory.h"
#include "core/RTTI.h"

class SimulationActorCmp;
class SimulationRegionCmp;
class SimulationRegionOptimizerCmp;
struct RoomDataRequestEvent;

// SimulationRegionSystem: the numbered regions of a level, each made of boxes (SimulationRegionCmp)
// and with a list of neighbours. Once a frame (after collision, before sound) it finds the region of
// every active actor; those regions and their neighbours are active, the others inactive, and each
// region that changes state tells the optimizers inside it. A frame in which no actor is inside any
// region changes nothing.
//
// The last engine singleton the application creates (shut down first). Scene::Load hands it the scene's
// "sim_region_data"; the entity life cycle registers boxes, actors and optimizers. Main thread only.
class SimulationRegionSystem : public ISingleton<SimulationRegionSystem>, public Messaging::Listener
{
public:
    RTTI_DECLARE_TYPE;

    template <typename T>
    using SharedList = std::vector<std::shared_ptr<T>, Memory::SizeAllocator<std::shared_ptr<T>>>;

    static constexpr std::uint32_t scNoId = 0xFFFFFFFFu;

    class SimRegion
    {
    public:
        // Appends the box. RemoveDelimiter takes the first entry out (warns when absent).
        void AddDelimiter(const std::shared_ptr<SimulationRegionCmp>& delimiter);
        void RemoveDelimiter(const std::shared_ptr<SimulationRegionCmp>& delimiter);
        // Appends the optimizer; joining an inactive region deactivates an active optimizer's entity at
        // once. Remove takes the first entry out (warns when absent).
        void Add(const std::shared_ptr<SimulationRegionOptimizerCmp>& object);
        void Remove(const std::shared_ptr<SimulationRegionOptimizerCmp>& object);
        // State changes; each active object's entity is told. Nothing when the state is already so.
        void Activate();
        void Deactivate();
        // One of the region's boxes contains the point.
        bool Contains(const glm::vec3& point) const;

        std::uint32_t getId() const { return mId; }
        bool isActive() const { return mbActive; }
        const std::vector<SimRegion*, Memory::SizeAllocator<SimRegion*>>& getNeighbours() const
        {
            return mNeighbours;
        }
        const SharedList<SimulationRegionCmp>& getDelimiters() const { return mDelimiters; }
        const SharedList<SimulationRegionOptimizerCmp>& getObjects() const { return mObjects; }

    private:
        friend class SimulationRegionSystem;

        std::uint32_t mId = scNoId;
        std::vector<SimRegion*, Memory::SizeAllocator<SimRegion*>> mNeighbours;
        bool mbActive = true;
        SharedList<SimulationRegionCmp> mDelimiters;
        SharedList<SimulationRegionOptimizerCmp> mObjects;
    };

    using RegionList = std::vector<SimRegion, Memory::SizeAllocator<SimRegion>>;

    SimulationRegionSystem();
    ~SimulationRegionSystem() override;

    // Element i of the array lists the neighbours of region i (both ways; sorted, without duplicates). A
    // null value changes nothing; an id that is not an index of the array is skipped with a warning.
    void LoadRegionData(const Json::Value& data);
    // The per-frame step (see the class comment).
    void Update();

    void Register(const std::shared_ptr<SimulationRegionCmp>& delimiter);
    void Unregister(const std::shared_ptr<SimulationRegionCmp>& delimiter);
    void Register(const std::shared_ptr<SimulationActorCmp>& actor);
    void Unregister(const std::shared_ptr<SimulationActorCmp>& actor);
    void AddObject(const std::shared_ptr<SimulationRegionOptimizerCmp>& object);
    void RemoveObject(const std::shared_ptr<SimulationRegionOptimizerCmp>& object);

    // The lowest-id region one of whose boxes contains the point, or null.
    SimRegion* FindRegion(const glm::vec3& point);

    void OnRoomDataRequestEvent(RoomDataRequestEvent& event);

    bool isActive() const { return mbActive; }
    void setActive(bool active) { mbActive = active; }
    RegionList& getRegions() { return mRegions; }
    const SharedList<SimulationActorCmp>& getActors() const { return mActors; }

private:
    void Initialize() override;

    bool mbActive = true;
    RegionList mRegions;
    SharedList<SimulationActorCmp> mActors;
};
