#pragma once

#include <memory>

#include <glm/glm.hpp>

class CollisionCmp;

namespace Collisions
{

// ContactData: one contact between two colliders. The shape tests write only the normal (pointing from B
// towards A) and the penetration; the checking algorithm fills in the colliders and the correction the
// displacements. A new record has null colliders and every number 0; callers hand each test a fresh one.
struct ContactData
{
    std::shared_ptr<CollisionCmp> A;
    std::shared_ptr<CollisionCmp> B;
    glm::vec3 normal{0.0f};
    float penetration = 0.0f;
    glm::vec3 displacementA{0.0f};
    glm::vec3 displacementB{0.0f};
};

} // namespace Collisions
