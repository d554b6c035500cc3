/*
 * Checks rays against spheres, axis-aligned boxes, oriented boxes and Transform3D boxes, and
 * checks the RayChecker and CastRayAgainstVolume dispatch over bounding volumes. Most tests are
 * tables of rays and expected results. Each row becomes a lambda that calls one intersection on a
 * RayHitData. ExpectHit runs that lambda on a fresh record and compares the hit flag, point,
 * normal and distance. A missed row is checked only against the defaults of a fresh record: a zero
 * point and a distance of FLT_MAX. Rays whose direction is zero, or too short to normalise, have
 * their own test.
 */
#include "physics/Ray.h"

#include <cfloat>
#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "physics/AABB.h"
#include "physics/OBB.h"
#include "physics/RayChecker.h"
#include "physics/RayHitData.h"
#include "physics/Sphere.h"
#include "world/Transform3D.h"

#include "PhysicsTestHelpers.h"

using PhysicsTest::Near;

namespace
{
// Most rays look along +z, towards volumes placed ahead of their origins.
const glm::vec3 cForward(0.0f, 0.0f, 1.0f);
// As half extents this gives a box of side 2, spanning -1 to 1 on each axis.
const glm::vec3 cUnit(1.0f);
// Distances along 45-degree lines, and the reach of a unit box's edge once it is turned by 45
// degrees, are multiples of this.
const float cSqrt2 = std::sqrt(2.0f);

// A rotation about +y by the given angle; at 45 degrees a unit box turns an edge, not a face,
// towards -z.
glm::quat TurnAboutY(float degrees)
{
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f));
}

// True only when every component of the point, the normal and the distance is finite; a fresh
// record's FLT_MAX counts as finite.
bool Finite(const RayHitData& hit)
{
    return std::isfinite(hit.point.x) && std::isfinite(hit.point.y) && std::isfinite(hit.point.z) &&
           std::isfinite(hit.normal.x) && std::isfinite(hit.normal.y) && std::isfinite(hit.normal.z) &&
           std::isfinite(hit.distance);
}

// Point, normal and distance are read only when hit is true. Box rows leave the normal as {}, so
// they expect the box intersections to report a zero normal.
struct Expected
{
    bool hit;
    glm::vec3 point;
    glm::vec3 normal;
    float distance;
};

// Runs one test on a fresh record and compares; a miss must leave the record as it was.
template <typename Test> void ExpectHit(const char* what, Test&& test, const Expected& e)
{
    SCOPED_TRACE(what);
    RayHitData out;
    // ASSERT returns from this helper only, so a wrong hit flag skips the detail checks for this
    // row while the calling loop goes on.
    ASSERT_EQ(test(out), e.hit);
    if (!e.hit)
    {
        // These are a fresh record's point and distance, so a miss that wrote either one fails
        // here.
        EXPECT_EQ(out.point, glm::vec3(0.0f));
        EXPECT_EQ(out.distance, FLT_MAX);
        return;
    }
    EXPECT_TRUE(Near(out.point, e.point));
    EXPECT_TRUE(Near(out.normal, e.normal));
    EXPECT_NEAR(out.distance, e.distance, 1e-4f);
}
} // namespace

TEST(RayTest, DirectionIsNormalisedUnlessItIsNearZero)
{
    struct Case
    {
        glm::vec3 given;
        glm::vec3 stored;
    };
    // (0,0,2) has length 2 and (3,4,0) has length 5, giving the unit vectors shown. A length of
    // 0.00005 is below the 0.0001 cutoff and stays as given, while exactly 0.0001 becomes (1,0,0).
    const Case cases[] = {
        {{0, 0, 2}, {0, 0, 1}},       {{3, 4, 0}, {0.6f, 0.8f, 0}}, {{0, 0, 0.00005f}, {0, 0, 0.00005f}},
        {{0.0001f, 0, 0}, {1, 0, 0}}, // the bound itself is not near zero
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        Ray set;
        set.setDirection(c.given);
        // setDirection is compared exactly and the constructor only within tolerance; the given z
        // labels a failure.
        EXPECT_EQ(set.getDirection(), c.stored) << c.given.z;
        // The constructor follows the same rule, so a zero direction does not become NaN.
        const Ray built(glm::vec3(1, 2, 3), c.given);
        EXPECT_TRUE(Near(built.getDirection(), c.stored));
        EXPECT_EQ(built.getOrigin(), glm::vec3(1, 2, 3));
    }
    // A default-constructed ray has a zero origin and a zero direction.
    const Ray none;
    EXPECT_EQ(none.getOrigin(), glm::vec3(0.0f));
    EXPECT_EQ(none.getDirection(), glm::vec3(0.0f));
}

