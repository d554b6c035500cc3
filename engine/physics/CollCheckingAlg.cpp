#include "physics/CollCheckingAlg.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/Event.h"
#include "physics/AABB.h"
#include "physics/CollisionChecker.h"
#include "physics/CollisionCmp.h"
#include "physics/CollisionEvents.h"
#include "physics/OBB.h"
#include "physics/RayChecker.h"
#include "physics/RigidBodyCmp.h"
#include "physics/Sphere.h"
#include "world/Entity.h"

namespace Collisions
{

namespace
{

constexpr float cEpsilon = 1e-4f;
// Correction pushes a contact apart by this share of its penetration at each step; a penetration within
// the slop by the gentle share.
constexpr float cCorrectionShare = 0.8f;
constexpr float cGentleCorrectionShare = 0.1f;
// At most this many correction steps per contact.
constexpr std::size_t cCorrectionStepsPerContact = 3;
// A contact normal with a y above this (and not level) is a slope under the body; below it, a wall.
constexpr float cSlopeNormalY = 0.1f;

bool NearZero(float v)
{
    return v > -cEpsilon && v < cEpsilon;
}

template <typename T> wkz::UniquePtr<ICollisionCheker> MakeChecker()
{
    return wkz::UniquePtr<ICollisionCheker>(wkz::MakeUnique<T>());
}

template <typename T> wkz::UniquePtr<IRayChecker> MakeRayChecker()
{
    return wkz::UniquePtr<IRayChecker>(wkz::MakeUnique<T>());
}

// The rigid body of a collider's owner, or empty.
std::shared_ptr<RigidBodyCmp> BodyOf(const std::shared_ptr<Entity>& owner)
{
    return owner ? owner->getComponent<RigidBodyCmp>() : std::shared_ptr<RigidBodyCmp>();
}

float InverseMassOf(const Entity* owner)
{
    const std::shared_ptr<RigidBodyCmp> body =
        owner ? owner->getComponent<RigidBodyCmp>() : std::shared_ptr<RigidBodyCmp>();
    return body ? body->getInvMass() : 0.0f;
}

void Move(Entity* owner, const glm::vec3& displacement)
{
    if (owner)
        owner->getTransform().getTranlation() += displacement;
}

// E(A, B, n, d) to A, then E(B, A, -n, d) to B; a side whose entity is gone receives nothing.
template <typename E> void SendPairEvent(const CollisionPair& pair)
{
    const std::shared_ptr<Entity> a = pair.A.lock();
    const std::shared_ptr<Entity> b = pair.B.lock();
    if (a)
        a->HandleEvent(E(a, b, pair.normal, pair.penetration));
    if (b)
        b->HandleEvent(E(b, a, -pair.normal, pair.penetration));
}

bool KeyLess(const Entity* lowA, const Entity* highA, const Entity* lowB, const Entity* highB)
{
    const std::less<const Entity*> less;
    if (lowA != lowB)
        return less(lowA, lowB);
    return less(highA, highB);
}

} // namespace

CollCheckingAlg::CollCheckingAlg()
{
    mCheckers[0] = MakeChecker<CollisionChecker<AABB, AABB>>();
    mCheckers[1] = MakeChecker<CollisionChecker<AABB, OBB>>();
    mCheckers[2] = MakeChecker<CollisionChecker<Sphere, AABB>::Inverse>();
    mCheckers[3] = MakeChecker<CollisionChecker<AABB, OBB>::Inverse>();
    mCheckers[4] = MakeChecker<CollisionChecker<OBB, OBB>>();
    mCheckers[5] = MakeChecker<CollisionChecker<Sphere, OBB>::Inverse>();
    mCheckers[6] = MakeChecker<CollisionChecker<Sphere, AABB>>();
    mCheckers[7] = MakeChecker<CollisionChecker<Sphere, OBB>>();
    mCheckers[8] = MakeChecker<CollisionChecker<Sphere, Sphere>>();
    mRayCheckers[AABB_TYPE] = MakeRayChecker<RayChecker<AABB>>();
    mRayCheckers[OBB_TYPE] = MakeRayChecker<RayChecker<OBB>>();
    mRayCheckers[SPHERE_TYPE] = MakeRayChecker<RayChecker<Sphere>>();
}

CollCheckingAlg::~CollCheckingAlg() = default;

void CollCheckingAlg::BeginUpdate()
{
    mCurrentPairs.swap(mPreviousPairs);
    mCurrentPairs.clear();
}

void CollCheckingAlg::Update()
{
    BeginUpdate();
    CheckCollisions();
    CorrectPositions();
    ResolveVelocities();
    MarkSupportedBodies();
    SendContactEvents();
    ProcessRayQueue();
    mContacts.clear();
}

void CollCheckingAlg::Merge(const ContactData* contacts, unsigned contactCount, const CollisionPair* pairs,
                            unsigned pairCount)
{
    std::lock_guard<std::mutex> lock(mMergeMutex);
    mContacts.insert(mContacts.end(), contacts, contacts + contactCount);
    mCurrentPairs.insert(mCurrentPairs.end(), pairs, pairs + pairCount);
}

void CollCheckingAlg::EndPairsOf(const std::shared_ptr<CollisionCmp>& collider)
{
    const std::shared_ptr<Entity> owner = collider ? collider->getOwner() : std::shared_ptr<Entity>();
    if (!owner)
        return;

    // Take the pairs out first, so that the handlers of the ended events see the list without them.
    PairList ended;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < mCurrentPairs.size(); ++i)
    {
        CollisionPair& pair = mCurrentPairs[i];
        const bool involved = pair.A.lock() == owner || pair.B.lock() == owner;
        if (involved)
            ended.push_back(std::move(pair));
        else
        {
            if (kept != i)
                mCurrentPairs[kept] = std::move(pair);
            ++kept;
        }
    }
    mCurrentPairs.resize(kept);

