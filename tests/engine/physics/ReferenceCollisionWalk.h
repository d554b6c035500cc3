/*
 * Builds expected collision results by brute force so tests can compare them with the real
 * algorithm. ReferenceWalk::Run walks an octree depth first from the root, keeping a stack of the
 * non-empty nodes above the current one. At each node it tests the node's colliders against its
 * own lists and against those ancestors. Test filters each pair by activity, the collision table,
 * a bounding-sphere overlap and the narrow-phase checker. It records the pair's names, and adds a
 * contact where the behaviour and ghost flags allow. Correct then consumes those contacts and
 * returns the summed displacement of each entity.
 */
#pragma once
// The collision checks written out plainly, for tests that compare the algorithm with them: the pairs and
// contacts of every node checked against all of its non-empty ancestors with no pruning, and positional
// correction by a scan of every contact at every step.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "physics/CollCheckingAlg.h"
#include "physics/CollisionChecker.h"
#include "physics/CollisionCmp.h"
#include "physics/CollisionTable.h"
#include "physics/ContactData.h"
#include "physics/Octree.h"
#include "physics/RigidBodyCmp.h"
#include "world/Entity.h"

namespace ReferenceCollision
{

using Collisions::Octree;

// Gives "<gone>" when the entity has expired, so a dangling owner still yields a name.
inline std::string NameOf(const std::weak_ptr<Entity>& entity)
{
    const std::shared_ptr<Entity> locked = entity.lock();
    return locked ? std::string(locked->getName().c_str()) : std::string("<gone>");
}

inline std::string NameOf(const Octree::CmpPtr& collider)
{
    return NameOf(std::weak_ptr<Entity>(collider->getOwner()));
}

// The pair selection: the algorithm must find exactly these pairs, in this order.
class ReferenceWalk
{
public:
    // Only a reference to the table is kept, so the table must outlive the walk.
    explicit ReferenceWalk(const Collisions::CollisionTable& table) : mTable(table) {}

    // Both outputs are cleared first, so each run reports only its own tree. The root is checked
    // with no ancestors, that is against its own lists only, before Walk descends.
    std::vector<std::string> Run(const Octree::Node& root)
    {
        mPairs.clear();
        contacts.clear();
        std::vector<const Octree::Node*> ancestors;
        Check(root, ancestors);
        Walk(root, ancestors);
        return mPairs;
    }

    // The contacts of the last run, in order.
    std::vector<Collisions::ContactData> contacts;

private:
    // Only non-empty nodes are pushed, which keeps empty ones out of every descendant's ancestor
    // loops. A node is pushed before its children are visited and popped after them, so siblings
    // never see each other. Null child slots are skipped.
    void Walk(const Octree::Node& node, std::vector<const Octree::Node*>& ancestors)
    {
        const bool push = !node.isEmpty();
        if (push)
            ancestors.push_back(&node);
        for (const auto& child : node.children)
        {
            if (!child)
                continue;
            Check(*child, ancestors);
            Walk(*child, ancestors);
        }
        if (push)
            ancestors.pop_back();
    }

    // The order here fixes the order of the pairs. First, within the node, each dynamic collider
    // is tested against the statics, the movable statics and the later dynamics. Then every
    // ancestor collider is tested against the node's dynamics. Last, ancestor dynamics are tested
    // against the node's statics and then its movable statics. Statics are never paired with
    // statics or movable statics. A node without dynamics runs only the last two loops.
    void Check(const Octree::Node& node, const std::vector<const Octree::Node*>& ancestors)
    {
        if (!node.dynamics.empty())
        {
            for (std::size_t i = 0; i < node.dynamics.size(); ++i)
            {
                Test(node.dynamics[i], node.statics, 0);
                Test(node.dynamics[i], node.movableStatics, 0);
                // Starting at i + 1 pairs each two dynamics once and never pairs a collider with
                // itself.
                Test(node.dynamics[i], node.dynamics, i + 1);
            }
            for (const Octree::Node* ancestor : ancestors)
            {
                for (const auto* list : {&ancestor->dynamics, &ancestor->statics, &ancestor->movableStatics})
                    for (const Octree::CmpPtr& a : *list)
                        Test(a, node.dynamics, 0);
            }
        }
        for (const Octree::Node* ancestor : ancestors)
            for (const Octree::CmpPtr& a : ancestor->dynamics)
                Test(a, node.statics, 0);
        for (const Octree::Node* ancestor : ancestors)
            for (const Octree::CmpPtr& a : ancestor->dynamics)
                Test(a, node.movableStatics, 0);
    }

    // first is the index in list to start from; it is non-zero only for pairs within one list.
    void Test(const Octree::CmpPtr& a, const Octree::CmpList& list, std::size_t first)
    {
        if (!a->isActive())
            return;
        for (std::size_t j = first; j < list.size(); ++j)
        {
            const Octree::CmpPtr& b = list[j];
            if (!b->isActive())
                continue;
            // The table is asked with b's group first and a's second; SD pairs are dropped before
            // any check.
            const Collisions::CollBehavior behavior =
                mTable.getBehavior(b->getCollGroupIndex(), a->getCollGroupIndex());
            if (behavior == Collisions::SD)
                continue;
            // Broad phase on the surrounding spheres, compared squared. With radii 1 and 1 and
            // centres 2 apart, 4 > 4 is false, so spheres that only touch are skipped, as is a NaN
            // distance.
            const float reach = a->getSurroundignSphereRad() + b->getSurroundignSphereRad();
            const glm::vec3 d = b->getCenter() - a->getCenter();
            if (!(reach * reach > glm::dot(d, d)))
                continue;
            Collisions::ContactData record;
            if (!Checker(a->getBoundingVolume().getType(), b->getBoundingVolume().getType())
                     .Check(a->getBoundingVolume(), b->getBoundingVolume(), record))
                continue;
            // The pair is recorded even when no contact is kept below.
            mPairs.push_back(NameOf(a) + "-" + NameOf(b));
            // SR pairs and pairs with a ghost are reported as pairs but give no contact for
            // correction.
            if (behavior != Collisions::SR && !a->isGhost() && !b->isGhost())
            {
                record.A = a;
                record.B = b;
                contacts.push_back(record);
            }
        }
    }

