/*
 * Runs the collision and ray queries of the algorithm over its octree. BeginUpdate re-places the
 * moved colliders. CheckCollisions then has a tracker compute every node's collider boxes
 * bottom-up (ComputeBounds) and walk the tree top-down. At each node, CheckNode tests the node's
 * own colliders and the ancestors' candidates, and WalkNode narrows those candidates to each child
 * subtree's box on one shared buffer, cut back after each child. Pairs and contacts build up in
 * lists the algorithm owns and are merged when the tracker dies. Ray casts visit every node
 * depth-first, pruning by the distance to the node cube only when the cast has a finite range.
 */
#include "physics/OctreeCollCheckingAlg.h"

#include <algorithm>
#include <cfloat>
#include <limits>

#include "physics/CollisionCmp.h"
#include "physics/IBoundingVolume.h"
#include "world/Entity.h"

namespace Collisions
{

namespace
{

// The values index LevelRanges::begin and end and the kind loops of the walk; their order
// (dynamics first) is not the order of the Node fields.
enum ListKind : int
{
    DYNAMICS = 0,
    STATICS = 1,
    MOVABLE_STATICS = 2
};

// Any kind other than DYNAMICS or STATICS gives the movable statics.
const Octree::CmpList& ListOf(const Octree::Node& node, int kind)
{
    return kind == DYNAMICS ? node.dynamics : (kind == STATICS ? node.statics : node.movableStatics);
}

const Octree::ProxyList& ProxiesOf(const Octree::Node& node, int kind)
{
    return kind == DYNAMICS ? node.dynamicProxies
                            : (kind == STATICS ? node.staticProxies : node.movableStaticProxies);
}

// Asks for the memory of a node the walk reads.
void PrefetchNode(const Octree::Node& node)
{
    // One prefetch hint per 64-byte step from the node's start, covering the whole node.
    const char* bytes = reinterpret_cast<const char*>(&node);
    for (std::size_t offset = 0; offset < sizeof(Octree::Node); offset += 64)
        __builtin_prefetch(bytes + offset);
}

bool HasBounds(const glm::vec3& min, const glm::vec3& max)
{
    // Only x is compared: an empty box has every min above every max (infinity against minus
    // infinity, or the node's 1 against -1), and one sphere makes all three axes ordered.
    return min.x <= max.x;
}

// Whether a sphere can reach into a box. Slightly generous, so that rounding never drops a pair that the
// exact pre-test of the pair would keep.
inline __attribute__((always_inline)) bool SphereReachesBox(const glm::vec3& centre, float radius,
                                                            const glm::vec3& min, const glm::vec3& max)
{
    // Example: centre (5, 0, 0), radius 4, box [0, 1] on each axis: closest is (1, 0, 0) and d·d =
    // 16. The reach is 4.0014, whose square ≈ 16.011, so it passes. With radius 2 the reach² ≈
    // 4.005 < 16, so it fails.
    const glm::vec3 closest = glm::clamp(centre, min, max);
    const glm::vec3 d = centre - closest;
    // A relative margin of 1e-4 plus an absolute one of 1e-3, so a sphere just touching the box
    // passes.
    const float reach = radius * 1.0001f + 1e-3f;
    return glm::dot(d, d) <= reach * reach;
}

} // namespace

OctreeCollCheckingAlg::OctreeCollCheckingAlg() = default;

OctreeCollCheckingAlg::~OctreeCollCheckingAlg() = default;

void OctreeCollCheckingAlg::AddCmp(const std::shared_ptr<CollisionCmp>& collider)
{
    mOctree.AddCmp(collider);
}

void OctreeCollCheckingAlg::RemoveCmp(const std::shared_ptr<CollisionCmp>& collider)
{
    mOctree.RemoveCmp(collider);
}

void OctreeCollCheckingAlg::BeginUpdate()
{
    CollCheckingAlg::BeginUpdate();
    // Must run before CheckCollisions: the refresh is what brings the moving colliders' proxies up
    // to date for the walk.
    mOctree.Refresh();
}

void OctreeCollCheckingAlg::CheckCollisions()
{
    ICollCheckingData data;
    FillCheckingData(data);
    // The tracker's destructor merges the results when this scope ends, also when Run returns
    // early on an empty tree (then with zero counts).
    CollisionCheckTracker tracker(data, *this);
    tracker.Run();
}

void OctreeCollCheckingAlg::CastRay(const Ray& ray, float maxDistance, EntityVector& entities,
                                    RayHitDataVector& hitList)
{
    mInstantHits.clear();
    CastThroughNode(mOctree.getRoot(), ray, maxDistance, mInstantHits);
    // Entities and hit data are pushed in the same sorted order, so index i of both outputs
    // describes one hit.
    SortHits(mInstantHits);
    for (RayHit& hit : mInstantHits)
    {
        entities.push_back(std::move(hit.entity));
        hitList.push_back(hit.hit);
    }
    // Clearing drops the entity references while keeping the capacity for the next cast.
    mInstantHits.clear();
}

void OctreeCollCheckingAlg::ProcessRayQueue()
{
    RayQueue& rays = TakeRayQueue();
    for (const QueuedRay& queued : rays)
    {
        mQueuedHits.clear();
        // FLT_MAX also turns off the node-cube pruning in CastThroughNode, so every node is
        // visited for a queued ray.
        CastThroughNode(mOctree.getRoot(), queued.ray, FLT_MAX, mQueuedHits);
        AnswerQueuedRay(queued, mQueuedHits);
    }
    mQueuedHits.clear();
    // The queue is emptied only after every ray has been answered.
    rays.clear();
}

void OctreeCollCheckingAlg::CastThroughNode(const Octree::Node& node, const Ray& ray, float maxDistance,
                                            RayHitList& hits) const
{
    // Example: cube centre (0, 0, 0), half size 10, origin (30, 0, 0), range 15: the closest point
    // is (10, 0, 0) and 400 > 225. The cube is skipped together with its children, whose cubes lie
    // inside it.
    if (maxDistance != FLT_MAX)
    {
        const glm::vec3 half(node.halfSize);
        const glm::vec3 closest = glm::clamp(ray.getOrigin(), node.centre - half, node.centre + half);
        const glm::vec3 d = ray.getOrigin() - closest;
        if (glm::dot(d, d) > maxDistance * maxDistance)
            return;
    }
    for (const Octree::CmpList* list : {&node.statics, &node.dynamics, &node.movableStatics})
    {
        for (const Octree::CmpPtr& collider : *list)
        {
            RayHitData hit;
            if (!CastRayAgainst(ray, maxDistance, *collider, hit))
                continue;
            std::shared_ptr<Entity> owner = collider->getOwner();
            // A hit on a collider with no owner is dropped.
            if (owner)
                hits.push_back(RayHit{std::move(owner), hit});
        }
    }
    for (const wkz::UniquePtr<Octree::Node>& child : node.children)
    {
        if (child)
            CastThroughNode(*child, ray, maxDistance, hits);
    }
}

bool OctreeCollCheckingAlg::ComputeBounds()
{
    // Children before parents, as one list: no recursion, and the nodes' memory can be asked for ahead.
    constexpr float inf = std::numeric_limits<float>::infinity();
    // How many entries ahead of the current node a prefetch is issued.
    constexpr std::size_t ahead = 4;
    // Children-first order means each child's subtree box is final before its parent reads it.
    const std::vector<Octree::Node*>& nodes = mOctree.getNodesChildrenFirst();
    const std::size_t count = nodes.size();
    for (std::size_t n = 0; n < count; ++n)
    {
        if (n + ahead < count)
            PrefetchNode(*nodes[n + ahead]);
        Octree::Node& node = *nodes[n];
        // Starting at +inf and -inf, the first sphere sets both corners. Example: spheres at (0,
        // 0, 0) radius 1 and (5, 0, 0) radius 2 give min (-1, -2, -2) and max (7, 2, 2).
        glm::vec3 min(inf), max(-inf);
        const auto include = [&](const Octree::ProxyList& proxies)
        {
            for (const Octree::Proxy& proxy : proxies)
            {
                min = glm::min(min, proxy.centre - glm::vec3(proxy.radius));
                max = glm::max(max, proxy.centre + glm::vec3(proxy.radius));
            }
        };
        // The refresh brought the moving colliders' proxies up to date; a static collider's flags and
        // group may have changed since it was placed.
        for (std::size_t i = 0; i < node.statics.size(); ++i)
        {
            if (i + 1 < node.statics.size())
                __builtin_prefetch(node.statics[i + 1].get());
            // Overwrites in place: staticProxies is kept by the tree at the same length as
            // statics.
            node.staticProxies[i] = Octree::ReadProxy(*node.statics[i]);
        }
        include(node.dynamicProxies);
        include(node.staticProxies);
        include(node.movableStaticProxies);
        node.ownMin = min;
        node.ownMax = max;
        for (const wkz::UniquePtr<Octree::Node>& child : node.children)
        {
            if (child && HasBounds(child->subtreeMin, child->subtreeMax))
            {
                min = glm::min(min, child->subtreeMin);
                max = glm::max(max, child->subtreeMax);
            }
        }
        node.subtreeMin = min;
        node.subtreeMax = max;
    }
    const Octree::Node& root = mOctree.getRoot();
    // False means no node lists any collider, and Run then tests nothing.
    return HasBounds(root.subtreeMin, root.subtreeMax);
}

// ---------------------------------------------------------------------------------------------------------
// CollisionCheckTracker

OctreeCollCheckingAlg::CollisionCheckTracker::CollisionCheckTracker(const ICollCheckingData& data,
                                                                    OctreeCollCheckingAlg& algorithm)
    : mpData(&data), mpAlgorithm(&algorithm), mContacts(algorithm.mRunContacts), mPairs(algorithm.mRunPairs),
      mCandidates(algorithm.mCandidates)
{
    // The working lists are references to the algorithm's lists. Clearing them keeps their
    // capacity, and leftovers from an earlier run cannot leak into this one.
    mContacts.clear();
    mPairs.clear();
    mCandidates.clear();
    for (int b = 0; b < GROUP_SLOTS; ++b)
        for (int a = 0; a < GROUP_SLOTS; ++a)
            mBehaviors[b * GROUP_SLOTS + a] = data.table->getBehavior(b, a);
}

OctreeCollCheckingAlg::CollisionCheckTracker::~CollisionCheckTracker()
{
    // Merge gets raw pointers into lists that are cleared right after, so it must take what it
    // keeps during the call.
    Commit();
    mContacts.clear();
    mPairs.clear();
    mCandidates.clear();
}

void OctreeCollCheckingAlg::CollisionCheckTracker::Commit()
{
    mpAlgorithm->Merge(mContacts.data(), static_cast<unsigned>(mContacts.size()), mPairs.data(),
                       static_cast<unsigned>(mPairs.size()));
}

bool OctreeCollCheckingAlg::CollisionCheckTracker::AddPair(const std::shared_ptr<Entity>& a,
                                                           const std::shared_ptr<Entity>& b,
                                                           const glm::vec3& normal, float penetration)
{
    mPairs.push_back(CollisionPair{a, b, normal, penetration});
    // Always true: every pair is kept.
    return true;
}

void OctreeCollCheckingAlg::CollisionCheckTracker::AddContact(const ContactData& contact)
{
    mContacts.push_back(contact);
}

inline void OctreeCollCheckingAlg::CollisionCheckTracker::TestAgainst(const Octree::CmpPtr& a,
                                                                      const Octree::Proxy& proxyA,
                                                                      const Octree::CmpList& list,
                                                                      const Octree::ProxyList& proxies,
                                                                      std::size_t first)
{
    // An inactive B is skipped in the loop below, so a pair needs both colliders active.
    if (!proxyA.active)
        return;
    const std::size_t count = proxies.size();
    // `first` is i + 1 for dynamics against their own list, so each pair within it is tested once
    // and no collider meets itself.
    for (std::size_t j = first; j < count; ++j)
    {
        const Octree::Proxy& proxyB = proxies[j];
        // The sphere pre-test first: it rejects most candidates, and the order of the filters does not
        // change which pairs pass.
        const float reach = proxyA.radius + proxyB.radius;
        const glm::vec3 d = proxyB.centre - proxyA.centre;
        // The comparison is strict: radii 1 and 2 with centres exactly 3 apart give 9 > 9, which
        // is false, so spheres that only touch are not tested.
        if (reach * reach > glm::dot(d, d) && proxyB.active)
            TestPair(a, proxyA, list[j], proxyB);
    }
}

void OctreeCollCheckingAlg::CollisionCheckTracker::TestPair(const Octree::CmpPtr& a,
                                                            const Octree::Proxy& proxyA,
                                                            const Octree::CmpPtr& b,
                                                            const Octree::Proxy& proxyB)
{
    const CollBehavior behavior = mBehaviors[proxyB.group * GROUP_SLOTS + proxyA.group];
    // An SD behaviour ends the pair with nothing recorded.
    if (behavior == SD)
        return;
    const IBoundingVolume& volumeA = a->getBoundingVolume();
    const IBoundingVolume& volumeB = b->getBoundingVolume();
    ContactData record;
    // The checker is picked by A's volume type as the row and B's as the column; it fills the
    // normal and penetration of the record.
    if (!mpData->checkers[volumeA.getType() * VOLUME_TYPE_COUNT + volumeB.getType()]->Check(volumeA, volumeB,
                                                                                            record))
        return;
    // The pair is recorded even when no contact follows. A contact needs a behaviour other than SR
    // and neither collider a ghost.
    AddPair(a->getOwner(), b->getOwner(), record.normal, record.penetration);
    if (behavior != SR && !proxyA.ghost && !proxyB.ghost)
    {
        record.A = a;
        record.B = b;
        AddContact(record);
    }
}

void OctreeCollCheckingAlg::CollisionCheckTracker::Run()
{
    Octree::Node& root = mpAlgorithm->mOctree.getRoot();
    if (!mpAlgorithm->ComputeBounds())
        return;
    LevelStack levels{};
    // The root has no ancestors, so only its own lists are tested there before the walk descends.
    CheckNode(root, levels, 0);
    WalkNode(root, levels, 0);
}

void OctreeCollCheckingAlg::CollisionCheckTracker::CheckNode(const Octree::Node& node,
                                                             const LevelStack& levels, unsigned levelCount)
{
    // An empty own box means the node lists no collider, so nothing here can be a B.
    if (!HasBounds(node.ownMin, node.ownMax))
        return;
    // The candidates were filtered against the subtree's box; when the node's own colliders fill that
    // box (no child adds to it) the same test against the own box would pass again.
    const bool ownIsSubtree = node.ownMin == node.subtreeMin && node.ownMax == node.subtreeMax;
    const auto reaches = [&](const Candidate& candidate)
    {
        return ownIsSubtree ||
               SphereReachesBox(candidate.proxy.centre, candidate.proxy.radius, node.ownMin, node.ownMax);
    };

    // The ancestors' candidates of one kind that can reach this node's colliders, in order, against a list.
    const auto testAncestors = [&](int kind, const Octree::CmpList& list, const Octree::ProxyList& proxies)
    {
        for (unsigned level = 0; level < levelCount; ++level)
        {
            for (std::uint32_t i = levels[level].begin[kind]; i < levels[level].end[kind]; ++i)
            {
                const Candidate& candidate = mCandidates[i];
                if (reaches(candidate))
                    TestAgainst(*candidate.collider, candidate.proxy, list, proxies);
            }
        }
    };

    // In the node, each dynamic is tested as A against all statics, all movable statics and the
    // later dynamics; statics and movable statics are never tested against each other.
    if (!node.dynamics.empty())
    {
        for (std::size_t i = 0; i < node.dynamics.size(); ++i)
        {
            const Octree::CmpPtr& dynamic = node.dynamics[i];
            const Octree::Proxy& proxy = node.dynamicProxies[i];
            if (!node.statics.empty())
                TestAgainst(dynamic, proxy, node.statics, node.staticProxies);
            if (!node.movableStatics.empty())
                TestAgainst(dynamic, proxy, node.movableStatics, node.movableStaticProxies);
            TestAgainst(dynamic, proxy, node.dynamics, node.dynamicProxies, i + 1);
        }
        // Per ancestor: its dynamics, then its statics, then its movable statics against the dynamics here.
        for (unsigned level = 0; level < levelCount; ++level)
        {
            for (int kind : {DYNAMICS, STATICS, MOVABLE_STATICS})
            {
                for (std::uint32_t i = levels[level].begin[kind]; i < levels[level].end[kind]; ++i)
                {
                    const Candidate& candidate = mCandidates[i];
                    if (reaches(candidate))
                        TestAgainst(*candidate.collider, candidate.proxy, node.dynamics, node.dynamicProxies);
                }
            }
        }
    }
    // Only the ancestors' dynamics meet the statics and movable statics here, so no static-static
    // pair arises across levels.
    if (!node.statics.empty())
        testAncestors(DYNAMICS, node.statics, node.staticProxies);
    if (!node.movableStatics.empty())
        testAncestors(DYNAMICS, node.movableStatics, node.movableStaticProxies);
}

void OctreeCollCheckingAlg::CollisionCheckTracker::Filter(std::uint32_t first, std::uint32_t last,
                                                          const glm::vec3& boxMin, const glm::vec3& boxMax)
{
    for (std::uint32_t i = first; i < last; ++i)
    {
        // Copied by value: push_back may reallocate mCandidates and would leave a reference into
        // it dangling.
        const Candidate candidate = mCandidates[i];
        if (SphereReachesBox(candidate.proxy.centre, candidate.proxy.radius, boxMin, boxMax))
            mCandidates.push_back(candidate);
    }
}

void OctreeCollCheckingAlg::CollisionCheckTracker::FilterList(const Octree::CmpList& list,
                                                              const Octree::ProxyList& proxies,
                                                              const glm::vec3& boxMin,
                                                              const glm::vec3& boxMax)
{
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        const Octree::Proxy& proxy = proxies[i];
        // An inactive collider tests nothing as A.
        if (proxy.active && SphereReachesBox(proxy.centre, proxy.radius, boxMin, boxMax))
            mCandidates.push_back(Candidate{&list[i], proxy});
    }
}