    for (const CollisionPair& pair : ended)
        SendPairEvent<CollisionEndedEvent>(pair);
}

void CollCheckingAlg::ClearPairs()
{
    mCurrentPairs.clear();
    mPreviousPairs.clear();
}

void CollCheckingAlg::QueueRay(const std::shared_ptr<Entity>& caster, const Ray& ray, bool nearestOnly)
{
    mRayQueue.push_back(QueuedRay{caster, ray, nearestOnly});
}

void CollCheckingAlg::FillCheckingData(ICollCheckingData& data) const
{
    data.table = &mCollisionTable;
    for (int i = 0; i < VOLUME_TYPE_COUNT * VOLUME_TYPE_COUNT; ++i)
        data.checkers[i] = mCheckers[i].get();
}

bool CollCheckingAlg::CastRayAgainst(const Ray& ray, float maxDistance, const CollisionCmp& collider,
                                     RayHitData& out) const
{
    if (!collider.isActive())
        return false;
    const IBoundingVolume& volume = collider.getBoundingVolume();
    const float reach = collider.getSurroundignSphereRad() + maxDistance;
    const glm::vec3 toCentre = volume.getCentre() - ray.getOrigin();
    if (!(reach * reach > glm::dot(toCentre, toCentre)))
        return false;

    const int kind = volume.getType();
    if (kind < 0 || kind >= VOLUME_TYPE_COUNT)
        return false;
    out = RayHitData();
    if (!getRayChecker(kind).Check(ray, volume, out))
        return false;

    // A ray that starts inside or on the volume hits it where it starts.
    const Sphere origin(ray.getOrigin(), 0.0f);
    ContactData unused;
    if (getChecker(SPHERE_TYPE, kind).Check(origin, volume, unused))
        out.distance = 0.0f;
    return true;
}

void CollCheckingAlg::SortHits(RayHitList& hits)
{
    std::sort(hits.begin(), hits.end(),
              [](const RayHit& a, const RayHit& b) { return a.hit.distance < b.hit.distance; });
}

void CollCheckingAlg::AnswerQueuedRay(const QueuedRay& queued, RayHitList& hits)
{
    if (hits.empty())
        return;
    SortHits(hits);

    mQueuedRayEntities.clear();
    mQueuedRayHits.clear();
    const std::size_t count = queued.nearestOnly ? 1 : hits.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        mQueuedRayEntities.push_back(hits[i].entity);
        mQueuedRayHits.push_back(hits[i].hit);
    }

    const std::shared_ptr<Entity> caster = queued.caster.lock();
    if (caster)
        caster->HandleEvent(RayIntersectedEvent(queued.ray, mQueuedRayHits, mQueuedRayEntities));
    for (std::size_t i = 0; i < count; ++i)
    {
        if (hits[i].entity)
            hits[i].entity->HandleEvent(RayHitEvent(queued.ray, hits[i].hit, caster));
    }
}

