// The octree broad phase: where colliders are placed, how they follow their entities, and which pairs the
// checking walk tests.

#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/physics/CollisionWorldFixture.h"
#include "engine/physics/ReferenceCollisionWalk.h"
#include "physics/Octree.h"

using Collisions::Octree;
using PhysicsTest::Near;
using ReferenceCollision::NameOf;
using ReferenceCollision::ReferenceWalk;

namespace
{

// A sphere collider that counts its rebuilds.
class CountingSphereCmp : public SphereColliderCmp
{
public:
    // Counts each call before handing it to the base class, so the count equals the number of
    // bounding-volume rebuilds that registration and each step cause.
    void InternalUpdateBoundingVolume() override
    {
        ++rebuilds;
        SphereColliderCmp::InternalUpdateBoundingVolume();
    }
    // Public so a test can zero it after setup, because adding the collider may already have
    // triggered rebuilds.
    int rebuilds = 0;
};

// Formats each current pair as "A-B" in the order the algorithm holds them, so comparing with a
// vector checks both the pair set and its order.
std::vector<std::string> FoundPairs(const Collisions::CollCheckingAlg& algorithm)
{
    std::vector<std::string> pairs;
    for (const Collisions::CollisionPair& pair : algorithm.getCurrentPairs())
        pairs.push_back(NameOf(pair.A) + "-" + NameOf(pair.B));
    return pairs;
}

} // namespace

class OctreeTest : public CollisionWorldTest
{
protected:
    // Both helpers read the octree held by the fixture's collision algorithm, so they see exactly
    // what each step has done to it.
    const Octree& Tree() { return Algorithm().getOctree(); }
    const Octree::Node* NodeOf(const std::shared_ptr<Entity>& entity)
    {
        // Returns the node where the entity's collider is registered; callers assert it is not
        // null before they read it.
        return Tree().getNodeOf(Collider(entity).get());
    }
};

// The root is the cube centred at (0, -10, 0) with half-size 200, and each descent halves it: 200,
// 100, 50, 25, 12.5, 6.25. The case table expects no node smaller than 6.25.
TEST_F(OctreeTest, CollidersSitInTheDeepestNodeWhosePlanesTheyDoNotCross)
{
    struct Case
    {
        const char* name;
        glm::vec3 position;
        glm::vec3 size;
        glm::vec3 nodeCentre;
        float nodeHalfSize;
    };
    // For example, a size-2 box at (10, 0, 10) spans x 9..11 and y -1..1, which fits inside the
    // node centred at (6.25, -3.75, 6.25) with half-size 6.25 (x 0..12.5, y -10..2.5). The 60-unit
    // box at 30 spans 0..60 and so crosses the x = 50 plane of every smaller node; it stays in a
    // half-size-50 node.
    const Case cases[] = {
        {"straddles x = 0: root", {0.5f, 5.0f, 5.0f}, glm::vec3(2.0f), {0.0f, -10.0f, 0.0f}, 200.0f},
        {"five descents", {10.0f, 0.0f, 10.0f}, glm::vec3(2.0f), {6.25f, -3.75f, 6.25f}, 6.25f},
        {"flat on x = 0: negative side",
         {0.0f, 5.0f, 5.0f},
         {0.0f, 2.0f, 2.0f},
         {-6.25f, 8.75f, 6.25f},
         6.25f},
        {"outside the root cube", {500.0f, 5.0f, 5.0f}, glm::vec3(2.0f), {193.75f, 8.75f, 6.25f}, 6.25f},
        {"large: stays high", {30.0f, 30.0f, 30.0f}, glm::vec3(60.0f), {50.0f, 40.0f, 50.0f}, 50.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::shared_ptr<Entity> entity = MakeBox(c.name, c.position, c.size);
        const Octree::Node* node = NodeOf(entity);
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(Near(node->centre, c.nodeCentre));
        EXPECT_FLOAT_EQ(node->halfSize, c.nodeHalfSize);
        // The box's node must hold it as its only dynamic. This holds because every earlier case
        // is unregistered before the next one is built.
        ASSERT_EQ(node->dynamics.size(), 1u);
        EXPECT_EQ(node->dynamics[0], Collider(entity));
        EntityTestAccess::UnregisterAll(*entity);
    }
    // After each case removes its entity, the tree must be empty again, so no registration is left
    // behind.
    EXPECT_EQ(Tree().getCmpCount(), 0u);
}

TEST_F(OctreeTest, RemovingTwiceWarnsAndChangesNothing)
{
    std::shared_ptr<Entity> a = MakeBox("a", glm::vec3(10.0f), glm::vec3(1.0f), {STATIC});
    std::shared_ptr<Entity> b = MakeBox("b", glm::vec3(10.0f), glm::vec3(1.0f), {STATIC});
    // The first removal is quiet; only the second, for a collider no longer in any node, must
    // warn.
    Algorithm().RemoveCmp(Collider(a));
    {
        // The capture only collects output inside this block, so the search sees just the failed
        // removal's message.
        ConsoleCapture capture;
        Algorithm().RemoveCmp(Collider(a));
        EXPECT_NE(
            capture.Take().find("WARNING Collisions::Octree::RemoveCmp: Not found the node where a component "
                                "is registered."),
            std::string::npos);
    }
    // The failed removal must not take b out instead. b shares a's position, so it sits in the
    // node a came from, and it must still be that node's only static.
    const Octree::Node* node = NodeOf(b);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->statics.size(), 1u);
    EXPECT_EQ(node->statics[0], Collider(b));
}

