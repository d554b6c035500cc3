/*
 * Checks Plane3D's side tests, its construction from three points or from a point and a normal,
 * and its segment and ray crossings. A crossing reports a point and a line parameter, and no
 * crossing reports NO_INTERSECTION with the output left untouched.
 */
#include "physics/Plane3D.h"

#include <gtest/gtest.h>

#include "physics/Ray.h"

#include "PhysicsTestHelpers.h"

using PhysicsTest::Near;

TEST(Plane3DTest, CoordinatePlanesAndSides)
{
    // Each coordinate plane's normal is the axis missing from its name.
    EXPECT_EQ(Plane3D::XY.getNormal(), glm::vec3(0, 0, 1));
    EXPECT_EQ(Plane3D::YZ.getNormal(), glm::vec3(1, 0, 0));
    EXPECT_EQ(Plane3D::ZX.getNormal(), glm::vec3(0, 1, 0));

    struct Case
    {
        const Plane3D& plane;
        glm::vec3 point;
        bool behind;
    };
    // A point on the plane counts as in front, so isBehind holds only for points strictly on the
    // negative side of the normal.
    const Case cases[] = {
        {Plane3D::XY, {0, 0, -1}, true},
        {Plane3D::XY, {5, -3, 0}, false}, // on the plane counts as in front
        {Plane3D::XY, {0, 0, 0.5f}, false},
        {Plane3D::YZ, {-0.1f, 9, 9}, true},
        {Plane3D::ZX, {3, -0.001f, 3}, true},
        {Plane3D::ZX, {3, 2, 3}, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.plane.isBehind(c.point), c.behind) << c.point.x << ", " << c.point.y << ", " << c.point.z;
        EXPECT_EQ(c.plane.isBehind(c.point.x, c.point.y, c.point.z), c.behind);
        // In every case, isInFront and the three-float overloads agree with isBehind's answer.
        EXPECT_EQ(c.plane.isInFront(c.point), !c.behind);
        EXPECT_EQ(c.plane.isInFront(c.point.x, c.point.y, c.point.z), !c.behind);
    }
}

TEST(Plane3DTest, BuiltFromPointsOrFromPointAndNormal)
{
    // Three points: the normal is normalised and follows their winding.
    const Plane3D raised(glm::vec3(0, 0, 2), glm::vec3(3, 0, 2), glm::vec3(0, 3, 2));
    EXPECT_TRUE(Near(raised.getNormal(), glm::vec3(0, 0, 1)));
    EXPECT_FLOAT_EQ(raised.getOffset(), -2.0f);
    EXPECT_TRUE(raised.isBehind(glm::vec3(0, 0, 1.9f)));

    // Point and normal: the normal is kept as given.
    Plane3D scaled;
    // With the normal (0,0,4), the offset is -(0,0,4)·(0,0,2) = -8. The point (0,0,2) then gives 8
    // - 8 = 0, which is not behind.
    scaled.Build(glm::vec3(0, 0, 2), glm::vec3(0, 0, 4));
    EXPECT_EQ(scaled.getNormal(), glm::vec3(0, 0, 4));
    EXPECT_FLOAT_EQ(scaled.getOffset(), -8.0f);
    EXPECT_TRUE(scaled.isBehind(glm::vec3(0, 0, 1.9f)));
    EXPECT_FALSE(scaled.isBehind(glm::vec3(0, 0, 2.0f)));
}

TEST(Plane3DTest, SegmentCrossings)
{
    const glm::vec3 untouched(7.0f);
    struct Case
    {
        const char* what;
        glm::vec3 a;
        glm::vec3 b;
        bool crosses;
        glm::vec3 point;
        float t;
    };
    // For the slanted segment, z goes from -1 to 3, so t = 1/4 and x = -2 + 4·0.25 = -1. Ending on
    // the plane counts as a crossing, but starting on it and going up does not.
    const Case cases[] = {
        {"through the plane", {0, 0, -1}, {0, 0, 1}, true, {0, 0, 0}, 0.5f},
        {"slanted, upwards", {-2, 1, -1}, {2, 1, 3}, true, {-1, 1, 0}, 0.25f},
        {"downwards", {0, 0, 3}, {0, 0, -1}, true, {0, 0, 0}, 0.75f},
        {"ending on the plane", {0, 0, -1}, {0, 0, 0}, true, {0, 0, 0}, 1.0f},
        {"wholly in front", {0, 0, 1}, {0, 0, 2}, false, {}, Plane3D::NO_INTERSECTION},
        {"wholly behind", {0, 0, -1}, {1, 1, -2}, false, {}, Plane3D::NO_INTERSECTION},
        {"starting on the plane, going up", {0, 0, 0}, {0, 0, 1}, false, {}, Plane3D::NO_INTERSECTION},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // out starts at a sentinel so a non-crossing case can check it was left untouched.
        glm::vec3 out = untouched;
        ASSERT_EQ(Plane3D::XY.getIntersectionPoint(c.a, c.b, out), c.crosses);
        EXPECT_TRUE(Near(out, c.crosses ? c.point : untouched));
        // isIntersecting gives the segment parameter t of the crossing, or NO_INTERSECTION when
        // there is none.
        EXPECT_NEAR(Plane3D::XY.isIntersecting(c.a, c.b), c.t, 1e-5f);
    }

    // The line parameter has no side test and may lie outside the segment; a parallel line has none.
    EXPECT_NEAR(Plane3D::XY.getIntersectionValue(glm::vec3(0, 0, 2), glm::vec3(0, 0, 3)), -2.0f, 1e-5f);
    // A line parallel to the plane has no parameter at all.
    EXPECT_EQ(Plane3D::XY.getIntersectionValue(glm::vec3(0, 0, 2), glm::vec3(5, 5, 2)),
              Plane3D::NO_INTERSECTION);
}

TEST(Plane3DTest, RayCrossingsLookAheadAFixedLength)
{
    // getIntersectionPoint looks 100 units along the ray, isIntersecting 999999.
    const Ray shortRay(glm::vec3(0, 0, -5), glm::vec3(0, 0, 1));
    const Ray longRay(glm::vec3(3, 0, -200), glm::vec3(0, 0, 1));
    const Ray away(glm::vec3(0, 0, -5), glm::vec3(0, 0, -1));
    glm::vec3 out(7.0f);

    EXPECT_TRUE(Plane3D::XY.getIntersectionPoint(shortRay, out));
    EXPECT_TRUE(Near(out, glm::vec3(0, 0, 0)));
    // The hit lies 5 units along the ray, so its parameter over the 999999 look-ahead is 5/999999.
    EXPECT_NEAR(Plane3D::XY.isIntersecting(shortRay), 5.0f / 999999.0f, 1e-9f);

    out = glm::vec3(7.0f);
    // The plane is 200 units away, beyond the 100-unit look-ahead, so no point is reported and out
    // keeps its sentinel. isIntersecting's longer look-ahead still finds the crossing.
    EXPECT_FALSE(Plane3D::XY.getIntersectionPoint(longRay, out));
    EXPECT_EQ(out, glm::vec3(7.0f));
    EXPECT_NEAR(Plane3D::XY.isIntersecting(longRay), 200.0f / 999999.0f, 1e-9f);

    // A ray pointing away from the plane finds nothing with either call.
    EXPECT_FALSE(Plane3D::XY.getIntersectionPoint(away, out));
    EXPECT_EQ(Plane3D::XY.isIntersecting(away), Plane3D::NO_INTERSECTION);
}