CollCheckingAlg::RayQueue& CollCheckingAlg::TakeRayQueue()
{
    mRaysInProcess.clear();
    mRaysInProcess.swap(mRayQueue);
    return mRaysInProcess;
}

float CollCheckingAlg::CorrectionKey(float penetration)
{
    return penetration > cEpsilon ? penetration : 0.0f;
}

void CollCheckingAlg::CorrectPositions()
{
    const std::size_t count = mContacts.size();
    if (count == 0)
        return;

    // The deepest contact (above the threshold, the first of equal depths) is found in a tournament tree
    // over a compact copy of the depths instead of a scan of all contacts at every step; only the
    // contacts that share a moved collider change depth, so only they climb the tree again.
    std::size_t leaves = 1;
    while (leaves < count)
        leaves *= 2;
    const unsigned none = static_cast<unsigned>(count);
    mCorrectionKeys.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        mCorrectionKeys[i] = CorrectionKey(mContacts[i].penetration);
    const float* keys = mCorrectionKeys.data();
    const auto deeper = [keys, none](unsigned a, unsigned b)
    {
        if (b >= none)
            return a;
        if (a >= none)
            return b;
        // The deeper wins, the first of equal depths; no branch on the depths (they compare at random).
        const float keyA = keys[a];
        const float keyB = keys[b];
        const bool takeA = (keyA > keyB) | ((keyA == keyB) & (a < b));
        return takeA ? a : b;
    };
    mDeepestTree.assign(2 * leaves, none);
    unsigned* tree = mDeepestTree.data();
    for (std::size_t i = 0; i < count; ++i)
        tree[leaves + i] = static_cast<unsigned>(i);
    for (std::size_t node = leaves - 1; node >= 1; --node)
        tree[node] = deeper(tree[2 * node], tree[2 * node + 1]);

    // The contacts of each collider: sorted by collider, and each contact's two runs of that list.
    mContactsByCollider.clear();
    for (std::size_t i = 0; i < count; ++i)
    {
        mContactsByCollider.push_back(ColliderContact{mContacts[i].A.get(), static_cast<unsigned>(i), 0u});
        mContactsByCollider.push_back(ColliderContact{mContacts[i].B.get(), static_cast<unsigned>(i), 1u});
    }
    std::sort(mContactsByCollider.begin(), mContactsByCollider.end(),
              [](const ColliderContact& x, const ColliderContact& y)
              { return std::less<const CollisionCmp*>()(x.collider, y.collider); });
    mColliderRuns.resize(count);
    for (std::size_t first = 0; first < mContactsByCollider.size();)
    {
        std::size_t last = first + 1;
        while (last < mContactsByCollider.size() &&
               mContactsByCollider[last].collider == mContactsByCollider[first].collider)
            ++last;
        for (std::size_t k = first; k < last; ++k)
        {
            ContactRuns& runs = mColliderRuns[mContactsByCollider[k].contact];
            runs.begin[mContactsByCollider[k].side] = static_cast<unsigned>(first);
            runs.end[mContactsByCollider[k].side] = static_cast<unsigned>(last);
        }
        first = last;
    }
    mTouchedMark.assign(count, 0u);
    // The movement shares of two dynamic colliders, read from their bodies when first needed.
    mCorrectionShares.assign(count, glm::vec2(-1.0f));

    const std::size_t maxSteps = cCorrectionStepsPerContact * count;
    for (std::size_t step = 0; step < maxSteps; ++step)
    {
        const unsigned deepest = tree[1];
        if (deepest >= none || keys[deepest] == 0.0f)
            return;

        ContactData& contact = mContacts[deepest];
        const glm::vec3 correction =
            contact.normal * (CorrectionShare(contact.penetration) * contact.penetration);
        Entity* ownerA = contact.A->getOwnerPtr();
        Entity* ownerB = contact.B->getOwnerPtr();
        if (contact.A->isDynamic() && contact.B->isDynamic())
        {
            glm::vec2& shares = mCorrectionShares[deepest];
            if (shares.x < 0.0f)
            {
                const float inverseA = InverseMassOf(ownerA);
                const float inverseB = InverseMassOf(ownerB);
                const float sum = inverseA + inverseB;
                shares = NearZero(sum) ? glm::vec2(0.5f) : glm::vec2(inverseA / sum, inverseB / sum);
            }
            contact.displacementA = correction * shares.x;
            contact.displacementB = -correction * shares.y;
            Move(ownerA, contact.displacementA);
            Move(ownerB, contact.displacementB);
        }
        else if (contact.A->isDynamic())
        {
            contact.displacementA = correction;
            Move(ownerA, contact.displacementA);
        }
        else
        {
            contact.displacementB = -correction;
            Move(ownerB, contact.displacementB);
        }

        // Every contact sharing a moved collider gets its depth brought up to date, once.
        const CollisionCmp* movedA = contact.A.get();
        const CollisionCmp* movedB = contact.B.get();
        const glm::vec3 displacementA = contact.displacementA;
        const glm::vec3 displacementB = contact.displacementB;
        const unsigned mark = static_cast<unsigned>(step + 1);
        const ContactRuns runs = mColliderRuns[deepest];
        for (int side = 0; side < 2; ++side)
        {
            for (unsigned k = runs.begin[side]; k < runs.end[side]; ++k)
            {
                const unsigned index = mContactsByCollider[k].contact;
                if (mTouchedMark[index] == mark)
                    continue;
                mTouchedMark[index] = mark;
                ContactData& other = mContacts[index];
                if (other.A.get() == movedA)
                    other.penetration -= glm::dot(other.normal, displacementA);
                else if (other.B.get() == movedA)
                    other.penetration += glm::dot(other.normal, displacementA);
                if (other.A.get() == movedB)
                    other.penetration -= glm::dot(other.normal, displacementB);
                else if (other.B.get() == movedB)
                    other.penetration += glm::dot(other.normal, displacementB);
                if (other.penetration < 0.0f)
                    other.penetration = 0.0f;
                mCorrectionKeys[index] = CorrectionKey(other.penetration);
                for (std::size_t node = (leaves + index) / 2; node >= 1; node /= 2)
                    tree[node] = deeper(tree[2 * node], tree[2 * node + 1]);
            }
        }
    }
}

