/*
 * Finds the water by going from the entity to its space, then to that space's scene, and asking
 * each of the scene's spaces in order for an object named "water"; the first one found is
 * returned.
 */
#include "water/WaterQueries.h"

#include "app/Scene.h"
#include "world/Entity.h"
#include "world/Space.h"

namespace WaterQueries
{
std::shared_ptr<Entity> FindWater(const Entity& entity)
{
    std::shared_ptr<Space> space = entity.getSpace();
    std::shared_ptr<Scene> scene = space ? space->getScene() : nullptr;
    if (!scene)
        return nullptr;
    for (const auto& each : scene->getSpaces())
        if (std::shared_ptr<Entity> water = each->getObject("water"))
            return water;
    return nullptr;
}
} // namespace WaterQueries