TEST_F(OctreeTest, MovingCollidersAreRebuiltAndMovedOncePerUpdate)
{
    // Child 0 of the root is walked before child 7: a collider moved from 0 into 7 is met again there.
    std::shared_ptr<Entity> mover = Named("mover");
    Position(mover) = glm::vec3(-10.0f, -20.0f, -10.0f);
    std::shared_ptr<CountingSphereCmp> sphere = Memory::MakeShared<CountingSphereCmp>();
    sphere->setCollType(DYNAMIC);
    mover->AddComponent(sphere);
    std::shared_ptr<Entity> platform =
        MakeBox("platform", glm::vec3(-10.0f, -20.0f, -10.0f), glm::vec3(1.0f), {MOVABLE_STATIC});
    const Octree::Node* before = NodeOf(mover);
    ASSERT_NE(before, nullptr);
    EXPECT_TRUE(Near(before->centre, glm::vec3(-6.25f, -16.25f, -6.25f)));

    // Reset after setup so the count covers only the update below.
    sphere->rebuilds = 0;
    Position(mover) = glm::vec3(10.0f, 0.0f, 10.0f);
    Position(platform) = glm::vec3(10.0f, 0.0f, -10.0f);
    // A single step must move the sphere from the child-0 subtree into the child-7 subtree. A
    // count of exactly one shows the walk did not rebuild it a second time when it met the sphere
    // again in its new node.
    Step();
    EXPECT_EQ(sphere->rebuilds, 1);
    const Octree::Node* after = NodeOf(mover);
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(Near(after->centre, glm::vec3(6.25f, -3.75f, 6.25f)));
    ASSERT_EQ(after->dynamics.size(), 1u);
    EXPECT_EQ(after->dynamics[0], sphere);
    // The move takes the sphere out of its old node instead of copying it.
    EXPECT_TRUE(before->dynamics.empty());
    // The movable static's collider follows its entity's new position and stays in a
    // movableStatics list.
    EXPECT_TRUE(Near(Collider(platform)->getCenter(), glm::vec3(10.0f, 0.0f, -10.0f)));
    EXPECT_EQ(NodeOf(platform)->movableStatics.size(), 1u);

    // With no movement, the dynamic is still rebuilt once per update and keeps its node.
    Step();
    EXPECT_EQ(sphere->rebuilds, 2);
    EXPECT_EQ(NodeOf(mover), after);
    // Two colliders, the mover and the platform, each counted once after both moved.
    EXPECT_EQ(Tree().getCmpCount(), 2u);
}

