/*
 * Exercises each CollisionChecker pairing of AABB, OBB and Sphere through the ICollisionCheker
 * interface, as the collision algorithm calls them. Each call reports overlap, a contact normal
 * and a penetration depth. The Inverse variants take their arguments in swapped order and give the
 * opposite normal. A miss must leave the ContactData untouched. Further tests cover the static
 * point-in-box check, the type numbers and RTTI records of the volumes, and the per-component
 * tolerance of QuatEquals.
 */
#include "physics/CollisionChecker.h"

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "physics/AABB.h"
#include "physics/BoundingBox.h"
#include "physics/IBoundingVolume.h"
#include "physics/OBB.h"
#include "physics/Sphere.h"

#include "PhysicsTestHelpers.h"

using namespace Collisions;
using PhysicsTest::Near;

namespace
{
// Half extents of 1, so each box spans ±1 around its centre.
const glm::vec3 cUnit(1.0f);

// Builds a rotation of the given number of degrees about +Z.
glm::quat TurnAboutZ(float degrees)
{
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f));
}

// The checkers reached as the collision-checking algorithm reaches them: through the interface.
struct Checkers
{
    CollisionChecker<AABB, AABB> boxBox;
    CollisionChecker<OBB, OBB> orientedOriented;
    CollisionChecker<AABB, OBB> boxOriented;
    CollisionChecker<AABB, OBB>::Inverse orientedBox;
    CollisionChecker<Sphere, Sphere> sphereSphere;
    CollisionChecker<Sphere, AABB> sphereBox;
    CollisionChecker<Sphere, AABB>::Inverse boxSphere;
    CollisionChecker<Sphere, OBB> sphereOriented;
    CollisionChecker<Sphere, OBB>::Inverse orientedSphere;
};
} // namespace

