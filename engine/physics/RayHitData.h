#pragma once

#include <cfloat>
#include <vector>

#include <glm/glm.hpp>

#include "core/Memory.h"

// RayHitData: where a ray meets one volume: the point, the surface normal there (only the sphere test
// writes it; box tests leave it zero) and the distance from the ray's origin to the point. A new record
// is all zero with distance FLT_MAX, which is also what "no hit" reads as.
struct RayHitData
{
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = FLT_MAX;
};

// Hit lists of ray casts, from the engine allocator.
using RayHitDataVector = std::vector<RayHitData, Memory::SizeAllocator<RayHitData>>;