TEST_F(OctreeTest, OnlyPairsWithADynamicColliderAcrossOneLineOfAncestorsAreTested)
{
    // Statics and movable statics never meet each other.
    std::shared_ptr<Entity> s1 = MakeBox("s1", glm::vec3(10.0f), glm::vec3(2.0f), {STATIC});
    std::shared_ptr<Entity> s2 = MakeBox("s2", glm::vec3(10.5f), glm::vec3(2.0f), {STATIC});
    std::shared_ptr<Entity> m1 = MakeBox("m1", glm::vec3(11.0f), glm::vec3(2.0f), {MOVABLE_STATIC});
    // A static in the root (it straddles x = 0) and a dynamic in a child below it.
    std::shared_ptr<Entity> root = MakeBox("root", glm::vec3(0.0f, 50.0f, 50.0f), glm::vec3(4.0f), {STATIC});
    std::shared_ptr<Entity> deep = MakeBox("deep", glm::vec3(2.5f, 50.0f, 50.0f), glm::vec3(1.0f), {DYNAMIC});
    // Two dynamics touching across x = -100 from both sides: they sit in sibling nodes.
    std::shared_ptr<Entity> left =
        MakeBox("left", glm::vec3(-101.0f, 50.0f, 50.0f), glm::vec3(2.0f), {DYNAMIC});
    std::shared_ptr<Entity> right =
        MakeBox("right", glm::vec3(-99.0f, 50.0f, 50.0f), glm::vec3(2.0f), {DYNAMIC});
    // The three ASSERTs confirm the layout the expected pair list depends on before it is checked.
    ASSERT_EQ(NodeOf(root), &Tree().getRoot());
    ASSERT_NE(NodeOf(deep), &Tree().getRoot());
    ASSERT_NE(NodeOf(left), NodeOf(right));

    Step();
    // The overlapping s1, s2 and m1 contribute nothing, and only the ancestor pair remains.
    EXPECT_EQ(FoundPairs(Algorithm()), std::vector<std::string>({"root-deep"}));
}

TEST_F(OctreeTest, PairsMatchThePlainWalkInRandomScenes)
{
    // Two group pairs get a changed behaviour, so the collision table given to the plain walk
    // holds more than one kind of entry.
    Collision().ChangeCollisionGroupBehavior("Player", "Block", Collisions::SD);
    Collision().ChangeCollisionGroupBehavior("Default", "Player", Collisions::SR);
    // The fixed seed makes each run build the same scene.
    std::mt19937 random(20240607u);
    std::uniform_real_distribution<float> coordinate(-70.0f, 70.0f);
    std::uniform_real_distribution<float> size(0.3f, 6.0f);
    std::uniform_int_distribution<int> pick(0, 99);
    const char* groups[] = {"Default", "Player", "Block"};

    std::vector<std::shared_ptr<Entity>> entities;
    for (int i = 0; i < 400; ++i)
    {
        const std::string name = "e" + std::to_string(i);
        // Heights are squeezed to ±21 so the scene is dense enough to produce many pairs.
        const glm::vec3 position(coordinate(random), coordinate(random) * 0.3f, coordinate(random));
        const int roll = pick(random);
        ColliderSetup setup;
        // About 60% of colliders are dynamic, 20% static and 20% movable static.
        setup.type = roll < 60 ? DYNAMIC : (roll < 80 ? STATIC : MOVABLE_STATIC);
        setup.group = groups[pick(random) % 3];
        setup.ghost = pick(random) < 10;
        // About 3% get an extent of 40, which keeps them in high nodes above many smaller
        // colliders.
        const float extent = pick(random) < 3 ? 40.0f : size(random);
        std::shared_ptr<Entity> entity;
        if (pick(random) < 30)
            entity = MakeSphere(name.c_str(), position, extent * 0.5f, setup);
        else
        {
            entity = Named(name.c_str());
            Position(entity) = position;
            // Boxes get an uneven scale. Some are rotated, and about half are forced to an
            // axis-aligned volume, so both volume kinds go through the tree.
            entity->getTransform().getScale() = glm::vec3(extent, size(random), extent * 0.7f);
            if (pick(random) < 15)
                entity->getTransform().setOrientation(glm::angleAxis(
                    0.3f * static_cast<float>(i), glm::normalize(glm::vec3(1.0f, 2.0f, 0.5f))));
            std::shared_ptr<BoxColliderCmp> box = Memory::MakeShared<BoxColliderCmp>();
            box->setForceAABB(pick(random) < 50);
            AttachCollider(entity, box, setup);
        }
        // About 8% are made inactive, and both walks must skip them alike.
        if (pick(random) < 8)
            Collider(entity)->setActive(false);
        entities.push_back(entity);
    }

    // The plain walk reads the algorithm's own collision table and the same tree, so any
    // difference comes from how the pairs are found.
    ReferenceWalk reference(Algorithm().getCollisionTable());
    std::size_t total = 0;
    for (int frame = 0; frame < 4; ++frame)
    {
        SCOPED_TRACE("frame " + std::to_string(frame));
        Step();
        const std::vector<std::string> found = FoundPairs(Algorithm());
        // Compared as ordered lists, so both the pairs and the order they are found in must agree.
        EXPECT_EQ(found, reference.Run(Tree().getRoot()));
        total += found.size();
        for (const std::shared_ptr<Entity>& entity : entities)
            Position(entity) += glm::vec3(coordinate(random), coordinate(random), coordinate(random)) * 0.05f;
    }
    EXPECT_GT(total, 100u); // the scene is dense enough to mean something
}

