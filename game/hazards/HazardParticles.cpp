/*
 * Stretches a rectangular particle spawner over an entity's scale, and spawns particle archetypes
 * at a hazard's position.
 */
#include "hazards/HazardParticles.h"

#include "gfx/ParticleSpawners.h"
#include "world/Archetype.h"
#include "world/Entity.h"
#include "world/ResourceWrapper.h"
#include "world/Space.h"

namespace HazardParticles
{
bool Spread(const std::shared_ptr<Entity>& particles, const glm::vec3& scale, bool withHeight)
{
    std::shared_ptr<RectangularParticleSpawnerCmp> spawner =
        particles ? particles->getComponent<RectangularParticleSpawnerCmp>() : nullptr;
    if (!spawner)
        return false;
    // Each range runs from 0 to the scale: scale (4, 2, 6) without height gives x 0..4 and z 0..6,
    // and y keeps its range.
    spawner->setX(0.0f, scale.x);
    if (withHeight)
        spawner->setY(0.0f, scale.y);
    spawner->setZ(0.0f, scale.z);
    return true;
}

std::shared_ptr<Entity> SpawnOver(const Entity& owner, const ResourceWrapper<Archetype>& archetype,
                                  bool withHeight)
{
    std::shared_ptr<Space> space = owner.getSpace();
    if (!space)
        return nullptr;
    const Transform3D& transform = owner.getTransform();
    std::shared_ptr<Entity> particles = space->InstantiateArchetype(archetype, transform.getTranlation());
    // Spread's result is ignored, so the instance is returned even when it has no rectangular
    // spawner.
    Spread(particles, transform.getScale(), withHeight);
    return particles;
}
} // namespace HazardParticles
