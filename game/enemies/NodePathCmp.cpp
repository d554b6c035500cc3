/*
 * Resolves a patrol path from the owner's children at every query, so counts and positions always
 * follow the entity tree. The walking direction lives in `forward`, which getNextNodeIndex flips
 * at the ends of a non-circular path: position queries leave the component unchanged, next-node
 * queries may not.
 */
#include "enemies/NodePathCmp.h"

#include <algorithm>

#include "core/Console.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(NodePathCmp, GameLogicCmp);
GAME_CREATOR(NodePathCmp);
PROPERTIES_BEGIN(NodePathCmp)
GUARDED_PROPERTY("is_circular", is_circular);
PROPERTIES_END

GAME_CLASS_TYPE(NodePathNodeCmp, Component);
GAME_CREATOR(NodePathNodeCmp);
PROPERTIES_BEGIN(NodePathNodeCmp)
GUARDED_PROPERTY("time_to_next_node", time_to_next_node);
PROPERTIES_END

namespace
{
// Returned by reference when there is no owner, so it has to outlive every caller.
const glm::vec3 ORIGIN(0.0f);
} // namespace

void NodePathCmp::Load(const Json::Value& value)
{
    if (JsonMembers::IsDocument(value, "NodePathCmp::Load"))
        JsonMembers::Read(value, "is_circular", is_circular, "NodePathCmp::Load");
}

unsigned NodePathCmp::getNodeCount() const
{
    std::shared_ptr<Entity> owner = getOwner();
    return owner ? static_cast<unsigned>(owner->getChildNum()) : 0u;
}

std::shared_ptr<Entity> NodePathCmp::getNodeAt(unsigned i) const
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner || i >= owner->getChildNum())
    {
        detail::LogWarning("NodePathCmp::getNodeAt", "Trying to get a node path that is invalid.");
        return nullptr;
    }
    return owner->getAllChilds()[i];
}

const glm::vec3& NodePathCmp::OwnPosition() const
{
    std::shared_ptr<Entity> owner = getOwner();
    return owner ? owner->getWorldTransform().getTranlation() : ORIGIN;
}

const glm::vec3& NodePathCmp::getNodePosition(unsigned i) const
{
    const unsigned n = getNodeCount();
    if (n == 0)
        return OwnPosition();
    // An index past the end clamps to the last node; for example, i = 7 on a 3-node path reads
    // node 2.
    std::shared_ptr<Entity> node = getNodeAt(std::min(i, n - 1));
    // The reference lives in the node, which the owner keeps.
    return node->getWorldTransform().getTranlation();
}

unsigned NodePathCmp::getNextNodeIndex(unsigned i)
{
    const unsigned n = getNodeCount();
    if (n == 0)
        return 0;
    unsigned candidate;
    if (forward)
    {
        if (i < n - 1)
            candidate = i + 1;
        else if (is_circular)
            return 0;
        else
        {
            // Because the direction turns here, asking again for the same index gives the same
            // answer: at i = n - 1 the second call finds forward false and also yields n - 2.
            forward = false;
            // With a single node, n - 2 wraps to the largest unsigned value and the min below
            // brings it back to 0.
            candidate = n - 2;
        }
    }
    else if (i != 0)
        candidate = i - 1;
    else if (is_circular)
        candidate = n - 1;
    else
    {
        forward = true;
        candidate = 1;
    }
    return std::min(candidate, n - 1);
}

const glm::vec3& NodePathCmp::getNextNodePosition(unsigned i)
{
    return getNodePosition(getNextNodeIndex(i));
}
