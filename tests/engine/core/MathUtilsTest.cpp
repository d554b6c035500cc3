/*
 * Tests of the math helpers: signed angles between unit vectors in 2D and 3D, culling of point
 * sets and spheres against a frustum plane, the bounded random variance, and stream output of glm
 * vectors, quaternions and matrices. Each test walks a table of cases and checks one helper's
 * answer against the case's expected value, with a 1e-3 tolerance for angles. The random tests
 * reseed std::srand before drawing, so the same draws repeat on every run.
 */
#include "core/MathUtils.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <climits>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Renders any value through operator<<, so expectations compare against the exact text the stream
// operators produce.
template <typename T> std::string ToText(T const& value)
{
    std::ostringstream os;
    os << value;
    return os.str();
}

TEST(MathUtilsTest, SignedAngleIn2DIsPositiveCounterClockwise)
{
    struct Case
    {
        glm::vec2 a, b;
        float expected;
    };
    // s = sqrt(0.5), so (s, -s) and (s, s) are unit vectors at 45 degrees to the axes, keeping
    // every input normalised.
    float const s = std::sqrt(0.5f);
    // Turning a onto b counter-clockwise is positive: (1,0) to (0,1) is +90 and the reverse -90,
    // while opposite vectors give 180, not -180.
    Case const cases[] = {
        {{1, 0}, {0, 1}, 90.0f},
        {{0, 1}, {1, 0}, -90.0f},
        {{1, 0}, {1, 0}, 0.0f},
        {{1, 0}, {-1, 0}, 180.0f},
        {{1, 0}, {s, -s}, -45.0f},
        {{-1, 0}, {0, -1}, 90.0f},
        // Rounding pushes the dot product just above 1: clamped, not NaN.
        {{1.0000001f, 0}, {1, 0}, 0.0f},
        {{s, s}, {1, 0}, -45.0f},
    };
    for (Case const& c : cases)
    {
        float const angle = Math::AngleBetweenNormVec(c.a, c.b);
        EXPECT_NEAR(angle, c.expected, 1e-3f) << "a=" << c.a << " b=" << c.b;
    }
}

TEST(MathUtilsTest, SignedAngleIn3DTakesItsSignFromTheReferenceAxis)
{
    struct Case
    {
        glm::vec3 a, b, reference;
        float expected;
    };
    // The sign follows the reference against a cross b: (1,0,0) cross (0,1,0) is +z, so reference
    // +z gives -90 and -z gives +90; for (0,0,1) to (0,1,1) the cross is -x, so reference +x gives
    // +45.
    Case const cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, -90.0f},
        {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}, 90.0f},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, 90.0f},
        // A reference at right angles to the cross product leaves the angle positive.
        {{1, 0, 0}, {0, 1, 0}, {1, 0, 0}, 90.0f},
        {{1, 0, 0}, {1, 0, 0}, {0, 0, 1}, 0.0f},
        {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, 180.0f},
        {{0, 0, 1}, {0, 1, 1}, {1, 0, 0}, 45.0f},
        {{0, 0, 1}, {0, 1, 1}, {-1, 0, 0}, -45.0f},
    };
    for (Case const& c : cases)
    {
        // Only (0,1,1) in the table is not unit length; normalising every b keeps all inputs unit
        // vectors.
        glm::vec3 const b = glm::normalize(c.b);
        EXPECT_NEAR(Math::AngleBetweenNormVec(c.a, b, c.reference), c.expected, 1e-3f)
            << "a=" << c.a << " b=" << b << " ref=" << c.reference;
    }
}

TEST(MathUtilsTest, PointsBehindPlaneOnlyWhenAllStrictlyBehind)
{
    // The plane z = 1 with a normal that is not unit length; behind means z < 1.
    Math::FrustumPlane const plane{{0, 0, 2}, -2.0f, 4.0f};
    struct Case
    {
        std::vector<glm::vec3> points;
        bool expected;
    };
    // An empty set counts as behind; a point on the plane (z = 1 gives 2*1 - 2 = 0) is not
    // strictly behind, and one point on or in front of the plane makes the whole set fail.
    Case const cases[] = {
        {{}, true},
        {{{0, 0, 0}}, true},
        {{{0, 0, 1}}, false},
        {{{5, -3, 0.5f}, {0, 0, -10}}, true},
        {{{0, 0, 0}, {0, 0, 2}, {0, 0, -1}}, false},
        {{{0, 0, 2}, {0, 0, 0}}, false},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(Math::ArePointsBehindPlane(plane, c.points), c.expected) << "points: " << c.points.size();
    }
}

