// Collider components: loading, volumes built from the entity's transform, groups and types.

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/physics/CollisionWorldFixture.h"
#include "physics/AABB.h"
#include "physics/OBB.h"
#include "physics/Sphere.h"

using PhysicsTest::Near;

namespace
{

// Builds a rotation of the given number of degrees about +Y, so the rotation cases below differ
// only in their angle.
glm::quat TurnY(float degrees)
{
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f));
}

} // namespace

// Adds nothing to CollisionWorldTest; the helpers used below without qualification (Named,
// MakeBox, Collider, Parse, Step, Position) come from that fixture or its header.
class ColliderTest : public CollisionWorldTest
{
};

TEST_F(ColliderTest, LoadReadsTypeGroupGhostAndBoxKeys)
{
    // Each row is one JSON document and the collider state Load must produce from it; warns says
    // whether a "WARNING CollisionCmp::Load" line is expected on the console.
    struct Case
    {
        const char* document;
        CollType type;
        const char* group;
        bool ghost;
        bool forceAABB;
        glm::vec3 scaleFactor;
        bool warns;
    };
    // The empty object gives the defaults: STATIC, "Default", not a ghost, AABB forced, scale 1. A
    // one-element scale_factor [2] fills all three axes, giving (2, 2, 2). Lowercase "static" and
    // "player" are unknown names, so they warn and keep the default. An empty group string falls
    // back to "Default" without a warning. "MAX_TYPES" is refused as a group. A "Component" block
    // beside the collider keys leaves them alone.
    const Case cases[] = {
        {R"({})", STATIC, "Default", false, true, glm::vec3(1.0f), false},
        {R"({"coll_type": "DYNAMIC", "coll_group": "Player", "ghost": true})", DYNAMIC, "Player", true, true,
         glm::vec3(1.0f), false},
        {R"({"coll_type": "MOVABLE_STATIC", "force_aabb": false, "scale_factor": [2]})", MOVABLE_STATIC,
         "Default", false, false, glm::vec3(2.0f), false},
        {R"({"coll_type": "static"})", STATIC, "Default", false, true, glm::vec3(1.0f), true}, // unknown name
        {R"({"coll_type": "STATIC", "coll_group": ""})", STATIC, "Default", false, true, glm::vec3(1.0f),
         false},
        {R"({"coll_group": "player"})", STATIC, "Default", false, true, glm::vec3(1.0f), true},
        {R"({"coll_group": "MAX_TYPES"})", STATIC, "Default", false, true, glm::vec3(1.0f), true},
        {R"({"scale_factor": [1, 2, 3], "Component": {"active": false}})", STATIC, "Default", false, true,
         glm::vec3(1.0f, 2.0f, 3.0f), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.document);
        // A fresh box for every row, so no value carries over from the previous document.
        BoxColliderCmp box;
        // The capture covers only the Load call, so any warning in the log comes from this
        // document.
        ConsoleCapture capture;
        box.Load(Parse(c.document));
        const std::string log = capture.Take();
        EXPECT_EQ(box.getCollType(), c.type);
        EXPECT_EQ(box.getCollGroup(), c.group);
        EXPECT_EQ(box.isGhost(), c.ghost);
        EXPECT_EQ(box.isForcedAABB(), c.forceAABB);
        EXPECT_TRUE(Near(box.getScaleFactor(), c.scaleFactor));
        // Only the presence of the warning prefix is compared, so other console text does not fail
        // the row.
        EXPECT_EQ(log.find("WARNING CollisionCmp::Load") != std::string::npos, c.warns) << log;
    }

    // A sphere's scale factor is a single float, and Load accepts a plain number for it instead of
    // an array.
    SphereColliderCmp sphere;
    sphere.Load(Parse(R"({"coll_type": "DYNAMIC", "scale_factor": 0.5})"));
    EXPECT_TRUE(sphere.isDynamic());
    EXPECT_FLOAT_EQ(sphere.getScaleFactor(), 0.5f);
}

