#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include <glm/glm.hpp>

#include "core/Memory.h"
#include "core/TaskDispatcher.h"
#include "physics/CollisionTable.h"
#include "physics/ContactData.h"
#include "physics/IBoundingVolume.h"
#include "physics/ICollisionCheker.h"
#include "physics/IRayChecker.h"
#include "physics/Ray.h"
#include "physics/RayCastResult.h"
#include "physics/RayHitData.h"

class CollisionCmp;
class Entity;

namespace Collisions
{

// One contact as the events report it: the owners of the two colliders, the normal (from B towards A)
// and the penetration.
struct CollisionPair
{
    std::weak_ptr<Entity> A;
    std::weak_ptr<Entity> B;
    glm::vec3 normal{0.0f};
    float penetration = 0.0f;
};

// One ray waiting for the next collision update.
struct QueuedRay
{
    std::weak_ptr<Entity> caster;
    Ray ray;
    bool nearestOnly = false;
};

// The read-only data of one checking run: the collision table and the nine shape-pair tests, the test
// for volume kinds (a, b) at index a * 3 + b.
struct ICollCheckingData : public Thread::Task::IContext
{
    const CollisionTable* table = nullptr;
    ICollisionCheker* checkers[VOLUME_TYPE_COUNT * VOLUME_TYPE_COUNT] = {};
};

// CollCheckingAlg: the collision-checking algorithm. Once per frame (Update) it finds the overlapping
// colliders, pushes overlapping bodies apart, asks their rigid bodies for a velocity response, tells both
// entities of every contact that it started, persisted or ended, and answers the rays queued since the
// last update.
//
// Owns the collision table, the shape-pair and ray tests, the contact list (empty between updates), the
// pair lists of the last two updates and the ray queue. Which colliders are candidates for a test, and
// the walk of ray casts, belong to the implementation (OctreeCollCheckingAlg). Owned by the
// CollisionSystem, which registers colliders with it.
//
// Every pair holds at least one DYNAMIC collider. Contacts whose groups have behaviour "SR", or with a
// ghost collider, send events only; "SD" pairs are never tested. Contacts involving an oriented box carry
// a zero normal and penetration, so they are reported but never pushed apart.
//
// Main thread. Contact and ray events are delivered to the entities' own handlers while this runs; a
// handler may queue rays (answered next update), cast instant rays, register or unregister colliders and
// end a collider's pairs. The merge mutex guards the contact and current pair lists while a checking run
// hands over its results.
class CollCheckingAlg
{
public:
    using ContactList = std::vector<ContactData, Memory::SizeAllocator<ContactData>>;
    using PairList = std::vector<CollisionPair, Memory::SizeAllocator<CollisionPair>>;
    using RayQueue = std::vector<QueuedRay, Memory::SizeAllocator<QueuedRay>>;
    using EntityVector = RayCastResult::EntityVector;

    // Collects the results of one checking run and hands them to the algorithm (Merge).
    class ICollCheckTracker
    {
    public:
        // Hands the collected contacts and pairs over without emptying them.
        virtual void Commit() = 0;
        virtual bool AddPair(const std::shared_ptr<Entity>& a, const std::shared_ptr<Entity>& b,
                             const glm::vec3& normal, float penetration) = 0;
        virtual void AddContact(const ContactData& contact) = 0;

    protected:
        ~ICollCheckTracker() = default;
    };

    CollCheckingAlg();
    CollCheckingAlg(const CollCheckingAlg&) = delete;
    CollCheckingAlg& operator=(const CollCheckingAlg&) = delete;
    virtual ~CollCheckingAlg();

    virtual void AddCmp(const std::shared_ptr<CollisionCmp>& collider) = 0;
    virtual void RemoveCmp(const std::shared_ptr<CollisionCmp>& collider) = 0;
    // The current pairs become the previous ones; the current list starts empty.
    virtual void BeginUpdate();
    // Every registered collider the ray hits, nearest first (equal distances in no set order); colliders
    // whose surrounding sphere lies beyond maxDistance are not tested. A ray starting inside a volume hits
    // it at distance 0.
    virtual void CastRay(const Ray& ray, float maxDistance, EntityVector& entities,
                         RayHitDataVector& hitList) = 0;
    // Broad and narrow phase: every candidate pair through the pair test, results merged.
    virtual void CheckCollisions() = 0;
    // Answers the queued rays with RayIntersectedEvent and RayHitEvent.
    virtual void ProcessRayQueue() = 0;

    // One collision update: BeginUpdate, CheckCollisions, positional correction, velocity response,
    // contact events, queued rays; the contact list is emptied at the end.
    void Update();

    // Appends to the contact list and the current pair list under the merge mutex.
    void Merge(const ContactData* contacts, unsigned contactCount, const CollisionPair* pairs,
               unsigned pairCount);
    // Removes every current pair of the collider's owner (others keep their order) and sends
    // CollisionEndedEvent for each, to A then to B. Nothing when the collider has no owner.
    void EndPairsOf(const std::shared_ptr<CollisionCmp>& collider);
    // Empties both pair lists without sending anything (scene change).
    void ClearPairs();
    // Appends a ray for the next update.
    void QueueRay(const std::shared_ptr<Entity>& caster, const Ray& ray, bool nearestOnly);

