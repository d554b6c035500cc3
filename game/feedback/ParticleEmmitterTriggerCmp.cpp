/*
 * Toggles a referenced particle effect on button signals. InternalInit registers on the owner's
 * own event handler rather than globally, LogicInit turns emission off through Target, and each
 * signal resolves the target again through Target, activates its system and flips emission.
 */
#include "feedback/ParticleEmmitterTriggerCmp.h"

#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/PuzzleEvents.h"
#include "gfx/ParticleSystemCmp.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(ParticleEmmitterTriggerCmp, GameLogicCmp);
GAME_CREATOR(ParticleEmmitterTriggerCmp);

PROPERTIES_BEGIN(ParticleEmmitterTriggerCmp)
GUARDED_PROPERTY("particles_to_activate", particles_to_activate);
PROPERTIES_END

void ParticleEmmitterTriggerCmp::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->getEventHandler().register_handler(this,
                                                  &ParticleEmmitterTriggerCmp::OnReactiveButtonStateChange);
}

std::shared_ptr<ParticleSystemCmp> ParticleEmmitterTriggerCmp::Target()
{
    const char* place = "ParticleEmmitterTriggerCmp::Target";
    std::shared_ptr<Entity> owner = getOwner();
    // An empty name for an ownerless component keeps the warning text valid.
    const std::string name = owner ? owner->getName().c_str() : "";
    std::shared_ptr<Entity> target = particles_to_activate.getEntity();
    if (!target)
    {
        // Only a reference the data never set is a fault; a target destroyed since is simply ignored.
        if (particles_to_activate.getEntityID() <= 0)
            mWarnings.Warn("reference", place, "\"particles_to_activate\" of \"", name,
                           "\" names no entity; its signals are ignored.");
        return nullptr;
    }
    std::shared_ptr<ParticleSystemCmp> system = target->getComponent<ParticleSystemCmp>();
    if (!system)
        mWarnings.Warn("system", place, "\"", target->getName().c_str(), "\", the particles of \"", name,
                       "\", has no ParticleSystemCmp; its signals are ignored.");
    return system;
}

void ParticleEmmitterTriggerCmp::LogicInit()
{
    // Emission starts off so the first signal turns it on.
    if (std::shared_ptr<ParticleSystemCmp> system = Target())
        system->getEmitter()->setEmit(false);
}

void ParticleEmmitterTriggerCmp::OnReactiveButtonStateChange(const ReactiveButtonStateChangeEvent&)
{
    std::shared_ptr<ParticleSystemCmp> system = Target();
    if (!system)
        return;
    // Activated on every signal so the toggle shows even on an inactive system. Trace: off, a
    // press turns it on, the release turns it off again.
    system->setActive(true);
    Particles::ParticleEmitter* emitter = system->getEmitter();
    emitter->setEmit(!emitter->isEmitting());
}