TEST_F(ColliderTest, SetCollGroupKeepsTheGroupForNamesOutsideTheTable)
{
    BoxColliderCmp box;
    box.setCollGroup("Door");
    // "Door" is group index 10; CollisionSystemTest relies on the same index.
    EXPECT_EQ(box.getCollGroupIndex(), 10);
    // "MAX_TYPES" names the end of the group table, not a group, and the empty name matches
    // nothing. Each must warn and leave the index at 10 from the last good call.
    for (const char* bad : {"MAX_TYPES", "Nope", ""})
    {
        ConsoleCapture capture;
        box.setCollGroup(bad);
        EXPECT_NE(capture.Take().find("WARNING CollisionCmp::setCollGroup"), std::string::npos) << bad;
        EXPECT_EQ(box.getCollGroupIndex(), 10) << bad;
    }
}

TEST_F(ColliderTest, BoxVolumeFollowsTheWorldRotation)
{
    // The half extents are half the world scale: (2, 4, 6) / 2 = (1, 2, 3).
    const glm::vec3 half(1.0f, 2.0f, 3.0f); // world scale (2, 4, 6)
    struct Case
    {
        const char* name;
        bool forceAABB;
        glm::quat rotation;
        bool oriented;
        glm::vec3 halfExtents;
    };
    // Quarter turns about Y keep an axis-aligned box: 0 and 180 degrees keep (1, 2, 3), and 90 and
    // 270 swap x and z to (3, 2, 1). 45 degrees and any turn about X make it oriented, and so does
    // a forced AABB that is switched off. The -90 quaternion is the 270 one with every sign
    // flipped, so it is the same rotation. It is still expected to be oriented, and QuatEquals in
    // CollisionCheckerTest likewise rejects a sign-flipped quaternion.
    const Case cases[] = {
        {"forced AABB at 45 degrees", true, TurnY(45.0f), false, half},
        {"no rotation", false, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), false, half},
        {"90 degrees swaps x and z", false, TurnY(90.0f), false, glm::vec3(3.0f, 2.0f, 1.0f)},
        {"180 degrees", false, TurnY(180.0f), false, half},
        {"270 degrees", false, glm::quat(-0.7071068f, 0.0f, 0.7071068f, 0.0f), false,
         glm::vec3(3.0f, 2.0f, 1.0f)},
        {"45 degrees", false, TurnY(45.0f), true, half},
        {"-90 degrees matches no reference", false, glm::quat(0.7071068f, 0.0f, -0.7071068f, 0.0f), true,
         half},
        {"about X", false, glm::angleAxis(glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f)), true, half},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::shared_ptr<Entity> entity = Named("box");
        // getTranlation returns a reference, so assigning to it moves the entity directly.
        entity->getTransform().getTranlation() = glm::vec3(4.0f, 5.0f, 6.0f);
        entity->getTransform().getScale() = glm::vec3(2.0f, 4.0f, 6.0f);
        entity->getTransform().setOrientation(c.rotation);
        std::shared_ptr<BoxColliderCmp> box = Memory::MakeShared<BoxColliderCmp>();
        // Set before AddComponent because the volume is read right after attaching; attaching is
        // what builds it from the transform.
        box->setForceAABB(c.forceAABB);
        entity->AddComponent(box);

        const Collisions::BoundingBox& volume =
            static_cast<const Collisions::BoundingBox&>(box->getBoundingVolume());
        EXPECT_EQ(box->isOriented(), c.oriented);
        EXPECT_EQ(volume.getType(), c.oriented ? Collisions::OBB_TYPE : Collisions::AABB_TYPE);
        EXPECT_TRUE(Near(volume.getCentre(), glm::vec3(4.0f, 5.0f, 6.0f)));
        EXPECT_TRUE(Near(volume.getHalfExtents(), c.halfExtents));
        // The radius is the length of the half extents: sqrt(1 + 4 + 9) = sqrt(14), whatever the
        // rotation.
        EXPECT_NEAR(box->getSurroundignSphereRad(), std::sqrt(14.0f), 1e-4f);
        // An oriented box reports a cube of its surrounding-sphere radius as extents; an
        // axis-aligned one reports its half extents.
        EXPECT_TRUE(Near(box->getExtends(), c.oriented ? glm::vec3(std::sqrt(14.0f)) : c.halfExtents));
        if (c.oriented)
        {
            const Collisions::OBB& obb = static_cast<const Collisions::OBB&>(volume);
            // The OBB's first axis is the rotation applied to +X.
            EXPECT_TRUE(Near(obb.getAxis(0), c.rotation * glm::vec3(1.0f, 0.0f, 0.0f)));
            EXPECT_TRUE(Collisions::QuatEquals(obb.getRotation(), c.rotation));
        }
    }
}

