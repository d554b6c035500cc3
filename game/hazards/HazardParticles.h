#pragma once
// Particles that a breaking hazard spreads over its own extent.

#include <memory>

#include <glm/vec3.hpp>

class Archetype;
class Entity;
template <typename T> class ResourceWrapper;

namespace HazardParticles
{
// Stretches a RectangularParticleSpawnerCmp on `particles` (when it has one) over 0 .. scale on x and z,
// and on y too when `withHeight`; other spawners keep their ranges. Returns whether one was stretched.
bool Spread(const std::shared_ptr<Entity>& particles, const glm::vec3& scale, bool withHeight);
// Instantiates `archetype` in the owner's space at the owner's own translation and spreads it over the
// owner's scale; returns the new entity (null when the owner has no space or the archetype names none).
std::shared_ptr<Entity> SpawnOver(const Entity& owner, const ResourceWrapper<Archetype>& archetype,
                                  bool withHeight);
} // namespace HazardParticles
