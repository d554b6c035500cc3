#include "core/Random.h"

#include <cstdlib>

namespace
{
constexpr int BitWidth(unsigned long long value)
{
    int bits = 0;
    while (value != 0)
    {
        value >>= 1;
        ++bits;
    }
    return bits;
}

constexpr unsigned long long kRandMax = static_cast<unsigned long long>(RAND_MAX);
constexpr int kRandBits = BitWidth(kRandMax);
// True when rand() covers a whole power-of-two range, so its top 15 bits are uniform.
constexpr bool kFullBitRange = (kRandMax & (kRandMax + 1)) == 0;
} // namespace

namespace Random
{
int Rand15()
{
    if constexpr (kRandMax == RAND15_MAX)
    {
        return std::rand();
    }
    else if constexpr (kFullBitRange && kRandBits > 15)
    {
        // The high bits of the C generator are its better ones.
        return std::rand() >> (kRandBits - 15);
    }
    else
    {
        return std::rand() % (RAND15_MAX + 1);
    }
}
} // namespace Random