TEST(RayTest, SphereHitsTheNearSideOrFromInsideTheFarSide)
{
    struct Case
    {
        const char* what;
        glm::vec3 origin;
        glm::vec3 direction;
        Expected expected;
    };
    // From (0,0,-5) the near side is z = -1, 4 away. From the centre the ray leaves through the
    // far side at distance 1, with an outward normal. On the slant the direction becomes
    // (1,1,0)/√2 and the centre is 5√2 away, so the hit is 5√2 - 1 away at -(1,1,0)/√2. That point
    // is also the normal of a unit sphere at the origin. At y = 1 the ray only touches the sphere
    // and still counts as a hit.
    const Case cases[] = {
        {"from outside", {0, 0, -5}, cForward, {true, {0, 0, -1}, {0, 0, -1}, 4.0f}},
        {"from the centre", {0, 0, 0}, cForward, {true, {0, 0, 1}, {0, 0, 1}, 1.0f}},
        {"sphere behind the origin", {0, 0, 5}, cForward, {false, {}, {}, 0}},
        {"passing beside", {0, 1.01f, -5}, cForward, {false, {}, {}, 0}},
        {"grazing the top", {0, 1, -5}, cForward, {true, {0, 1, 0}, {0, 1, 0}, 5.0f}},
        {"along a slant",
         {-5, -5, 0},
         {1, 1, 0},
         {true, {-1 / cSqrt2, -1 / cSqrt2, 0}, {-1 / cSqrt2, -1 / cSqrt2, 0}, 5 * cSqrt2 - 1}},
    };
    for (const Case& c : cases)
    {
        const Ray ray(c.origin, c.direction);
        ExpectHit(
            c.what, [&](RayHitData& out) { return ray.IntersectSphere(glm::vec3(0.0f), 1.0f, out); },
            c.expected);
    }
    // A sphere away from the origin: the normal is taken about its own centre and scaled by its radius.
    const Ray down(glm::vec3(3, 10, 0), glm::vec3(0, -1, 0));
    // The ray drops from y = 10 and meets the radius-2 sphere at y = 2 + 2 = 4, 6 units down.
    // Point minus centre is (0,2,0), and dividing by 2 gives (0,1,0).
    ExpectHit("off-centre sphere",
              [&](RayHitData& out) { return down.IntersectSphere(glm::vec3(3, 2, 0), 2.0f, out); },
              {true, {3, 4, 0}, {0, 1, 0}, 6.0f});
}

TEST(RayTest, AxisAlignedBoxUsesTheSlabTest)
{
    const glm::vec3 origin(0.0f);
    struct Case
    {
        const char* what;
        glm::vec3 rayOrigin;
        glm::vec3 direction;
        glm::vec3 centre;
        glm::vec3 halfExtents;
        Expected expected;
    };
    // A ray at x = 1 lies on the face plane and still hits, entering at z = -1. From inside, the
    // point reported is the entry face behind the origin, at distance 1. The off-centre box spans
    // x -1..1 and y 2..6; the ray x = -5 + s, y = s reaches x = -1 at s = 4 with y = 4 inside, so
    // the distance is 4√2. Past the corner, x lies in 1..3 only for s in 6..8 and y in -1..1 only
    // for s in -1..1. These intervals are disjoint, so the ray misses.
    const Case cases[] = {
        {"head on", {0, 0, -5}, cForward, origin, cUnit, {true, {0, 0, -1}, {}, 4.0f}},
        {"parallel outside the x faces", {2, 0, -5}, cForward, origin, cUnit, {false, {}, {}, 0}},
        {"parallel on an x face", {1, 0, -5}, cForward, origin, cUnit, {true, {1, 0, -1}, {}, 4.0f}},
        {"box behind the origin", {0, 0, 5}, cForward, origin, cUnit, {false, {}, {}, 0}},
        {"from inside: the entry point behind",
         {0, 0, 0},
         cForward,
         origin,
         cUnit,
         {true, {0, 0, -1}, {}, 1.0f}},
        {"slanted, off-centre box",
         {-5, 0, 0},
         {1, 1, 0},
         {0, 4, 0},
         {1, 2, 1},
         {true, {-1, 4, 0}, {}, 4 * cSqrt2}},
        {"slanted past the corner", {-5, 0, 0}, {1, 1, 0}, {2, 0, 0}, cUnit, {false, {}, {}, 0}},
    };
    for (const Case& c : cases)
    {
        const Ray ray(c.rayOrigin, c.direction);
        ExpectHit(
            c.what, [&](RayHitData& out) { return ray.IntersectAABB(c.centre, c.halfExtents, out); },
            c.expected);
    }
}

