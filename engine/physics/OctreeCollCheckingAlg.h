#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "physics/CollCheckingAlg.h"
#include "physics/Octree.h"

namespace Collisions
{

// OctreeCollCheckingAlg: the collision-checking algorithm over an Octree. Two colliders are tested only
// when one lies in the node of the other or in one of its ancestors; every tested pair holds a DYNAMIC
// collider (statics and movable statics never meet each other). Pairs within a node are tested in list
// order (the earlier collider as A); a pair across levels once, with the ancestor's collider as A.
//
// Ancestor colliders whose surrounding sphere cannot reach a subtree are left out of that subtree's tests,
// which changes neither the pairs found nor their order. Working lists keep their capacity between
// updates, so a steady scene allocates nothing per frame. Main thread only.
class OctreeCollCheckingAlg : public CollCheckingAlg
{
public:
    OctreeCollCheckingAlg();
    ~OctreeCollCheckingAlg() override;

    void AddCmp(const std::shared_ptr<CollisionCmp>& collider) override;
    void RemoveCmp(const std::shared_ptr<CollisionCmp>& collider) override;
    // Swaps the pair lists, then re-places the moved colliders.
    void BeginUpdate() override;
    void CastRay(const Ray& ray, float maxDistance, EntityVector& entities,
                 RayHitDataVector& hitList) override;
    void CheckCollisions() override;
    void ProcessRayQueue() override;

    Octree& getOctree() { return mOctree; }
    const Octree& getOctree() const { return mOctree; }

    // One candidate collider of an ancestor node, with what the walk needs of it read once.
    struct Candidate
    {
        const Octree::CmpPtr* collider;
        Octree::Proxy proxy;
    };
    // The candidates of one ancestor level, as ranges of the candidate buffer.
    struct LevelRanges
    {
        std::uint32_t begin[3];
        std::uint32_t end[3];
    };
    // The most ancestors a node can have: the root and the levels above the deepest one.
    static constexpr unsigned MAX_ANCESTORS = Octree::DEPTH + 1;
    using LevelStack = std::array<LevelRanges, MAX_ANCESTORS>;

    // Collects the results of one CheckCollisions run in working lists owned by the algorithm and hands
    // them over (Merge) when destroyed. Runs the pair test of one collider against a list of colliders.
    class CollisionCheckTracker : public ICollCheckTracker
    {
    public:
        CollisionCheckTracker(const ICollCheckingData& data, OctreeCollCheckingAlg& algorithm);
        CollisionCheckTracker(const CollisionCheckTracker&) = delete;
        CollisionCheckTracker& operator=(const CollisionCheckTracker&) = delete;
        ~CollisionCheckTracker();

        void Commit() override;
        bool AddPair(const std::shared_ptr<Entity>& a, const std::shared_ptr<Entity>& b,
                     const glm::vec3& normal, float penetration) override;
        void AddContact(const ContactData& contact) override;

        // A against each B of the list, from position `first` on; the proxies are those of A and of the list.
        void TestAgainst(const Octree::CmpPtr& a, const Octree::Proxy& proxyA, const Octree::CmpList& list,
                         const Octree::ProxyList& proxies, std::size_t first = 0);
        // The table and the shape test of one pair whose surrounding spheres overlap.
        __attribute__((noinline)) void TestPair(const Octree::CmpPtr& a, const Octree::Proxy& proxyA,
                                                const Octree::CmpPtr& b, const Octree::Proxy& proxyB);

        // The walk, from the root.
        void Run();

    private:
        void CheckNode(const Octree::Node& node, const LevelStack& levels, unsigned levelCount);
        void WalkNode(const Octree::Node& node, const LevelStack& levels, unsigned levelCount);
        // Appends the candidates of `list` that may reach the box to the candidate buffer.
        void Filter(std::uint32_t first, std::uint32_t last, const glm::vec3& boxMin,
                    const glm::vec3& boxMax);
        void FilterList(const Octree::CmpList& list, const Octree::ProxyList& proxies,
                        const glm::vec3& boxMin, const glm::vec3& boxMax);

        // The behaviour of each pair of proxy groups (23 stands for any index outside the groups).
        static constexpr int GROUP_SLOTS = CollisionTable::GROUP_COUNT + 1;
        CollBehavior mBehaviors[GROUP_SLOTS * GROUP_SLOTS];

        const ICollCheckingData* mpData;
        OctreeCollCheckingAlg* mpAlgorithm;
        std::vector<ContactData>& mContacts;
        std::vector<CollisionPair>& mPairs;
        std::vector<Candidate>& mCandidates;
    };

private:
    friend class CollisionCheckTracker;

    // The bounds of every node's colliders (Node::ownMin... subtreeMax); false for an empty subtree.
    bool ComputeBounds();
    void CastThroughNode(const Octree::Node& node, const Ray& ray, float maxDistance, RayHitList& hits) const;

    Octree mOctree;
    // Working lists of the checking run and the casts, kept between updates.
    std::vector<ContactData> mRunContacts;
    std::vector<CollisionPair> mRunPairs;
    std::vector<Candidate> mCandidates;
    RayHitList mQueuedHits;
    RayHitList mInstantHits;
};

} // namespace Collisions
