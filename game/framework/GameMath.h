#pragma once
// Vector helpers shared by the game's components (beside the engine's Math helpers).

#include <glm/vec3.hpp>

namespace Math
{
// Whether all three components of v lie strictly inside (-0.0001, 0.0001): the game's "zero" vector.
bool IsNearlyZero(const glm::vec3& v);
// The unit vector of v; a vector whose three components all lie strictly inside (-0.0001, 0.0001) is
// returned unchanged, so a nearly zero difference is never divided by its length.
glm::vec3 SafeNormalize(const glm::vec3& v);
} // namespace Math