TEST_F(OctreeTest, PathOfNamesTheNodeTheSearchReaches)
{
    // Centres on splitting planes and extents that just touch them included: the path and the search
    // must agree to the last rounding.
    Octree tree;
    std::mt19937 random(31337u);
    std::uniform_real_distribution<float> coordinate(-260.0f, 260.0f);
    std::uniform_real_distribution<float> extent(0.0f, 8.0f);
    std::uniform_int_distribution<int> plane(-40, 40);
    std::uniform_int_distribution<int> pick(0, 3);
    for (int i = 0; i < 20000; ++i)
    {
        glm::vec3 c(coordinate(random), coordinate(random), coordinate(random));
        glm::vec3 e(extent(random), extent(random), extent(random));
        for (int axis = 0; axis < 3; ++axis)
        {
            // Splitting planes of the 6.25-size nodes lie at multiples of 6.25 on x and z, and 10
            // lower on y because the root's centre is at y = -10. For example, a draw of 3 gives
            // 18.75 on x and 8.75 on y.
            const float onPlane = 6.25f * static_cast<float>(plane(random)) + (axis == 1 ? -10.0f : 0.0f);
            // Each axis gets one of four cases: centre on a plane, extent reaching exactly to a
            // plane, zero extent, or left random.
            switch (pick(random))
            {
            case 0:
                c[axis] = onPlane;
                break;
            case 1:
                e[axis] = std::fabs(c[axis] - onPlane); // touching a plane
                break;
            case 2:
                e[axis] = 0.0f;
                break;
            default:
                break;
            }
        }
        const Octree::Node& node = tree.FindNode(tree.getRoot(), c, e);
        // The iteration number is streamed into the failure message so a failing draw can be found
        // again.
        ASSERT_EQ(Octree::PathOf(c, e), node.path) << i;
    }
}

