#pragma once

#include <memory>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "physics/AABB.h"
#include "world/Component.h"

// SimulationRegionCmp: one box of a simulation region. Its region id comes only from property overrides
// ("sim_region_id" under "class SimulationRegionCmp"); the box is its entity's world translation and half
// its world scale, taken once at InternalInit (later moves of the entity are not followed). Registered
// with the SimulationRegionSystem, which warns about an id that names no region. Main thread only.
class SimulationRegionCmp : public Component
{
public:
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;
    CREATOR_DECLARE;
    static const char* const scComponentTypeName;

    SimulationRegionCmp() = default;
    SimulationRegionCmp(const SimulationRegionCmp& other) = default;
    ~SimulationRegionCmp() override;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return scComponentTypeName; }
    void InternalInit() override;
    void Register() override;
    void Unregister() override;

    int getRegionID() const { return mRegionID; }
    void setRegionID(int id) { mRegionID = id; }
    const Collisions::AABB& getBox() const { return mBox; }
    // A point on a face counts as inside.
    bool Contains(const glm::vec3& point) const;

private:
    int mRegionID = -1;
    Collisions::AABB mBox;
};