    // Type indices are 0 for AABB, 1 for OBB and 2 for Sphere, as the layout a * 3 + b implies,
    // and both must lie in 0..2. Orders without their own checker use the Inverse of the opposite
    // order. The checkers are function statics, built on the first call and shared by every walk.
    Collisions::ICollisionCheker& Checker(int a, int b)
    {
        using namespace Collisions;
        static CollisionChecker<AABB, AABB> aabbAabb;
        static CollisionChecker<AABB, OBB> aabbObb;
        static CollisionChecker<Sphere, AABB>::Inverse aabbSphere;
        static CollisionChecker<AABB, OBB>::Inverse obbAabb;
        static CollisionChecker<OBB, OBB> obbObb;
        static CollisionChecker<Sphere, OBB>::Inverse obbSphere;
        static CollisionChecker<Sphere, AABB> sphereAabb;
        static CollisionChecker<Sphere, OBB> sphereObb;
        static CollisionChecker<Sphere, Sphere> sphereSphere;
        ICollisionCheker* table[9] = {&aabbAabb,  &aabbObb,    &aabbSphere, &obbAabb,     &obbObb,
                                      &obbSphere, &sphereAabb, &sphereObb,  &sphereSphere};
        return *table[a * 3 + b];
    }

    const Collisions::CollisionTable& mTable;
    std::vector<std::string> mPairs;
};

// Where correction moves each entity: the displacement summed per entity.
inline std::map<const Entity*, glm::vec3> Correct(std::vector<Collisions::ContactData> contacts)
{
    // The contacts are taken by value because penetrations and displacements are rewritten. Each
    // step finds the deepest contact still above 1e-4; the first one wins a tie. It moves that
    // contact's owners apart along its normal by CorrectionShare(p) * p. Then it adjusts every
    // contact sharing either collider by the displacement's projection onto that contact's normal,
    // clamped at zero. The loop stops when nothing is deeper, or after 3 * count steps.
    std::map<const Entity*, glm::vec3> moved;
    // An owner without a RigidBodyCmp counts as inverse mass 0.
    const auto inverseMass = [](const std::shared_ptr<Entity>& owner)
    {
        const std::shared_ptr<RigidBodyCmp> body = owner->getComponent<RigidBodyCmp>();
        return body ? body->getInvMass() : 0.0f;
    };
    const std::size_t count = contacts.size();
    for (std::size_t step = 0; step < 3 * count; ++step)
    {
        std::size_t deepest = count;
        float depth = 1e-4f;
        for (std::size_t i = 0; i < count; ++i)
            if (contacts[i].penetration > depth)
            {
                depth = contacts[i].penetration;
                deepest = i;
            }
        if (deepest == count)
            break;
        Collisions::ContactData& c = contacts[deepest];
        const glm::vec3 correction =
            c.normal * (Collisions::CollCheckingAlg::CorrectionShare(c.penetration) * c.penetration);
        const std::shared_ptr<Entity> ownerA = c.A->getOwner();
        const std::shared_ptr<Entity> ownerB = c.B->getOwner();
        // Two dynamics split the correction by inverse mass. With iA = 1 and iB = 3, A moves a
        // quarter along the normal and B three quarters against it. A sum within 1e-4 of zero
        // splits the correction evenly. Otherwise only one side moves: A if it is dynamic, else B.
        if (c.A->isDynamic() && c.B->isDynamic())
        {
            const float iA = inverseMass(ownerA), iB = inverseMass(ownerB), s = iA + iB;
            const bool even = s > -1e-4f && s < 1e-4f;
            c.displacementA = correction * (even ? 0.5f : iA / s);
            c.displacementB = -correction * (even ? 0.5f : iB / s);
            // Keyed by entity, so several contacts of one entity add up.
            moved[ownerA.get()] += c.displacementA;
            moved[ownerB.get()] += c.displacementB;
        }
        else if (c.A->isDynamic())
        {
            c.displacementA = correction;
            moved[ownerA.get()] += c.displacementA;
        }
        else
        {
            c.displacementB = -correction;
            moved[ownerB.get()] += c.displacementB;
        }
        const CollisionCmp* a = c.A.get();
        const CollisionCmp* b = c.B.get();
        const glm::vec3 dA = c.displacementA, dB = c.displacementB;
        // A moves along the normal and B against it, hence the signs. Suppose the share were 1 and
        // the inverse masses equal, on a contact with penetration 0.1. A then moves 0.05 along the
        // normal and B 0.05 against it, and that same contact loses 0.05 twice, reaching 0.
        for (Collisions::ContactData& o : contacts)
        {
            if (o.A.get() == a)
                o.penetration -= glm::dot(o.normal, dA);
            else if (o.B.get() == a)
                o.penetration += glm::dot(o.normal, dA);
            if (o.A.get() == b)
                o.penetration -= glm::dot(o.normal, dB);
            else if (o.B.get() == b)
                o.penetration += glm::dot(o.normal, dB);
            if (o.penetration < 0.0f)
                o.penetration = 0.0f;
        }
    }
    return moved;
}

} // namespace ReferenceCollision