TEST(CollisionCheckerTest, ShapeTestsReportOverlapNormalAndPenetration)
{
    Checkers c;
    const AABB origin(glm::vec3(0.0f), cUnit);
    const AABB touchingOnX(glm::vec3(2.0f, 0.0f, 0.0f), cUnit);
    const AABB justApartOnX(glm::vec3(2.01f, 0.0f, 0.0f), cUnit);
    const AABB diagonal(glm::vec3(1.5f, 1.5f, 0.0f), cUnit);
    const AABB above(glm::vec3(0.3f, 1.5f, 0.1f), cUnit);
    const Sphere atOrigin(glm::vec3(0.0f), 1.0f);
    const Sphere bigAtOrigin(glm::vec3(0.0f), 2.0f);
    const Sphere behindOnZ(glm::vec3(0.0f, 0.0f, -1.5f), 1.0f);
    const Sphere farAway(glm::vec3(0.0f, 0.0f, -2.5f), 0.4f);
    const Sphere insideBox(glm::vec3(0.2f, -0.3f, 0.1f), 0.5f);
    const Sphere onBoxTop(glm::vec3(0.0f, 2.0f, 0.0f), 1.0f);
    const Sphere overBoxTop(glm::vec3(0.0f, 2.01f, 0.0f), 1.0f);
    const Sphere rightOfBox(glm::vec3(1.5f, 0.0f, 0.0f), 1.0f);
    // Near the corner (1, 1) of an axis-aligned unit box; a box turned 45 degrees keeps its face at
    // distance 1 from the centre along (1, 1, 0) and so misses it.
    const Sphere nearCorner(glm::vec3(1.3f, 1.3f, 0.0f), 0.5f);
    // The sphere's centre lies 1.5 from the origin along (1, 1, 0). The turned face is at 1, so
    // the gap is 0.5, and a radius of 0.6 gives a penetration of 0.1.
    const float faceDistance = 1.5f / std::sqrt(2.0f);
    const Sphere againstTurnedFace(glm::vec3(faceDistance, faceDistance, 0.0f), 0.6f);
    // Turned 45 degrees about Z, the unit box reaches sqrt(2) ≈ 1.414 along x.
    const OBB turned(glm::vec3(0.0f), cUnit, TurnAboutZ(45.0f));
    // Two turned boxes reach 2 × 1.414 = 2.828 together along x. A distance of 2.5 overlaps and
    // 2.9 does not.
    const OBB turnedOverlapping(glm::vec3(2.5f, 0.0f, 0.0f), cUnit, TurnAboutZ(45.0f));
    const OBB turnedApart(glm::vec3(2.9f, 0.0f, 0.0f), cUnit, TurnAboutZ(45.0f));
    // Against the axis-aligned box, whose face is at 1: at 2.3 the turned corner reaches 2.3 −
    // 1.414 = 0.886, which is inside. At 2.5 it reaches 1.086, which is outside.
    const OBB turnedNearBox(glm::vec3(2.3f, 0.0f, 0.0f), cUnit, TurnAboutZ(45.0f));
    const OBB turnedBeyondBox(glm::vec3(2.5f, 0.0f, 0.0f), cUnit, TurnAboutZ(45.0f));
    // Boxes turned about different axes whose edges pass each other: only an edge-by-edge axis
    // separates them.
    const OBB longTurnedAboutX(glm::vec3(0.0f), glm::vec3(1.0f, 2.0f, 0.5f),
                               glm::angleAxis(glm::radians(45.0f), glm::vec3(1, 0, 0)));
    const glm::vec3 skew = glm::normalize(glm::vec3(1.0f, -1.0f, 1.0f));
    const glm::quat aboutY = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
    // The same direction at 2.3 and at 2.45; only the larger distance is expected to separate.
    const OBB edgesMeeting(skew * 2.3f, cUnit, aboutY);
    const OBB edgesPassing(skew * 2.45f, cUnit, aboutY);
    const glm::vec3 diagonalNormal = glm::normalize(glm::vec3(1.0f, 1.0f, 0.0f));

    struct Case
    {
        const char* what;
        ICollisionCheker& checker;
        const IBoundingVolume& a;
        const IBoundingVolume& b;
        bool overlap;
        glm::vec3 normal;
        float penetration;
    };
    // Box against box: the normal points from B toward A, and an overlap of 0 still counts as
    // contact. Every box-box penetration carries an extra 0.0001 (0.0001, 0.5001, 2.0001), and a
    // gap of 0.01 already misses. A tie between x and y resolves to x. Coincident boxes give +x.
    // Spheres that share a centre give +y and the sum of their radii, 3. Spheres 1.5 apart with
    // radii summing to 2 give 0.5. Near the box corner the closest point is (1, 1, 0), 0.3 ×
    // sqrt(2) ≈ 0.424 away, so the penetration is 0.5 − 0.424. Any pairing with an OBB that
    // overlaps is expected to report a zero normal and zero penetration.
    const Case cases[] = {
        {"touching boxes, A on the negative side", c.boxBox, origin, touchingOnX, true, {-1, 0, 0}, 0.0001f},
        {"touching boxes, A on the positive side", c.boxBox, touchingOnX, origin, true, {1, 0, 0}, 0.0001f},
        {"boxes just apart", c.boxBox, origin, justApartOnX, false, {}, 0},
        {"equal overlap on x and y: x wins", c.boxBox, origin, diagonal, true, {-1, 0, 0}, 0.5001f},
        {"least overlap on y", c.boxBox, above, origin, true, {0, 1, 0}, 0.5001f},
        {"coincident cubes", c.boxBox, origin, origin, true, {1, 0, 0}, 2.0001f},
        {"spheres with one centre", c.sphereSphere, atOrigin, bigAtOrigin, true, {0, 1, 0}, 3.0f},
        {"spheres apart along z", c.sphereSphere, behindOnZ, atOrigin, true, {0, 0, -1}, 0.5f},
        {"spheres too far", c.sphereSphere, farAway, atOrigin, false, {}, 0},
        {"sphere centre inside box", c.sphereBox, insideBox, origin, true, {0, 1, 0}, 0.5f},
        {"sphere on box top", c.sphereBox, onBoxTop, origin, true, {0, 1, 0}, 0.0f},
        {"sphere over box top", c.sphereBox, overBoxTop, origin, false, {}, 0},
        {"sphere beside box", c.sphereBox, rightOfBox, origin, true, {1, 0, 0}, 0.5f},
        {"sphere near box corner", c.sphereBox, nearCorner, origin, true, diagonalNormal,
         0.5f - std::sqrt(0.18f)},
        {"box against sphere negates the normal", c.boxSphere, origin, rightOfBox, true, {-1, 0, 0}, 0.5f},
        {"turned box misses the sphere near the corner", c.sphereOriented, nearCorner, turned, false, {}, 0},
        {"sphere against a turned face", c.sphereOriented, againstTurnedFace, turned, true, diagonalNormal,
         0.1f},
        {"turned box against sphere", c.orientedSphere, turned, againstTurnedFace, true, -diagonalNormal,
         0.1f},
        {"turned boxes overlap: no normal", c.orientedOriented, turned, turnedOverlapping, true, {}, 0},
        {"turned boxes apart", c.orientedOriented, turned, turnedApart, false, {}, 0},
        {"turned boxes meeting at their edges",
         c.orientedOriented,
         longTurnedAboutX,
         edgesMeeting,
         true,
         {},
         0},
        {"turned boxes apart across their edges",
         c.orientedOriented,
         longTurnedAboutX,
         edgesPassing,
         false,
         {},
         0},
        {"box and turned box overlap: no normal", c.boxOriented, origin, turnedNearBox, true, {}, 0},
        {"box and turned box apart", c.boxOriented, origin, turnedBeyondBox, false, {}, 0},
        {"turned box against box: no normal", c.orientedBox, turnedNearBox, origin, true, {}, 0},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        ContactData fresh;
        // ASSERT ends the whole test at the first wrong overlap result, because the later fields
        // are meaningless without it.
        ASSERT_EQ(k.checker.Check(k.a, k.b, fresh), k.overlap);
        if (k.overlap)
        {
            EXPECT_TRUE(Near(fresh.normal, k.normal));
            EXPECT_NEAR(fresh.penetration, k.penetration, 1e-4f);
            continue;
        }
        // A miss writes nothing.
        ContactData used;
        // Sentinel values that only a write by Check could change.
        used.normal = glm::vec3(7.0f);
        used.penetration = 7.0f;
        EXPECT_FALSE(k.checker.Check(k.a, k.b, used));
        EXPECT_EQ(used.normal, glm::vec3(7.0f));
        EXPECT_EQ(used.penetration, 7.0f);
    }
}

