#include "physics/Octree.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/Console.h"
#include "physics/CollisionGroups.h"
#include "physics/CollisionTable.h"
#include "world/Entity.h"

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

// A node's place in a walk from the root that visits a node before its children and the children in index
// order: four bits per level, the child index plus one, zero past the node's own level.
std::uint32_t WalkOrder(std::uint32_t path)
{
    const std::uint32_t level = path & 7u;
    std::uint32_t order = 0;
    for (std::uint32_t k = 1; k <= level; ++k)
        order |= (((path >> (3u * k)) & 7u) + 1u) << (4u * (8u - k));
    return order;
}

} // namespace

Octree::Octree() : mpRoot(wkz::MakeUnique<Node>(ROOT_CENTRE, ROOT_HALF_SIZE, 0u)) {}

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
            const std::uint32_t level = (node->path & 7u) + 1u;
            const std::uint32_t path =
                ((node->path & ~7u) | (static_cast<std::uint32_t>(index) << (3u * level))) | level;
            child = wkz::MakeUnique<Node>(node->centre + offset, half, path);
            mbNodeOrderValid = false;
        }
        node = child.get();
    }
    return *node;
}

std::uint32_t Octree::PathOf(const glm::vec3& c, const glm::vec3& e)
{
    // The same arithmetic as FindNode from the root, on the centres the nodes are made with: the result is
    // the node FindNode reaches, exactly. Written without a branch per axis (the sides are random).
    glm::vec3 centre = ROOT_CENTRE;
    float halfSize = ROOT_HALF_SIZE;
    std::uint32_t path = 0;
    for (std::uint32_t level = 1; level <= static_cast<std::uint32_t>(DEPTH); ++level)
    {
        const glm::vec3 d = c - centre;
        const bool crosses = (e.x > std::fabs(d.x)) | (e.y > std::fabs(d.y)) | (e.z > std::fabs(d.z));
        if (crosses)
            return path | (level - 1u);
        const int x = d.x > 0.0f, y = d.y > 0.0f, z = d.z > 0.0f;
        const float half = halfSize * 0.5f;
        // centre +- half, exactly as the child's centre is made.
        centre += glm::vec3(half * static_cast<float>(2 * x - 1), half * static_cast<float>(2 * y - 1),
                            half * static_cast<float>(2 * z - 1));
        halfSize = half;
        path |= static_cast<std::uint32_t>(x | (y << 1) | (z << 2)) << (3u * level);
    }
    return path | static_cast<std::uint32_t>(DEPTH);
}

Octree::Proxy Octree::ReadProxy(const CollisionCmp& collider)
{
    const int group = collider.getCollGroupIndex();
    return Proxy{collider.getCenter(), collider.getSurroundignSphereRad(),
                 isCollGroupValid(group) ? group : CollisionTable::GROUP_COUNT, collider.isActive(),
                 collider.isGhost()};
}

void Octree::Insert(Node& node, const CmpPtr& collider, const Proxy& proxy)
{
    CmpList& list = node.ListFor(collider->getCollType());
    collider->mOctreeSlot = static_cast<std::uint32_t>(list.size());
    collider->mpOctreeNode = &node;
    collider->mOctreePath = node.path;
    list.push_back(collider);
    node.ProxiesFor(collider->getCollType()).push_back(proxy);
}

void Octree::AddCmp(const CmpPtr& collider)
{
    if (!collider)
        return;
    // Registering twice would list the collider twice: move it instead.
    if (mRegistry.count(collider.get()) != 0)
        RemoveCmp(collider);
    Node& node = FindNode(*mpRoot, collider->getCenter(), collider->getExtends());
    Insert(node, collider, ReadProxy(*collider));
    Entry entry{NOT_MOVING};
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

    Node& node = *collider->mpOctreeNode;
    CmpList& list = node.ListFor(collider->getCollType());
    ProxyList& proxies = node.ProxiesFor(collider->getCollType());
    const std::size_t i = collider->mOctreeSlot;
    if (i >= list.size() || list[i] != collider)
        return;
    // The last collider fills the hole.
    if (i + 1 != list.size())
    {
        list[i] = std::move(list.back());
        proxies[i] = proxies.back();
        list[i]->mOctreeSlot = static_cast<std::uint32_t>(i);
    }
    list.pop_back();
    proxies.pop_back();
}

const std::vector<Octree::Node*>& Octree::getNodesChildrenFirst()
{
    if (!mbNodeOrderValid)
    {
        mNodesChildrenFirst.clear();
        const std::function<void(Node&)> add = [&](Node& node)
        {
            for (wkz::UniquePtr<Node>& child : node.children)
                if (child)
                    add(*child);
            mNodesChildrenFirst.push_back(&node);
        };
        add(*mpRoot);
        mbNodeOrderValid = true;
    }
    return mNodesChildrenFirst;
}

