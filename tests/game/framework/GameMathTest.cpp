// Math::SafeNormalize: no division for a vector inside the band around zero.

#include <gtest/gtest.h>

#include "framework/GameMath.h"

TEST(GameMathTest, SafeNormalizeLeavesTheBandAroundZeroAlone)
{
    struct Case
    {
        glm::vec3 in;
        glm::vec3 out;
    };
    // (0.00005, 0, -0.00005) has length about 0.0000707 and comes back unchanged, while (0.0001,
    // 0, 0) is normalized, so the band ends between those lengths. (3, 0, 4) has length 5.
    const Case cases[] = {
        {{0.00005f, 0.0f, -0.00005f}, {0.00005f, 0.0f, -0.00005f}},
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {{3.0f, 0.0f, 4.0f}, {0.6f, 0.0f, 0.8f}},
        {{0.0001f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
        {{0.0f, -2.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        const glm::vec3 v = Math::SafeNormalize(c.in);
        EXPECT_NEAR(v.x, c.out.x, 1e-6f);
        EXPECT_NEAR(v.y, c.out.y, 1e-6f);
        EXPECT_NEAR(v.z, c.out.z, 1e-6f);
    }
}