void OctreeCollCheckingAlg::CollisionCheckTracker::WalkNode(const Octree::Node& node,
                                                            const LevelStack& levels, unsigned levelCount)
{
    // A node that lists no collider adds no level for its children.
    const bool isAncestor = !node.isEmpty();
    for (const wkz::UniquePtr<Octree::Node>& child : node.children)
        if (child)
            PrefetchNode(*child);
    for (const wkz::UniquePtr<Octree::Node>& child : node.children)
    {
        // A child whose subtree lists no collider is skipped with all its descendants.
        if (!child || !HasBounds(child->subtreeMin, child->subtreeMax))
            continue;
        // Everything appended for this child is cut off at the resize below, so the buffer only
        // ever holds the candidates of the current root-to-node path.
        const std::size_t mark = mCandidates.size();
        LevelStack childLevels{};
        unsigned childCount = 0;
        // A level enters the child's stack only when one of its kinds kept a candidate; each node
        // adds at most one, so a node at depth k gets at most k levels.
        auto keepLevel = [&](const LevelRanges& ranges)
        {
            for (int kind = 0; kind < 3; ++kind)
            {
                if (ranges.end[kind] != ranges.begin[kind])
                {
                    childLevels[childCount++] = ranges;
                    return;
                }
            }
        };

        for (unsigned level = 0; level < levelCount; ++level)
        {
            LevelRanges ranges{};
            for (int kind = 0; kind < 3; ++kind)
            {
                // Each kind's survivors are appended as one contiguous range, in the old order, so
                // the test order of the unfiltered walk is kept.
                ranges.begin[kind] = static_cast<std::uint32_t>(mCandidates.size());
                Filter(levels[level].begin[kind], levels[level].end[kind], child->subtreeMin,
                       child->subtreeMax);
                ranges.end[kind] = static_cast<std::uint32_t>(mCandidates.size());
            }
            keepLevel(ranges);
        }
        if (isAncestor)
        {
            LevelRanges ranges{};
            for (int kind = 0; kind < 3; ++kind)
            {
                ranges.begin[kind] = static_cast<std::uint32_t>(mCandidates.size());
                // This node's own colliders become the newest level, filtered against the child's
                // box like the older ones.
                FilterList(ListOf(node, kind), ProxiesOf(node, kind), child->subtreeMin, child->subtreeMax);
                ranges.end[kind] = static_cast<std::uint32_t>(mCandidates.size());
            }
            keepLevel(ranges);
        }

        // The child is checked before its own children are walked, so pairs are found
        // parent-first.
        CheckNode(*child, childLevels, childCount);
        WalkNode(*child, childLevels, childCount);
        mCandidates.resize(mark);
    }
}

} // namespace Collisions