TEST(RayTest, OrientedBoxAndTransformBox)
{
    // A unit box turned 45 degrees about y points an edge at -z: at x = 1.2 its faces are only
    // 1.414 - 1.2 from the centre plane, where an axis-aligned box would be hit at z = -1.
    const glm::quat turned = TurnAboutY(45.0f);
    // At y = 0 the turned box's cross-section is the diamond |x| + |z| <= √2. At x = 1.2 the ray
    // enters at z ≈ -0.214 and travels 5 + edgeZ ≈ 4.786.
    const float edgeZ = -(cSqrt2 - 1.2f);
    struct Case
    {
        const char* what;
        glm::vec3 rayOrigin;
        glm::vec3 direction;
        glm::vec3 halfExtents;
        glm::quat rotation;
        Expected expected;
    };
    // glm's constructor takes w first, so this is the identity rotation.
    const glm::quat none(1, 0, 0, 0);
    // Head on, the turned edge lies √2 ahead of the centre, so the hit is at z = -√2, 5 - √2 away.
    // At x = 1.45 the ray passes beyond the diamond's corner at x = √2 ≈ 1.414.
    const Case cases[] = {
        {"unturned", {0, 0, -5}, cForward, cUnit, none, {true, {0, 0, -1}, {}, 4.0f}},
        {"unturned, long box", {-5, 0, 0}, {1, 0, 0}, {2, 1, 1}, none, {true, {-2, 0, 0}, {}, 3.0f}},
        {"turned, onto the edge",
         {0, 0, -5},
         cForward,
         cUnit,
         turned,
         {true, {0, 0, -cSqrt2}, {}, 5 - cSqrt2}},
        {"turned, beside the edge",
         {1.2f, 0, -5},
         cForward,
         cUnit,
         turned,
         {true, {1.2f, 0, edgeZ}, {}, 5 + edgeZ}},
        {"turned, past the corner", {1.45f, 0, -5}, cForward, cUnit, turned, {false, {}, {}, 0}},
    };
    for (const Case& c : cases)
    {
        const Ray ray(c.rayOrigin, c.direction);
        ExpectHit(
            c.what,
            [&](RayHitData& out)
            { return ray.IntersectOBB(glm::vec3(0.0f), c.halfExtents, c.rotation, out); },
            c.expected);
        // The same box as a transform: scale is twice the half extents.
        const Transform3D box(glm::vec3(0.0f), c.halfExtents * 2.0f, c.rotation);
        // IntersectBox must agree with IntersectOBB on every row, the miss included.
        ExpectHit(
            c.what, [&](RayHitData& out) { return ray.IntersectBox(box, out); }, c.expected);
    }

    // The box moved away from the origin.
    const Ray ray(glm::vec3(10, 3, -5), cForward);
    // The ray runs along z at the centre's x and y, so it meets the turned edge at z = 2 - √2,
    // which is 7 - √2 from z = -5.
    ExpectHit("turned and moved",
              [&](RayHitData& out) { return ray.IntersectOBB(glm::vec3(10, 3, 2), cUnit, turned, out); },
              {true, {10, 3, 2 - cSqrt2}, {}, 7 - cSqrt2});
}

