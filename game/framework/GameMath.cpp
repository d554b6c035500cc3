/*
 * Implements the game's near-zero test and the guarded normalisation.
 */
#include "framework/GameMath.h"

#include <cmath>

namespace Math
{
bool IsNearlyZero(const glm::vec3& v)
{
    auto inBand = [](float c) { return c > -0.0001f && c < 0.0001f; };
    return inBand(v.x) && inBand(v.y) && inBand(v.z);
}

glm::vec3 SafeNormalize(const glm::vec3& v)
{
    if (IsNearlyZero(v))
        return v;
    // (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8).
    return v * (1.0f / std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z));
}
} // namespace Math
