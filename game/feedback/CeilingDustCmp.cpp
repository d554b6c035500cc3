/*
 * Spawns a dust archetype at the owner's world position whenever a ReactiveButtonStateChangeEvent
 * is raised, through a global handler registered at InternalInit.
 */
#include "feedback/CeilingDustCmp.h"

#include "framework/GameRegistration.h"
#include "framework/JsonMembers.h"
#include "framework/PuzzleEvents.h"
#include "world/Archetype.h"
#include "world/Entity.h"
#include "world/Space.h"

GAME_CLASS_TYPE(CeilingDustCmp, GameLogicCmp);
GAME_CREATOR(CeilingDustCmp);

void CeilingDustCmp::Load(const Json::Value& value)
{
    const char* place = "CeilingDustCmp::Load";
    if (JsonMembers::IsDocument(value, place))
        JsonMembers::ReadName(value, "dust_particles", dust_particles, place);
}

void CeilingDustCmp::InternalInit()
{
    // The handler is registered globally, so every such event reaches it whoever sends it; without
    // an owner nothing is registered.
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->getEventHandler().register_global_handler(this, &CeilingDustCmp::OnReactiveButtonStateChange);
}

void CeilingDustCmp::OnReactiveButtonStateChange(const ReactiveButtonStateChangeEvent&)
{
    std::shared_ptr<Entity> owner = getOwner();
    // Without an owner or a space, the event is dropped silently.
    std::shared_ptr<Space> space = owner ? owner->getSpace() : nullptr;
    if (space)
        space->InstantiateArchetype(dust_particles, owner->getWorldTransform().getTranlation());
}