TEST(RayTest, RayWithoutDirectionMeetsOnlyWhatHoldsItsOrigin)
{
    // A zero direction, and one too short to normalise, which is kept as given.
    const Ray still(glm::vec3(0.5f, 0, 0), glm::vec3(0.0f));
    const Ray creeping(glm::vec3(0.5f, 0, 0), glm::vec3(0, 0.00005f, 0));
    const Ray outside(glm::vec3(5, 0, 0), glm::vec3(0.0f));
    const glm::quat turned = TurnAboutY(30.0f);
    for (const Ray* ray : {&still, &creeping, &outside})
    {
        // The two near-still rays start at x = 0.5, inside the unit box and sphere; the third
        // starts at x = 5, outside them.
        const bool inside = ray != &outside;
        RayHitData box, oriented, sphere;
        EXPECT_EQ(ray->IntersectAABB(glm::vec3(0.0f), cUnit, box), inside);
        EXPECT_EQ(ray->IntersectOBB(glm::vec3(0.0f), cUnit, turned, oriented), inside);
        EXPECT_EQ(ray->IntersectSphere(glm::vec3(0.0f), 1.0f, sphere), inside);
        // A ray without direction must leave every field finite, whether it hits or misses.
        for (const RayHitData* hit : {&box, &oriented, &sphere})
            EXPECT_TRUE(Finite(*hit));
    }
    // With no direction the only point reached is the origin itself, at distance 0.
    for (const Ray* ray : {&still, &creeping})
    {
        RayHitData hit;
        ASSERT_TRUE(ray->IntersectAABB(glm::vec3(0.0f), cUnit, hit));
        EXPECT_TRUE(Near(hit.point, ray->getOrigin()));
        EXPECT_EQ(hit.distance, 0.0f);
    }
}

TEST(RayTest, RayCheckersAndCastsByVolumeKind)
{
    using namespace Collisions;
    const AABB box(glm::vec3(0, 0, 4), cUnit);
    const OBB turnedBox(glm::vec3(0, 0, 4), cUnit, TurnAboutY(45.0f));
    const Sphere sphere(glm::vec3(0, 0, 4), 1.0f);
    RayChecker<AABB> boxChecker;
    RayChecker<OBB> orientedChecker;
    RayChecker<Sphere> sphereChecker;

    struct Case
    {
        const char* what;
        IRayChecker& checker;
        const IBoundingVolume& volume;
        glm::vec3 rayOrigin;
        Expected check;     // the ray test alone
        float castDistance; // a cast: 0 from inside or on the volume
    };
    // From inside, Check returns a surface point with its distance: the box's entry face behind at
    // z = 3, or the sphere's far side at z = 5. The cast keeps that point but reports distance 0.
    // The turned box is entered at z = 4 - √2.
    const Case cases[] = {
        {"box from outside", boxChecker, box, {0, 0, 0}, {true, {0, 0, 3}, {}, 3.0f}, 3.0f},
        {"box from inside", boxChecker, box, {0, 0, 4.5f}, {true, {0, 0, 3}, {}, 1.5f}, 0.0f},
        {"box from its face", boxChecker, box, {0, 0, 3}, {true, {0, 0, 3}, {}, 0.0f}, 0.0f},
        {"turned box from outside",
         orientedChecker,
         turnedBox,
         {0, 0, 0},
         {true, {0, 0, 4 - cSqrt2}, {}, 4 - cSqrt2},
         4 - cSqrt2},
        {"turned box from inside",
         orientedChecker,
         turnedBox,
         {0, 0, 4},
         {true, {0, 0, 4 - cSqrt2}, {}, cSqrt2},
         0.0f},
        {"sphere from outside", sphereChecker, sphere, {0, 0, 0}, {true, {0, 0, 3}, {0, 0, -1}, 3.0f}, 3.0f},
        {"sphere from inside", sphereChecker, sphere, {0, 0, 4}, {true, {0, 0, 5}, {0, 0, 1}, 1.0f}, 0.0f},
    };
    for (const Case& c : cases)
    {
        const Ray ray(c.rayOrigin, cForward);
        ExpectHit(
            c.what, [&](RayHitData& out) { return c.checker.Check(ray, c.volume, out); }, c.check);
        RayHitData cast;
        // The cast must hit whenever Check does and report the same point; only the distance
        // differs, for origins inside or on the volume.
        ASSERT_TRUE(CastRayAgainstVolume(ray, c.volume, cast)) << c.what;
        EXPECT_TRUE(Near(cast.point, c.check.point)) << c.what;
        EXPECT_NEAR(cast.distance, c.castDistance, 1e-4f) << c.what;
    }

    // Volumes behind the ray are missed by the cast as well.
    const Ray away(glm::vec3(0, 0, 10), cForward);
    for (const IBoundingVolume* volume :
         {static_cast<const IBoundingVolume*>(&box), static_cast<const IBoundingVolume*>(&turnedBox),
          static_cast<const IBoundingVolume*>(&sphere)})
    {
        RayHitData out;
        EXPECT_FALSE(CastRayAgainstVolume(away, *volume, out)) << volume->getType();
        EXPECT_EQ(out.distance, FLT_MAX);
    }
}