TEST_F(OctreeTest, RefreshOrdersTheListsAsAWalkOfEveryNodeWould)
{
    // The lists' order decides the order of the pairs (and of the events): after each refresh it must be
    // what a walk over every node from the root gives, each collider that left its node appended to its
    // new node's list and replaced by the last collider not yet taken out.
    std::mt19937 random(4242u);
    std::uniform_real_distribution<float> coordinate(-60.0f, 60.0f);
    std::uniform_real_distribution<float> size(0.5f, 8.0f);
    std::uniform_int_distribution<int> pick(0, 99);
    std::vector<std::shared_ptr<Entity>> entities;
    for (int i = 0; i < 300; ++i)
    {
        const glm::vec3 position(coordinate(random), coordinate(random), coordinate(random));
        const glm::vec3 extent(size(random), size(random), size(random));
        entities.push_back(MakeBox(("e" + std::to_string(i)).c_str(), position, extent,
                                   {pick(random) < 70 ? DYNAMIC : MOVABLE_STATIC}));
    }

    using Lists = std::map<std::string, std::vector<std::string>>; // "<node> <kind>" -> collider names
    // A key is built from the node's centre and half-size, so nodes of two different trees with
    // the same geometry get equal keys. The "#kind" suffix (0 for dynamics, 1 for movable statics)
    // is always two characters long.
    const auto keyOf = [](const Octree::Node& node, int kind)
    {
        return std::to_string(node.centre.x) + "," + std::to_string(node.centre.y) + "," +
               std::to_string(node.centre.z) + "/" + std::to_string(node.halfSize) + "#" +
               std::to_string(kind);
    };
    // The nodes from the root, each before its children.
    const std::function<void(const Octree::Node&, std::vector<const Octree::Node*>&)> walk =
        [&](const Octree::Node& node, std::vector<const Octree::Node*>& out)
    {
        out.push_back(&node);
        for (const auto& child : node.children)
            if (child)
                walk(*child, out);
    };
    // Fills one list per node and kind in walk order. A key exists only if a collider was pushed
    // under it, which is why empty expected lists are dropped before comparing.
    const auto read = [&](Lists& lists, std::vector<const Octree::Node*>& order)
    {
        walk(Tree().getRoot(), order);
        for (const Octree::Node* node : order)
            for (int kind = 0; kind < 2; ++kind)
                for (const Octree::CmpPtr& collider : kind == 0 ? node->dynamics : node->movableStatics)
                    lists[keyOf(*node, kind)].push_back(NameOf(collider));
    };

    Octree shadow; // answers where each collider goes, without touching the tree under test
    for (int frame = 0; frame < 6; ++frame)
    {
        SCOPED_TRACE("frame " + std::to_string(frame));
        Lists expected;
        std::vector<const Octree::Node*> order;
        // The lists are read before anything moves, and they are the starting point the refresh is
        // simulated on.
        read(expected, order);
        std::map<std::string, std::string> target; // collider -> node key without the kind
        for (const std::shared_ptr<Entity>& entity : entities)
        {
            // About 30% of entities jump by up to 12 units per axis, the rest by up to 0.6, so
            // some leave their node and many stay.
            Position(entity) += glm::vec3(coordinate(random), coordinate(random), coordinate(random)) *
                                (pick(random) < 30 ? 0.2f : 0.01f);
            // Half the scale is used as the search extent. The shadow tree gives the destination
            // node by geometry alone.
            const glm::vec3 half = entity->getTransform().getScale() * 0.5f;
            const std::string key = keyOf(shadow.FindNode(shadow.getRoot(), Position(entity), half), 0);
            // The "#0" is cut off so the kind of the list being walked can be appended later.
            target[entity->getName().c_str()] = key.substr(0, key.size() - 2);
        }
        std::set<std::string> moved;
        // This simulates the refresh. Nodes are visited in pre-order and each list by kind; a
        // leaver is appended to its target list and the slot it left is filled with the last
        // collider not yet taken out.
        for (const Octree::Node* node : order)
        {
            for (int kind = 0; kind < 2; ++kind)
            {
                const std::string here = keyOf(*node, kind);
                std::vector<std::string>& list = expected[here];
                std::size_t end = list.size();
                std::size_t i = 0;
                while (i < end)
                {
                    const std::string name = list[i];
                    const std::string to = target[name] + "#" + std::to_string(kind);
                    // A collider already moved this frame is skipped. It may be met again in a
                    // later node's list, and it must not move twice.
                    if (moved.count(name) != 0 || to == here)
                    {
                        ++i;
                        continue;
                    }
                    expected[to].push_back(name);
                    moved.insert(name);
                    // The index does not advance after a swap, because the collider moved into
                    // slot i still has to be checked. When i was the last slot, the list just
                    // shrinks.
                    if (i != --end)
                        list[i] = list[end];
                }
                list.resize(end);
            }
        }

        Step();
        Lists found;
        std::vector<const Octree::Node*> after;
        read(found, after);
        for (auto it = expected.begin(); it != expected.end();)
            it = it->second.empty() ? expected.erase(it) : std::next(it);
        EXPECT_EQ(found, expected);
        // At least one collider must have changed node, or the frame would not test the reordering
        // at all.
        EXPECT_FALSE(moved.empty());
    }
}