TEST(CollisionCheckerTest, BoxTestWritesOnlyTheNormalComponentOfItsAxis)
{
    // Callers hand a fresh record; the other two components are left as they were.
    ContactData out;
    // Pre-filled, so any component the test touches shows up.
    out.normal = glm::vec3(5.0f, 6.0f, 7.0f);
    const AABB a(glm::vec3(0.0f, 1.5f, 0.0f), cUnit);
    const AABB b(glm::vec3(0.0f), cUnit);
    // The extra parentheses keep the comma in the template arguments out of the macro's argument
    // list.
    ASSERT_TRUE((CollisionChecker<AABB, AABB>::Check(a, b, out)));
    // A sits 1.5 above B, so y is the axis of least overlap. Only y is written, with 1, and x and
    // z keep 5 and 7.
    EXPECT_EQ(out.normal, glm::vec3(5.0f, 1.0f, 7.0f));
}

TEST(CollisionCheckerTest, PointInBoxThroughTheStaticSphereTest)
{
    // Point lights test a point (a sphere of radius 0) against a box without a checker object.
    const AABB box(glm::vec3(1.0f, 2.0f, 3.0f), glm::vec3(1.0f, 2.0f, 3.0f));
    struct Case
    {
        glm::vec3 point;
        bool inside;
    };
    // Both corners count as inside, and points 0.01 beyond a face count as outside.
    const Case cases[] = {
        {{1, 2, 3}, true},      {{0, 0, 0}, true},       {{2, 4, 6}, true},
        {{2.01f, 2, 3}, false}, {{1, -0.01f, 3}, false},
    };
    for (const Case& k : cases)
    {
        ContactData out;
        EXPECT_EQ((CollisionChecker<Sphere, AABB>::Check(Sphere(k.point, 0.0f), box, out)), k.inside)
            << k.point.x << ", " << k.point.y << ", " << k.point.z;
    }
}

