#include "physics/Octree.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/Console.h"

namespace Collisions
{

const glm::vec3 Octree::ROOT_CENTRE(0.0f, -10.0f, 0.0f);

namespace
{

// A stamp shared by every tree, so that a collider's mark from one tree never matches another's refresh.
std::uint32_t NextMoveStamp()
{
    static std::uint32_t sStamp = 0;
    if (++sStamp == 0)
        ++sStamp;
    return sStamp;
}

} // namespace

Octree::Octree() : mpRoot(wkz::MakeUnique<Node>(ROOT_CENTRE, ROOT_HALF_SIZE)) {}

Octree::~Octree() = default;

Octree::Node& Octree::FindNode(Node& start, const glm::vec3& c, const glm::vec3& e)
{
    Node* node = &start;
    for (int descents = 0; descents < DEPTH; ++descents)
    {
        int index = 0;
        for (int axis = 0; axis < 3; ++axis)
        {
            const float d = c[axis] - node->centre[axis];
            // Crossing the splitting plane on this axis: the collider stays here.
            if (e[axis] > std::fabs(d))
                return *node;
            if (d > 0.0f)
                index |= 1 << axis;
        }
        wkz::UniquePtr<Node>& child = node->children[index];
        if (!child)
        {
            const float half = node->halfSize * 0.5f;
            const glm::vec3 offset((index & 1) ? half : -half, (index & 2) ? half : -half,
                                   (index & 4) ? half : -half);
            child = wkz::MakeUnique<Node>(node->centre + offset, half);
        }
        node = child.get();
    }
    return *node;
}

void Octree::AddCmp(const CmpPtr& collider)
{
    if (!collider)
        return;
    // Registering twice would list the collider twice: move it instead.
    if (mRegistry.count(collider.get()) != 0)
        RemoveCmp(collider);
    Node& node = FindNode(*mpRoot, collider->getCenter(), collider->getExtends());
    node.ListFor(collider->getCollType()).push_back(collider);
    Entry entry{&node, NOT_MOVING};
    if (collider->isDynamic() || collider->isMovableStatic())
    {
        entry.moving = static_cast<std::uint32_t>(mMoving.size());
        mMoving.push_back(collider.get());
        mbMovingSorted = false;
    }
    mRegistry[collider.get()] = entry;
}

void Octree::RemoveCmp(const CmpPtr& collider)
{
    const auto found = collider ? mRegistry.find(collider.get()) : mRegistry.end();
    if (found == mRegistry.end())
    {
        detail::LogWarning("Collisions::Octree::RemoveCmp",
                           "Not found the node where a component is registered.");
        return;
    }
    const Entry entry = found->second;
    mRegistry.erase(found);

    if (entry.moving != NOT_MOVING)
    {
        CollisionCmp* last = mMoving.back();
        mMoving[entry.moving] = last;
        mMoving.pop_back();
        if (last != collider.get())
            mRegistry[last].moving = entry.moving;
        mbMovingSorted = false;
    }

    CmpList& list = entry.node->ListFor(collider->getCollType());
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        if (list[i] == collider)
        {
            if (i + 1 != list.size())
                list[i] = std::move(list.back());
            list.pop_back();
            return;
        }
    }
}

const Octree::Node* Octree::getNodeOf(const CollisionCmp* collider) const
{
    const auto found = mRegistry.find(collider);
    return found == mRegistry.end() ? nullptr : found->second.node;
}

void Octree::Refresh()
{
    mMoveStamp = NextMoveStamp();

    // Every moving collider is rebuilt exactly once per refresh, and its rebuild depends only on its
    // entity's transform; so the rebuilds and the searches for the new nodes run first, in address order,
    // and the walk below only moves colliders between lists.
    if (!mbMovingSorted)
    {
        std::sort(mMoving.begin(), mMoving.end(), std::less<CollisionCmp*>());
        for (std::size_t i = 0; i < mMoving.size(); ++i)
            mRegistry[mMoving[i]].moving = static_cast<std::uint32_t>(i);
        mbMovingSorted = true;
    }
    const std::size_t count = mMoving.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        if (i + 2 < count)
            __builtin_prefetch(mMoving[i + 2]);
        CollisionCmp& collider = *mMoving[i];
        collider.InternalUpdateBoundingVolume();
        collider.mpOctreeTarget = &FindNode(*mpRoot, collider.getCenter(), collider.getExtends());
    }

    RefreshNode(*mpRoot);
}

void Octree::RefreshNode(Node& node)
{
    RefreshList(node, node.dynamics);
    RefreshList(node, node.movableStatics);
    for (wkz::UniquePtr<Node>& child : node.children)
    {
        if (child)
            RefreshNode(*child);
    }
}

void Octree::RefreshList(Node& node, CmpList& list)
{
    std::size_t end = list.size();
    std::size_t i = 0;
    while (i < end)
    {
        if (i + 1 < end)
            __builtin_prefetch(list[i + 1].get());
        CollisionCmp& collider = *list[i];
        // Already moved here (or elsewhere) during this refresh.
        if (collider.mOctreeMoveStamp == mMoveStamp)
        {
            ++i;
            continue;
        }
        Node& target = *collider.mpOctreeTarget;
        if (&target == &node)
        {
            ++i;
            continue;
        }
        CmpList& targetList = (&list == &node.dynamics) ? target.dynamics : target.movableStatics;
        targetList.push_back(list[i]);
        mRegistry[&collider].node = &target;
        collider.mOctreeMoveStamp = mMoveStamp;
        // The last element not yet taken out fills the hole and is examined next.
        --end;
        if (i != end)
            list[i] = std::move(list[end]);
    }
    list.resize(end);
}

} // namespace Collisions
