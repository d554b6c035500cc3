#pragma once

// Random draws in the 0..32767 range that gameplay and effect formulas are written for.
//
// Those formulas divide by 32767 and assume that is the largest value the C generator gives; on
// platforms where RAND_MAX is larger they would leave their intended ranges. Every such formula
// draws through Random::Rand15 instead of calling rand() directly. The draw still comes from the
// C generator, so seeding with srand() reproduces the same sequence. Not thread safe (rand() is
// shared program state); main thread only.
namespace Random
{
// Largest value Rand15 returns.
constexpr int RAND15_MAX = 32767;

// One draw from rand(), reduced to 15 bits: a value in [0, RAND15_MAX].
int Rand15();
} // namespace Random