// Once a box has become oriented, turning it back to identity and rebuilding keeps it oriented.
// The centre still follows the new translation.
TEST_F(ColliderTest, OrientedBoxStaysOrientedAfterTurningBack)
{
    std::shared_ptr<Entity> entity = Named("box");
    entity->getTransform().setOrientation(TurnY(45.0f));
    std::shared_ptr<BoxColliderCmp> box = Memory::MakeShared<BoxColliderCmp>();
    box->setForceAABB(false);
    entity->AddComponent(box);
    ASSERT_TRUE(box->isOriented());

    entity->getTransform().setOrientation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    entity->getTransform().getTranlation() = glm::vec3(1.0f, 0.0f, 0.0f);
    box->UpdateBoundingVolume();
    EXPECT_TRUE(box->isOriented());
    EXPECT_TRUE(Near(box->getCenter(), glm::vec3(1.0f, 0.0f, 0.0f)));
}

TEST_F(ColliderTest, VolumeUsesTheWorldTransformOfAChild)
{
    std::shared_ptr<Entity> parent = Named("parent");
    parent->getTransform().getTranlation() = glm::vec3(10.0f, 0.0f, 0.0f);
    parent->getTransform().getScale() = glm::vec3(2.0f);
    std::shared_ptr<Entity> child = Named("child");
    child->getTransform().getTranlation() = glm::vec3(1.0f, 0.0f, 0.0f);
    // Parent to child, then InternalInit on the parent, before the collider is attached; the
    // child's volume is expected to use the composed world transform.
    parent->AddChild(child);
    EntityTestAccess::InternalInit(*parent);

    std::shared_ptr<SphereColliderCmp> sphere = Memory::MakeShared<SphereColliderCmp>();
    sphere->setScaleFactor(3.0f);
    child->AddComponent(sphere);
    // World position: parent translation 10 + parent scale 2 × child translation 1 = 12 on x.
    EXPECT_TRUE(Near(sphere->getCenter(), glm::vec3(12.0f, 0.0f, 0.0f)));
    EXPECT_FLOAT_EQ(sphere->getSurroundignSphereRad(), 3.0f); // 3 x world scale 2 x 0.5
}

// Only the x component of the world scale sets the radius: 2 × 0.5 = 1, even though y and z are 8.
TEST_F(ColliderTest, SphereRadiusComesFromTheWorldScaleOnX)
{
    std::shared_ptr<Entity> entity = Named("ball");
    entity->getTransform().getScale() = glm::vec3(2.0f, 8.0f, 8.0f);
    std::shared_ptr<SphereColliderCmp> sphere = Memory::MakeShared<SphereColliderCmp>();
    // An unattached sphere already reports radius 1, the same value the scale (2, 8, 8) yields
    // later.
    EXPECT_FLOAT_EQ(sphere->getSurroundignSphereRad(), 1.0f); // before any rebuild
    entity->AddComponent(sphere);
    EXPECT_FLOAT_EQ(sphere->getSurroundignSphereRad(), 1.0f);
    EXPECT_TRUE(Near(sphere->getExtends(), glm::vec3(1.0f)));
    EXPECT_EQ(sphere->getBoundingVolume().getType(), Collisions::SPHERE_TYPE);
}

