/*
 * Re-aims the owner's water altar spray each time any water finishes moving. The handler is
 * global, so every altar with this component reacts to every WaterMoveFinishedEvent and compares
 * the reached level with its own WaterAltarCmp::water_level. It then sets the particle emitter's
 * start velocity and the spray entity's translation. A missing altar component or spray child is
 * warned about and the event is dropped.
 */
#include "feedback/WaterFeedbackCmp.h"

#include <glm/vec3.hpp>

#include "framework/GameRegistration.h"
#include "gfx/ParticleSystemCmp.h"
#include "water/WaterAltarCmp.h"
#include "water/WaterEvents.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(WaterFeedbackCmp, InteractiveObjectCmp);
GAME_CREATOR(WaterFeedbackCmp);

void WaterFeedbackCmp::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->getEventHandler().register_global_handler(this, &WaterFeedbackCmp::OnWaterMoveFinished);
}

void WaterFeedbackCmp::OnWaterMoveFinished(const WaterMoveFinishedEvent& event)
{
    const char* place = "WaterFeedbackCmp::OnWaterMoveFinished";
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    std::shared_ptr<WaterAltarCmp> altar = owner->getComponent<WaterAltarCmp>();
    if (!altar)
    {
        mWarnings.Warn("altar", place, "\"", owner->getName().c_str(),
                       "\" has no WaterAltarCmp; its spray does not follow the water.");
        return;
    }
    std::shared_ptr<Entity> spray = owner->getChild("Water_altar_particles");
    std::shared_ptr<ParticleSystemCmp> particles = spray ? spray->getComponent<ParticleSystemCmp>() : nullptr;
    if (!particles)
    {
        mWarnings.Warn("spray", place, "\"", owner->getName().c_str(),
                       "\" has no \"Water_altar_particles\" with a ParticleSystemCmp; it shows no spray.");
        return;
    }
    // Velocity x and z are zero on every event; when the levels match, the spray is still and sits
    // at 0.5.
    glm::vec3 velocity(0.0f);
    float height = 0.5f;
    // Example: water_level 2 and reached_level 3 give a start velocity of -2 from height 1.5;
    // reached_level 1 gives +2 from height 0.
    if (event.reached_level > altar->water_level)
    {
        velocity.y = -2.0f;
        height = 1.5f;
    }
    else if (event.reached_level < altar->water_level)
    {
        velocity.y = 2.0f;
        height = 0.0f;
    }
    particles->getEmitter()->setStartVel(velocity);
    spray->getTransform().getTranlation() = glm::vec3(0.0f, height, 0.0f);
}