float CollCheckingAlg::CorrectionShare(float penetration)
{
    return penetration > PENETRATION_SLOP ? cCorrectionShare : cGentleCorrectionShare;
}

void CollCheckingAlg::MarkSupportedBodies()
{
    // A body rests on a contact whose normal points up towards it. What holds it must be fixed (a
    // collider that is not DYNAMIC, or one without a body) or itself resting: a stack standing on nothing
    // falls as one. Support spreads upwards one contact at a time, so the passes repeat until none adds a
    // body.
    const auto fixedOrResting = [](const std::shared_ptr<CollisionCmp>& collider)
    {
        if (!collider->isDynamic())
            return true;
        const std::shared_ptr<RigidBodyCmp> body = BodyOf(collider->getOwner());
        return !body || body->isSupported();
    };
    for (const ContactData& contact : mContacts)
        for (const std::shared_ptr<CollisionCmp>* collider : {&contact.A, &contact.B})
            if (std::shared_ptr<RigidBodyCmp> body = BodyOf((*collider)->getOwner()))
                body->setSupported(false);
    bool added = true;
    while (added)
    {
        added = false;
        for (const ContactData& contact : mContacts)
        {
            const bool onB = contact.normal.y > SUPPORT_NORMAL_Y;  // A rests on B
            const bool onA = contact.normal.y < -SUPPORT_NORMAL_Y; // B rests on A
            if (!onB && !onA)
                continue;
            const std::shared_ptr<CollisionCmp>& top = onB ? contact.A : contact.B;
            const std::shared_ptr<CollisionCmp>& bottom = onB ? contact.B : contact.A;
            const std::shared_ptr<RigidBodyCmp> body = BodyOf(top->getOwner());
            if (!body || body->isSupported() || !fixedOrResting(bottom))
                continue;
            body->setSupported(true, std::fabs(contact.normal.y) > RigidBodyCmp::FLAT_SUPPORT_NORMAL_Y);
            added = true;
        }
    }
    // A body that touches a slope under it (too steep to hold it, or not) as well as level ground is not
    // on flat support: a character sliding down into the foot of a ramp keeps its snap.
    for (const ContactData& contact : mContacts)
    {
        const float slant = std::fabs(contact.normal.y);
        if (slant <= cSlopeNormalY || slant > RigidBodyCmp::FLAT_SUPPORT_NORMAL_Y)
            continue;
        const std::shared_ptr<CollisionCmp>& top = contact.normal.y > 0.0f ? contact.A : contact.B;
        const std::shared_ptr<RigidBodyCmp> body = BodyOf(top->getOwner());
        if (body && body->isFlatSupported())
            body->setSupported(true, false);
    }
}