const Octree::Node* Octree::getNodeOf(const CollisionCmp* collider) const
{
    const auto found = mRegistry.find(collider);
    return found == mRegistry.end() ? nullptr : found->first->mpOctreeNode;
}

void Octree::Refresh()
{
    mMoveStamp = NextMoveStamp();

    // Every moving collider is rebuilt exactly once per refresh, and its rebuild depends only on its
    // entity's transform; so the rebuilds, the proxies and the searches for the new nodes run first, in
    // address order, and the walk below only moves colliders between lists. A collider whose path is
    // unchanged stays in its node, which is then neither searched for nor visited.
    if (!mbMovingSorted)
    {
        std::sort(mMoving.begin(), mMoving.end(), std::less<CollisionCmp*>());
        for (std::size_t i = 0; i < mMoving.size(); ++i)
            mRegistry[mMoving[i]].moving = static_cast<std::uint32_t>(i);
        mbMovingSorted = true;
    }
    // Each collider's memory is asked for a few colliders ahead, then its entity's and its proxy's.
    constexpr std::size_t colliderAhead = 6, ownerAhead = 3;
    const std::size_t count = mMoving.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        if (i + colliderAhead < count)
        {
            const char* bytes = reinterpret_cast<const char*>(mMoving[i + colliderAhead]);
            for (std::size_t offset = 0; offset < 256; offset += 64)
                __builtin_prefetch(bytes + offset);
        }
        if (i + ownerAhead < count)
        {
            const CollisionCmp& ahead = *mMoving[i + ownerAhead];
            if (const Entity* owner = ahead.getOwnerAddress())
                owner->PrefetchTransforms();
            if (ahead.mpOctreeNode != nullptr)
                __builtin_prefetch(&ahead.mpOctreeNode->ProxiesFor(ahead.getCollType()));
        }
        if (i + 1 < count)
        {
            const CollisionCmp& next = *mMoving[i + 1];
            if (next.mpOctreeNode != nullptr)
                __builtin_prefetch(next.mpOctreeNode->ProxiesFor(next.getCollType()).data() +
                                   next.mOctreeSlot);
        }
        CollisionCmp& collider = *mMoving[i];
        collider.InternalUpdateBoundingVolume();
        Node& node = *collider.mpOctreeNode;
        const glm::vec3& centre = collider.getCenter();
        const glm::vec3 extents = collider.getExtends();
        if (PathOf(centre, extents) == collider.mOctreePath)
            collider.mpOctreeTarget = &node;
        else
        {
            collider.mpOctreeTarget = &FindNode(*mpRoot, centre, extents);
            if (node.leaving[0] == 0 && node.leaving[1] == 0)
                mLosingNodes.push_back(&node);
            ++node.leaving[collider.isDynamic() ? 0 : 1];
        }
        node.ProxiesFor(collider.getCollType())[collider.mOctreeSlot] = ReadProxy(collider);
    }

    // The nodes that lose a collider, in the order of a walk from the root that visits a node before its
    // children and the children in index order: the lists change exactly as in such a walk of every node.
    std::sort(mLosingNodes.begin(), mLosingNodes.end(),
              [](const Node* a, const Node* b) { return WalkOrder(a->path) < WalkOrder(b->path); });
    for (Node* node : mLosingNodes)
    {
        if (node->leaving[0] != 0)
            RefreshList(*node, 0);
        if (node->leaving[1] != 0)
            RefreshList(*node, 1);
    }
    mLosingNodes.clear();
}

void Octree::RefreshList(Node& node, int kind)
{
    CmpList& list = kind == 0 ? node.dynamics : node.movableStatics;
    ProxyList& proxies = kind == 0 ? node.dynamicProxies : node.movableStaticProxies;
    std::uint32_t& left = node.leaving[kind];
    std::size_t end = list.size();
    std::size_t i = 0;
    // Past the last collider that leaves, the walk would change nothing.
    while (i < end && left != 0)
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
        CmpList& targetList = kind == 0 ? target.dynamics : target.movableStatics;
        ProxyList& targetProxies = kind == 0 ? target.dynamicProxies : target.movableStaticProxies;
        collider.mOctreeSlot = static_cast<std::uint32_t>(targetList.size());
        collider.mpOctreeNode = &target;
        collider.mOctreePath = target.path;
        collider.mOctreeMoveStamp = mMoveStamp;
        targetList.push_back(list[i]);
        targetProxies.push_back(proxies[i]);
        --left;
        // The last element not yet taken out fills the hole and is examined next.
        --end;
        if (i != end)
        {
            list[i] = std::move(list[end]);
            proxies[i] = proxies[end];
            list[i]->mOctreeSlot = static_cast<std::uint32_t>(i);
        }
    }
    list.resize(end);
    proxies.resize(end);
}

} // namespace Collisions
