/*
 * Checks that Random::Rand15 stays within 0..RAND15_MAX, reaches both ends of that range within
 * 100000 draws, and replays the same values after std::srand is given the same seed, so its
 * sequence follows the C library generator's seed.
 */
#include "core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
TEST(RandomTest, Rand15CoversFifteenBitsAndFollowsTheSeed)
{
    std::srand(7);
    std::vector<int> first;
    int lowest = Random::RAND15_MAX;
    int highest = 0;
    for (int i = 0; i < 100000; ++i)
    {
        int const value = Random::Rand15();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, Random::RAND15_MAX);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
        if (i < 100)
        {
            first.push_back(value);
        }
    }
    // The whole range is reached, not only a slice of it.
    EXPECT_LT(lowest, 100);
    EXPECT_GT(highest, Random::RAND15_MAX - 100);

    // Reseeding with 7 must reproduce the first 100 values drawn above.
    std::srand(7);
    for (int expected : first)
    {
        EXPECT_EQ(Random::Rand15(), expected);
    }
}
} // namespace
