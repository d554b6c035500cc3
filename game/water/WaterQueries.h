#pragma once
// Look-ups of the water sequence in the spaces of an entity's scene, in the scene's space order.

#include <memory>

class Entity;

namespace WaterQueries
{
// The first entity named "water" in the spaces of the entity's scene, or empty (also when the entity is in
// no space or its space in no scene).
std::shared_ptr<Entity> FindWater(const Entity& entity);
} // namespace WaterQueries
