/*
 * Hooks the actor component into the simulation region system's registration, so the system can
 * track which region the actor is in.
 */
#include "app/SimulationActorCmp.h"

#include "app/SimulationRegionSystem.h"

RTTI_DEFINE_TYPE(SimulationActorCmp, "class SimulationActorCmp", Component);
CREATOR_REGISTER(SimulationActorCmp);

const char* const SimulationActorCmp::scComponentTypeName = "SimulationActorCmp";

SimulationActorCmp::~SimulationActorCmp() = default;

void SimulationActorCmp::Register()
{
    // With no region system instance, registration and unregistration do nothing, so the component
    // also works in setups that never create one.
    if (ISingleton<SimulationRegionSystem>::hasInstance())
        ISingleton<SimulationRegionSystem>::getInstance().Register(
            std::static_pointer_cast<SimulationActorCmp>(SharedFromThis()));
}

void SimulationActorCmp::Unregister()
{
    if (ISingleton<SimulationRegionSystem>::hasInstance())
        ISingleton<SimulationRegionSystem>::getInstance().Unregister(
            std::static_pointer_cast<SimulationActorCmp>(SharedFromThis()));
}
