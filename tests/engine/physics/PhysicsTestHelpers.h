/*
 * Near passes only when every component of actual is finite and within tol of expected, with cTol
 * (1e-4) as the default; on failure it prints both vectors so a case table shows which entry went
 * wrong.
 */
#pragma once
// Comparisons shared by the collision tests.

#include <cmath>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

namespace PhysicsTest
{
constexpr float cTol = 1e-4f;

inline ::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected, float tol = cTol)
{
    if (std::isfinite(actual.x) && std::isfinite(actual.y) && std::isfinite(actual.z) &&
        glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(tol))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") expected (" << expected.x << ", "
           << expected.y << ", " << expected.z << ")";
}
} // namespace PhysicsTest
