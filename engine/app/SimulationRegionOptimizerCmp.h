#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <json/value.h>

#include "core/Factory.h"
#include "core/Memory.h"
#include "core/RTTI.h"
#include "world/Component.h"
#include "world/ComponentType.h"

struct SimRegionActivationEvent;
struct SimRegionDeactivationEvent;

// SimulationRegionOptimizerCmp: switches work off while no actor is near. At LogicInit it joins the
// simulation region that contains its entity (an inactive region switches it off at once), and at
// LogicDestroy it leaves that same region, wherever the entity has gone since; when that
// region changes state its entity receives the activation or deactivation event, and the listed
// component types ("cmps_to_optimize", factory names) of the entity and of all its descendants are
// switched: a RenderableCmp is shown or hidden, any other component activated or deactivated.
// Main thread only.
class SimulationRegionOptimizerCmp : public Component
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    static const char* const scComponentTypeName;

    using TypeList = std::vector<ComponentType, Memory::SizeAllocator<ComponentType>>;

    SimulationRegionOptimizerCmp() = default;
    // A copy has joined no region.
    SimulationRegionOptimizerCmp(const SimulationRegionOptimizerCmp& other);
    ~SimulationRegionOptimizerCmp() override;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return scComponentTypeName; }
    void InternalInit() override;
    void LogicInit() override;
    void LogicDestroy() override;

    // "cmps_to_optimize" (array of class names; a non-string element throws the JSON library's error).
    // The active flag is not read.
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    bool isRegionActive() const { return mbRegionActive; }
    const TypeList& getTypes() const { return mTypes; }
    // The id of the region the optimizer joined (kept, since the entity may move out of it before it
    // leaves), or SimulationRegionSystem::scNoId.
    std::uint32_t getJoinedRegion() const { return mJoinedRegion; }
    void setJoinedRegion(std::uint32_t id) { mJoinedRegion = id; }

    void OnSimulationRegionActivationEvent(const SimRegionActivationEvent&);
    void OnSimulationRegionDeactivationEvent(const SimRegionDeactivationEvent&);

private:
    void ChangeState(bool on);

    TypeList mTypes;
    bool mbRegionActive = true;
    std::uint32_t mJoinedRegion = 0xFFFFFFFFu;
};
