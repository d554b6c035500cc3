#pragma once

#include <cstdint>
#include <memory>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "world/Component.h"

// SimulationActorCmp: marks an entity that keeps the simulation regions around it active (the player,
// the minion). Registered with the SimulationRegionSystem while its entity lives; the system writes the
// id of the region it was last found in (none at first). Main thread only.
class SimulationActorCmp : public Component
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    static const char* const scComponentTypeName;

    static constexpr std::uint32_t scNoRegion = 0xFFFFFFFFu;

    SimulationActorCmp() = default;
    SimulationActorCmp(const SimulationActorCmp& other) = default;
    ~SimulationActorCmp() override;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return scComponentTypeName; }
    void Register() override;
    void Unregister() override;

    // The region id as a signed number, so none reads -1.
    int getCurrSimRegionID() const { return static_cast<int>(mCurrentRegion); }
    void setCurrSimRegionID(unsigned int id) { mCurrentRegion = id; }

private:
    std::uint32_t mCurrentRegion = scNoRegion;
};