TEST(MathUtilsTest, SphereBehindPlaneOnlyWhenWhollyBehind)
{
    // The plane z = 0 with normal length 2: distances must use the stored squared length.
    Math::FrustumPlane const plane{{0, 0, 2}, 0.0f, 4.0f};
    struct Case
    {
        Math::Sphere sphere;
        bool expected;
    };
    // Trace for centre z = -3: 2*(-3) = -6, divided by the length 2 gives -3, past the radius 2,
    // so behind; at z = -2 the distance equals the radius and the sphere still counts as touching.
    // Zero-radius spheres act as points.
    Case const cases[] = {
        {{{0, 0, -3}, 2.0f}, true},     {{{0, 0, -2}, 2.0f}, false}, // touching from behind
        {{{0, 0, -1.9f}, 2.0f}, false}, {{{0, 0, 3}, 1.0f}, false},
        {{{4, 4, -0.5f}, 0.0f}, true},  {{{0, 0, 0}, 0.0f}, false},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(Math::IsSphereBehindPlane(plane, c.sphere), c.expected)
            << "centre=" << c.sphere.centre << " radius=" << c.sphere.radius;
    }

    // An unset (all-zero) plane rejects nothing.
    EXPECT_FALSE(Math::IsSphereBehindPlane(Math::FrustumPlane{}, {{0, 0, -5}, 1.0f}));
}

TEST(MathUtilsTest, RandomVarianceStaysInRange)
{
    struct Case
    {
        int base, variance, low, high;
    };
    // Expected ranges are base plus or minus half the variance, truncated: variance 4 or -4 gives
    // 8..12 around 10, and near INT_MAX the upper bound stays at INT_MAX rather than wrapping.
    Case const cases[] = {
        {10, 0, 10, 10},
        {10, 1, 10, 10}, // half truncates to zero: no division by zero
        {10, -1, 10, 10},
        {10, 4, 8, 12},
        {10, -4, 8, 12},
        {-7, 5, -9, -5},
        {0, 300, -150, 150},
        {0, 10000, -5000, 5000},    // 32767 / range leaves a remainder the top draws would overshoot by
        {0, 100000, -50000, 50000}, // wider than the draw
        {INT_MAX, 10, INT_MAX - 5, INT_MAX},
        {0, INT_MIN, INT_MIN / 2, -(INT_MIN / 2)},
    };
    for (Case const& c : cases)
    {
        // Reseeding per case makes each case draw the same 20000 values every run.
        std::srand(1234);
        int lowest = INT_MAX;
        int highest = INT_MIN;
        for (int i = 0; i < 20000; ++i)
        {
            int const value = Math::getRandomVariance(c.base, c.variance);
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
        // Set after the draws, so the trace labels only the range checks below.
        SCOPED_TRACE("base " + std::to_string(c.base) + " variance " + std::to_string(c.variance));
        EXPECT_GE(lowest, c.low);
        EXPECT_LE(highest, c.high);
        // Wide intervals: the draws spread over them rather than sticking to a part.
        long long const width = static_cast<long long>(c.high) - c.low;
        if (width >= 100)
        {
            EXPECT_LE(lowest - static_cast<long long>(c.low), width / 10);
            EXPECT_LE(static_cast<long long>(c.high) - highest, width / 10);
        }
    }
}

// Two runs after std::srand(99) must produce identical 50-value sequences.
TEST(MathUtilsTest, RandomVarianceRepeatsForTheSameSeed)
{
    std::vector<int> first, second;
    std::srand(99);
    for (int i = 0; i < 50; ++i)
    {
        first.push_back(Math::getRandomVariance(100, 40));
    }
    std::srand(99);
    for (int i = 0; i < 50; ++i)
    {
        second.push_back(Math::getRandomVariance(100, 40));
    }
    EXPECT_EQ(first, second);
}

TEST(MathUtilsTest, StreamOutputWritesComponentsAndColumns)
{
    glm::mat4 const translate = glm::translate(glm::mat4(1.0f), glm::vec3(5, 6, 7));
    struct Case
    {
        std::string actual, expected;
    };
    // Vectors print comma-separated; matrices print one column per line, so the translation (5, 6,
    // 7) appears on the last line.
    Case const cases[] = {
        {ToText(glm::vec2(1, -2)), "1, -2"},
        {ToText(glm::vec3(1, 2.5f, 3)), "1, 2.5, 3"},
        {ToText(glm::vec4(1, 2, 3, 4)), "1, 2, 3, 4"},
        {ToText(glm::ivec2(-1, 7)), "-1, 7"},
        {ToText(glm::ivec3(1, 2, 3)), "1, 2, 3"},
        {ToText(glm::ivec4(0, 0, 0, 9)), "0, 0, 0, 9"},
        {ToText(glm::quat(4, 1, 2, 3)), "1, 2, 3, 4"}, // constructed w first, printed w last
        {ToText(glm::mat3(1.0f)), "1 0 0\n0 1 0\n0 0 1"},
        {ToText(translate), "1 0 0 0\n0 1 0 0\n0 0 1 0\n5 6 7 1"}, // one column per line
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(c.actual, c.expected);
    }

    // The stream's own number formatting applies.
    std::ostringstream os;
    os.setf(std::ios::fixed);
    os.precision(2);
    os << glm::vec2(0.5f, 1);
    // Fixed notation with precision 2 shows the components are written through the caller's stream
    // and its flags, not formatted separately.
    EXPECT_EQ(os.str(), "0.50, 1.00");
}
} // namespace