TEST(CollisionCheckerTest, VolumesCarryTheirKindAndTypeRecord)
{
    const AABB box;
    const OBB oriented;
    const Sphere sphere;
    struct Case
    {
        const IBoundingVolume& volume;
        int type;
        const RTTI& record;
        const char* name;
        const RTTI* parent;
    };
    // The type numbers are AABB 0, OBB 1 and Sphere 2. Both box kinds derive from BoundingBox,
    // while Sphere derives straight from IBoundingVolume.
    const Case cases[] = {
        {box, 0, AABB::scType, "class Collisions::AABB", &BoundingBox::scType},
        {oriented, 1, OBB::scType, "class Collisions::OBB", &BoundingBox::scType},
        {sphere, 2, Sphere::scType, "class Collisions::Sphere", &IBoundingVolume::scType},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(k.volume.getType(), k.type);
        // Compares addresses: each volume must return its class's one static record, not a copy.
        EXPECT_TRUE(&k.volume.getRTTI() == &k.record);
        EXPECT_EQ(std::string(k.record.name()), k.name);
        EXPECT_EQ(k.record.getBaseType(), k.parent);
    }
    EXPECT_EQ(std::string(BoundingBox::scType.name()), "class Collisions::BoundingBox");
    EXPECT_EQ(BoundingBox::scType.getBaseType(), &IBoundingVolume::scType);
    // IBoundingVolume is the root of the chain, so it has no base type.
    EXPECT_EQ(IBoundingVolume::scType.getBaseType(), nullptr);

    // A default oriented box has zero axes and the identity rotation; a built one takes its axes from
    // the rotation.
    EXPECT_EQ(oriented.getAxis(0), glm::vec3(0.0f));
    EXPECT_EQ(oriented.getRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    const OBB turned(glm::vec3(0.0f), cUnit, TurnAboutZ(90.0f));
    // A 90-degree turn about Z maps x to y and y to −x, and leaves z unchanged.
    EXPECT_TRUE(Near(turned.getAxis(0), glm::vec3(0, 1, 0)));
    EXPECT_TRUE(Near(turned.getAxis(1), glm::vec3(-1, 0, 0)));
    EXPECT_TRUE(Near(turned.getAxis(2), glm::vec3(0, 0, 1)));
}

// Every component must differ by less than the tolerance. A difference of 0.00009 on each
// component passes. A difference of 0.0001 on a single component fails, and so does 0.0002 on w. A
// sign flip, which is the same rotation, also fails.
TEST(CollisionCheckerTest, QuatEqualsNeedsEveryComponentStrictlyWithinTolerance)
{
    const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
    struct Case
    {
        glm::quat other; // (w, x, y, z)
        bool equal;
    };
    const Case cases[] = {
        {glm::quat(1.0f, 0.0f, 0.0f, 0.0f), true},
        {glm::quat(0.99995f, 0.00009f, -0.00009f, 0.00005f), true},
        {glm::quat(1.0f, 0.0f, 0.0001f, 0.0f), false},
        {glm::quat(0.9998f, 0.0f, 0.0f, 0.0f), false},
        {glm::quat(-1.0f, 0.0f, 0.0f, 0.0f), false}, // the same rotation, other sign
    };
    for (const Case& k : cases)
        EXPECT_EQ(QuatEquals(identity, k.other), k.equal)
            << k.other.w << ", " << k.other.x << ", " << k.other.y << ", " << k.other.z;
}
