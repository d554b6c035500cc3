/*
 * Gives a region component an axis-aligned box taken from its entity's world transform, registers
 * the component with the region system, and answers whether a point lies inside the box.
 */
#include "app/SimulationRegionCmp.h"

#include "world/Entity.h"
#include "app/SimulationRegionSystem.h"
#include "world/Transform3D.h"

RTTI_DEFINE_TYPE(SimulationRegionCmp, "class SimulationRegionCmp", Component);
CREATOR_REGISTER(SimulationRegionCmp);

const char* const SimulationRegionCmp::scComponentTypeName = "SimulationRegionCmp";

PROPERTIES_BEGIN(SimulationRegionCmp)
PROPERTY("sim_region_id", mRegionID);
PROPERTIES_END

SimulationRegionCmp::~SimulationRegionCmp() = default;

void SimulationRegionCmp::InternalInit()
{
    const std::shared_ptr<Entity> owner = getOwner();
    // A component with no owning entity keeps whatever box it had.
    if (!owner)
        return;
    const Transform3D& world = owner->getWorldTransform();
    mBox.setCentre(world.getTranlation());
    // The box is the unit cube scaled by the entity: a scale of (4, 2, 6) at (10, 0, 0) gives half
    // extents (2, 1, 3) and an x range of 8 to 12. It is set only here, so moving the entity later
    // does not move the box.
    mBox.setHalfExtents(world.getScale() * 0.5f);
}

void SimulationRegionCmp::Register()
{
    if (ISingleton<SimulationRegionSystem>::hasInstance())
        ISingleton<SimulationRegionSystem>::getInstance().Register(
            std::static_pointer_cast<SimulationRegionCmp>(SharedFromThis()));
}

void SimulationRegionCmp::Unregister()
{
    if (ISingleton<SimulationRegionSystem>::hasInstance())
        ISingleton<SimulationRegionSystem>::getInstance().Unregister(
            std::static_pointer_cast<SimulationRegionCmp>(SharedFromThis()));
}

bool SimulationRegionCmp::Contains(const glm::vec3& point) const
{
    const glm::vec3& centre = mBox.getCentre();
    const glm::vec3& half = mBox.getHalfExtents();
    // Bounds are inclusive on every axis: with the box above, x = 12 is inside and 12.01 is not.
    for (int axis = 0; axis < 3; ++axis)
        if (point[axis] < centre[axis] - half[axis] || point[axis] > centre[axis] + half[axis])
            return false;
    return true;
}