    // The share of a contact's penetration one correction step removes: 0.8 of a penetration deeper
    // than the slop, a gentle 0.1 of a shallow one (a resting contact is not shaken apart).
    static float CorrectionShare(float penetration);
    // A body resting on a contact (its normal's y, towards the body, above this) is supported.
    static constexpr float SUPPORT_NORMAL_Y = 0.9f;
    // Penetrations up to this depth are corrected gently.
    static constexpr float PENETRATION_SLOP = 0.005f;

    CollisionTable& getCollisionTable() { return mCollisionTable; }
    const CollisionTable& getCollisionTable() const { return mCollisionTable; }
    const PairList& getCurrentPairs() const { return mCurrentPairs; }
    const PairList& getPreviousPairs() const { return mPreviousPairs; }
    const ContactList& getContacts() const { return mContacts; }
    const RayQueue& getRayQueue() const { return mRayQueue; }

protected:
    // The table and the nine shape tests for one checking run.
    void FillCheckingData(ICollCheckingData& data) const;
    ICollisionCheker& getChecker(int kindA, int kindB) const
    {
        return *mCheckers[kindA * VOLUME_TYPE_COUNT + kindB];
    }
    IRayChecker& getRayChecker(int kind) const { return *mRayCheckers[kind]; }

    // The ray test of one collider as the casts run it: inactive colliders and colliders whose surrounding
    // sphere is beyond maxDistance are skipped; on a hit `out` holds the hit (distance 0 when the ray starts
    // inside or on the volume).
    bool CastRayAgainst(const Ray& ray, float maxDistance, const CollisionCmp& collider,
                        RayHitData& out) const;
    // One hit of a cast: the entity and where it was hit.
    struct RayHit
    {
        std::shared_ptr<Entity> entity;
        RayHitData hit;
    };
    using RayHitList = std::vector<RayHit, Memory::SizeAllocator<RayHit>>;
    // Nearest first (equal distances in no set order).
    static void SortHits(RayHitList& hits);
    // Sorts the hits and answers one queued ray: RayIntersectedEvent to the caster, RayHitEvent to each
    // entity hit (the nearest only with nearestOnly); nothing when there are no hits.
    void AnswerQueuedRay(const QueuedRay& queued, RayHitList& hits);

    // Takes the queued rays out; rays queued while they are answered wait for the next update.
    RayQueue& TakeRayQueue();

private:
    void CorrectPositions();
    // The depth a contact competes with in the correction (0 when it is too shallow to correct).
    static float CorrectionKey(float penetration);
    void ResolveVelocities();
    // Marks the bodies that rest on a contact of the list (RigidBodyCmp::setSupported).
    void MarkSupportedBodies();
    void SendContactEvents();

    CollisionTable mCollisionTable;
    wkz::UniquePtr<ICollisionCheker> mCheckers[VOLUME_TYPE_COUNT * VOLUME_TYPE_COUNT];
    wkz::UniquePtr<IRayChecker> mRayCheckers[VOLUME_TYPE_COUNT];
    std::mutex mMergeMutex;
    ContactList mContacts;
    PairList mCurrentPairs;
    PairList mPreviousPairs;
    RayQueue mRayQueue;

    // Working storage kept between updates, so that the steady path does not allocate.
    RayQueue mRaysInProcess;
    EntityVector mQueuedRayEntities;
    RayHitDataVector mQueuedRayHits;
    struct PairKey
    {
        const Entity* low;
        const Entity* high;
        unsigned index;
    };
    std::vector<PairKey, Memory::SizeAllocator<PairKey>> mPreviousKeys;
    std::vector<unsigned, Memory::SizeAllocator<unsigned>> mKeyCursor;
    std::vector<bool, Memory::SizeAllocator<bool>> mMatched;
    // Correction: a tournament tree over the contacts' depths (and the depths it compares), the contacts
    // of each collider with each contact's two runs of that list, and the shares of dynamic pairs.
    struct ColliderContact
    {
        const CollisionCmp* collider;
        unsigned contact;
        unsigned side; // 0: the contact's A, 1: its B
    };
    struct ContactRuns
    {
        unsigned begin[2];
        unsigned end[2];
    };
    std::vector<unsigned, Memory::SizeAllocator<unsigned>> mDeepestTree;
    std::vector<float, Memory::SizeAllocator<float>> mCorrectionKeys;
    std::vector<ColliderContact, Memory::SizeAllocator<ColliderContact>> mContactsByCollider;
    std::vector<ContactRuns, Memory::SizeAllocator<ContactRuns>> mColliderRuns;
    std::vector<unsigned, Memory::SizeAllocator<unsigned>> mTouchedMark;
    std::vector<glm::vec2, Memory::SizeAllocator<glm::vec2>> mCorrectionShares;
};

} // namespace Collisions