// A new box and a clone both start with an empty AABB at the origin. The clone copies only the
// settings: scale factor, force flag, type, group, ghost and sphere radius.
TEST_F(ColliderTest, NewAndClonedBoxesStartWithAZeroAABB)
{
    BoxColliderCmp fresh;
    EXPECT_EQ(fresh.getBoundingVolume().getType(), Collisions::AABB_TYPE);
    EXPECT_TRUE(Near(fresh.getExtends(), glm::vec3(0.0f)));
    EXPECT_TRUE(Near(fresh.getCenter(), glm::vec3(0.0f)));
    // With no owning entity the rebuild has no transform to read, and the box must stay as it was
    // without failing.
    fresh.UpdateBoundingVolume(); // no owner: nothing to build from, nothing breaks

    std::shared_ptr<Entity> entity = Named("box");
    entity->getTransform().getTranlation() = glm::vec3(3.0f);
    entity->getTransform().setOrientation(TurnY(45.0f));
    std::shared_ptr<BoxColliderCmp> source = Memory::MakeShared<BoxColliderCmp>();
    source->setForceAABB(false);
    source->setScaleFactor(glm::vec3(2.0f));
    source->setCollType(MOVABLE_STATIC);
    source->setCollGroup("Block");
    source->setGhost(true);
    entity->AddComponent(source);
    ASSERT_TRUE(source->isOriented());

    std::shared_ptr<BoxColliderCmp> clone = std::static_pointer_cast<BoxColliderCmp>(source->Clone());
    // The clone is not oriented, sits at the origin and is unregistered, because the source's
    // built volume is not copied.
    EXPECT_FALSE(clone->isOriented());
    EXPECT_TRUE(Near(clone->getCenter(), glm::vec3(0.0f)));
    EXPECT_TRUE(Near(clone->getScaleFactor(), glm::vec3(2.0f)));
    EXPECT_FALSE(clone->isForcedAABB());
    EXPECT_FLOAT_EQ(clone->getSurroundignSphereRad(), source->getSurroundignSphereRad());
    EXPECT_TRUE(clone->isMovableStatic());
    EXPECT_EQ(clone->getCollGroup(), "Block");
    EXPECT_TRUE(clone->isGhost());
    EXPECT_FALSE(clone->isRegistered());
}

// Changing the type of a registered collider moves it from the node's static list to its dynamic
// list. The octree still holds exactly one component.
TEST_F(ColliderTest, TypeChangeRefilesARegisteredCollider)
{
    std::shared_ptr<Entity> entity = MakeBox("box", glm::vec3(0.0f), glm::vec3(1.0f), {STATIC});
    std::shared_ptr<CollisionCmp> collider = Collider(entity);
    const Collisions::Octree& tree = Algorithm().getOctree();
    const Collisions::Octree::Node* node = tree.getNodeOf(collider.get());
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->statics.size(), 1u);

    {
        ConsoleCapture capture;
        collider->setCollType(STATIC); // same type: nothing happens
        collider->setCollType(DYNAMIC);
        // Neither call may print anything: setting the same type is a no-op, and the change itself
        // warns nothing.
        EXPECT_EQ(capture.Take(), "");
    }
    node = tree.getNodeOf(collider.get());
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->statics.empty());
    ASSERT_EQ(node->dynamics.size(), 1u);
    EXPECT_EQ(node->dynamics[0], collider);
    EXPECT_EQ(tree.getCmpCount(), 1u);

    // Unregistering through the entity clears the registered flag and removes the collider from
    // every octree node.
    EntityTestAccess::UnregisterAll(*entity);
    EXPECT_FALSE(collider->isRegistered());
    EXPECT_EQ(tree.getNodeOf(collider.get()), nullptr);
}

// A static collider does not follow its entity when the world steps. Only UpdateStaticCollider
// rebuilds it and re-places it in the octree.
TEST_F(ColliderTest, StaticVolumeChangesOnlyWhenAskedFor)
{
    std::shared_ptr<Entity> wall = MakeBox("wall", glm::vec3(0.0f), glm::vec3(1.0f), {STATIC});
    std::shared_ptr<CollisionCmp> collider = Collider(wall);
    Position(wall) = glm::vec3(50.0f, 0.0f, 50.0f);
    Step();
    EXPECT_TRUE(Near(collider->getCenter(), glm::vec3(0.0f)));

    collider->UpdateStaticCollider();
    EXPECT_TRUE(Near(collider->getCenter(), glm::vec3(50.0f, 0.0f, 50.0f)));
    const Collisions::Octree::Node* node = Algorithm().getOctree().getNodeOf(collider.get());
    ASSERT_NE(node, nullptr);
    // At the origin the unit box lies on the root's splitting planes; at (50, 0, 50) it fits
    // inside a child node.
    EXPECT_NE(node, &Algorithm().getOctree().getRoot()); // re-placed deeper, off the root's planes
    EXPECT_EQ(Algorithm().getOctree().getCmpCount(), 1u);
}
