#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "core/Memory.h"
#include "physics/CollisionCmp.h"

namespace Collisions
{

using OctreeCmpList =
    std::vector<std::shared_ptr<CollisionCmp>, Memory::SizeAllocator<std::shared_ptr<CollisionCmp>>>;

// What the pair test reads of a collider, gathered once per update.
struct OctreeProxy
{
    glm::vec3 centre;
    float radius;
    int group; // 0 to 22, or 23 for an index outside the groups
    bool active;
    bool ghost;
};
using OctreeProxyList = std::vector<OctreeProxy, Memory::SizeAllocator<OctreeProxy>>;

// One cube of the octree (Octree::Node).
struct OctreeNode
{
    OctreeNode(const glm::vec3& centre, float halfSize, std::uint32_t path)
        : centre(centre), halfSize(halfSize), path(path)
    {
    }

    // The list for colliders of a type (statics for any type that is not DYNAMIC or MOVABLE_STATIC).
    OctreeCmpList& ListFor(CollType type)
    {
        return type == DYNAMIC ? dynamics : (type == MOVABLE_STATIC ? movableStatics : statics);
    }
    OctreeProxyList& ProxiesFor(CollType type)
    {
        return type == DYNAMIC ? dynamicProxies
                               : (type == MOVABLE_STATIC ? movableStaticProxies : staticProxies);
    }
    bool isEmpty() const { return statics.empty() && dynamics.empty() && movableStatics.empty(); }

    // What the searches read first: the cube and the children (kept together for the cache).
    glm::vec3 centre;
    float halfSize;
    // The way down from the root (Octree::PathOf).
    std::uint32_t path;
    // Child i lies on the positive side of the centre along x when bit 0 is set, y bit 1, z bit 2.
    wkz::UniquePtr<OctreeNode> children[8];
    OctreeCmpList statics;
    OctreeCmpList dynamics;
    OctreeCmpList movableStatics;

    // What the pair test reads of each collider, parallel to the three lists: kept by the tree, brought
    // up to date for the moving colliders by each refresh and for the static ones by the checking walk.
    OctreeProxyList dynamicProxies;
    OctreeProxyList staticProxies;
    OctreeProxyList movableStaticProxies;
    // Filled by the checking walk each update: the box around the surrounding spheres of this node's
    // colliders, and of the colliders of its whole subtree (min > max when there are none).
    glm::vec3 ownMin{1.0f}, ownMax{-1.0f};
    glm::vec3 subtreeMin{1.0f}, subtreeMax{-1.0f};
    // During a refresh: how many dynamic and movable-static colliders of the lists leave this node.
    std::uint32_t leaving[2] = {0u, 0u};
};

// Octree: the registered colliders sorted into a fixed cube tree (root centre (0, -10, 0), half size 200,
// five levels below the root). A collider sits in the deepest node whose splitting planes it does not
// cross; colliders outside the root cube are accepted too (they stay in the root or descend by the side
// of the centre they lie on). Each node keeps one list per collider type.
//
// Owned by OctreeCollCheckingAlg. Nodes are made on first need, from a pool of 64 nodes a page, and live
// as long as the tree. Holds the colliders strongly from AddCmp to RemoveCmp. Refresh re-places the
// dynamic and movable-static colliders after they moved; static ones move only when re-registered.
// Each collider knows its node, its place in the node's list and the node's path, so that a refresh
// reads no node for a collider that stays where it is and visits only the lists that lose one.
// Main thread only.
class Octree
{
public:
    using CmpPtr = std::shared_ptr<CollisionCmp>;
    using CmpList = OctreeCmpList;

    static constexpr int DEPTH = 5;
    static constexpr float ROOT_HALF_SIZE = 200.0f;
    static const glm::vec3 ROOT_CENTRE;

    using Proxy = OctreeProxy;
    using ProxyList = OctreeProxyList;
    using Node = OctreeNode;

    Octree();
    Octree(const Octree&) = delete;
    Octree& operator=(const Octree&) = delete;
    ~Octree();

    // Places the collider by its centre and extents. A collider already in the tree is moved.
    void AddCmp(const CmpPtr& collider);
    // Takes the collider out of the list of its current type; a collider that is not in the tree is
    // logged and nothing changes.
    void RemoveCmp(const CmpPtr& collider);
    // Rebuilds the volume of every dynamic and movable-static collider and moves those that left their
    // node; each is rebuilt and moved at most once per refresh.
    void Refresh();

    // The node a volume of centre c and extents e belongs in, searching down from `start`.
    Node& FindNode(Node& start, const glm::vec3& c, const glm::vec3& e);
    // The way from the root to the node FindNode(root, c, e) answers, worked out without reading any
    // node: the number of descents in the low three bits, then three bits of child index per descent.
    static std::uint32_t PathOf(const glm::vec3& c, const glm::vec3& e);
    // What the pair test reads of a collider now.
    static Proxy ReadProxy(const CollisionCmp& collider);

    // Every node, each after its children (the root last); kept until a node is made.
    const std::vector<Node*>& getNodesChildrenFirst();

    Node& getRoot() { return *mpRoot; }
    const Node& getRoot() const { return *mpRoot; }
    // The node listing the collider, or null when it is not registered.
    const Node* getNodeOf(const CollisionCmp* collider) const;
    std::size_t getCmpCount() const { return mRegistry.size(); }

private:
    struct Entry
    {
        std::uint32_t moving; // position in mMoving, or NOT_MOVING
    };
    static constexpr std::uint32_t NOT_MOVING = 0xFFFFFFFFu;

    // Appends the collider to the node's list of its type and records where it is.
    static void Insert(Node& node, const CmpPtr& collider, const Proxy& proxy);
    void RefreshList(Node& node, int kind);

    wkz::UniquePtr<Node> mpRoot;
    std::unordered_map<const CollisionCmp*, Entry> mRegistry;
    // The dynamic and movable-static colliders, in address order when mbMovingSorted: the refresh
    // rebuilds their volumes in that order (streaming through memory) before the walk re-places them.
    std::vector<CollisionCmp*> mMoving;
    bool mbMovingSorted = true;
    std::uint32_t mMoveStamp = 0;
    // During a refresh: the nodes some collider leaves.
    std::vector<Node*> mLosingNodes;
    std::vector<Node*> mNodesChildrenFirst;
    bool mbNodeOrderValid = false;
};

} // namespace Collisions

// Octree nodes come from their own pool, 64 a page.
template <>
struct Memory::PoolTraits<Collisions::Octree::Node> : Memory::DefaultPoolTraits<Collisions::Octree::Node>
{
    static const char* Name() { return "struct Collisions::Octree::Node"; }
    static constexpr unsigned FixedObjectsPerPage = 64;
};