void CollCheckingAlg::ResolveVelocities()
{
    for (const ContactData& contact : mContacts)
    {
        std::shared_ptr<RigidBodyCmp> bodyA = BodyOf(contact.A->getOwner());
        std::shared_ptr<RigidBodyCmp> bodyB = BodyOf(contact.B->getOwner());
        if (bodyA && !bodyA->isActive())
            bodyA.reset();
        if (bodyB && !bodyB->isActive())
            bodyB.reset();

        if (bodyA)
        {
            // Two bodies whose masses cancel have no defined response.
            if (bodyB && NearZero(bodyA->getMass() + bodyB->getMass()))
                continue;
            bodyA->ResolvePhysics(bodyB, contact.normal);
        }
        else if (bodyB)
        {
            std::shared_ptr<RigidBodyCmp> none;
            bodyB->ResolvePhysics(none, -contact.normal);
        }
    }
}

void CollCheckingAlg::SendContactEvents()
{
    // The previous pairs by their two entities (in either order), so that each current pair finds the
    // first unmatched previous pair of the same entities without a scan of the whole list.
    const std::size_t previousCount = mPreviousPairs.size();
    mPreviousKeys.clear();
    for (std::size_t i = 0; i < previousCount; ++i)
    {
        const Entity* a = mPreviousPairs[i].A.lock().get();
        const Entity* b = mPreviousPairs[i].B.lock().get();
        if (std::less<const Entity*>()(b, a))
            std::swap(a, b);
        mPreviousKeys.push_back(PairKey{a, b, static_cast<unsigned>(i)});
    }
    std::sort(mPreviousKeys.begin(), mPreviousKeys.end(),
              [](const PairKey& x, const PairKey& y)
              {
                  if (x.low != y.low || x.high != y.high)
                      return KeyLess(x.low, x.high, y.low, y.high);
                  return x.index < y.index;
              });
    // For the first key of each run of equal keys: how many of the run are matched already.
    mKeyCursor.assign(previousCount, 0u);
    mMatched.assign(previousCount, false);

    // Handlers may end pairs (EndPairsOf) while the events go out: the size is read at every step.
    for (std::size_t i = 0; i < mCurrentPairs.size(); ++i)
    {
        const CollisionPair pair = mCurrentPairs[i];
        const Entity* a = pair.A.lock().get();
        const Entity* b = pair.B.lock().get();
        if (std::less<const Entity*>()(b, a))
            std::swap(a, b);
        const auto run = std::lower_bound(mPreviousKeys.begin(), mPreviousKeys.end(), PairKey{a, b, 0u},
                                          [](const PairKey& x, const PairKey& y)
                                          {
                                              if (x.low != y.low || x.high != y.high)
                                                  return KeyLess(x.low, x.high, y.low, y.high);
                                              return x.index < y.index;
                                          });
        bool persisted = false;
        if (run != mPreviousKeys.end() && run->low == a && run->high == b)
        {
            const std::size_t first = static_cast<std::size_t>(run - mPreviousKeys.begin());
            const std::size_t candidate = first + mKeyCursor[first];
            if (candidate < previousCount && mPreviousKeys[candidate].low == a &&
                mPreviousKeys[candidate].high == b)
            {
                ++mKeyCursor[first];
                mMatched[mPreviousKeys[candidate].index] = true;
                persisted = true;
            }
        }
        if (persisted)
            SendPairEvent<CollisionPersistedEvent>(pair);
        else
            SendPairEvent<CollisionStartedEvent>(pair);
    }

    for (std::size_t i = 0; i < previousCount && i < mPreviousPairs.size(); ++i)
    {
        if (!mMatched[i])
        {
            const CollisionPair pair = mPreviousPairs[i];
            SendPairEvent<CollisionEndedEvent>(pair);
        }
    }
}

} // namespace Collisions
