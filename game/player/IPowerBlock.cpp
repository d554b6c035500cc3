/*
 * Finds the first component of an entity that implements IPowerBlock, tried in component order by
 * dynamic cast.
 */
#include "player/IPowerBlock.h"

#include "world/Component.h"
#include "world/Entity.h"

std::shared_ptr<IPowerBlock> FindPowerBlock(const Entity& entity)
{
    for (const auto& component : entity.getComponents())
        if (std::shared_ptr<IPowerBlock> block = std::dynamic_pointer_cast<IPowerBlock>(component))
            return block;
    return nullptr;
}
