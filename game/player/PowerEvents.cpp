/*
 * Implements the two events that carry logic: picking the block for the magnet and the pull
 * applied to attracted bodies. Also registers the RTTI types of the power events.
 */
#include "player/PowerEvents.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "physics/RigidBodyCmp.h"
#include "world/Entity.h"

RTTI_DEFINE_TYPE(ActiveMagneticFieldEvent, "class ActiveMagneticFieldEvent", Messaging::Event);
RTTI_DEFINE_TYPE(GetClosestBlockEvent, "class GetClosestBlockEvent", Messaging::Event);
RTTI_DEFINE_TYPE(MagneticAttachmentUpdateEvent, "class MagneticAttachmentUpdateEvent", Messaging::Event);
RTTI_DEFINE_TYPE(MagneticFieldDeactivationEvent, "class MagneticFieldDeactivationEvent", Messaging::Event);
RTTI_DEFINE_TYPE(MagneticInterruptEvent, "class MagneticInterruptEvent", Messaging::Event);
RTTI_DEFINE_TYPE(HandsBackEvent, "class HandsBackEvent", Messaging::Event);

void GetClosestBlockEvent::ConsiderBlock(const std::shared_ptr<Entity>& block, float rangeMul)
{
    if (!block)
        return;
    const Transform3D& world = block->getWorldTransform();
    const glm::vec3 p = world.getTranlation();
    // A block more than 0.3 above or below the query point is never a candidate.
    if (std::fabs(position.y - p.y) > 0.3f)
        return;
    const float c = range * rangeMul;
    const glm::vec3 d3 = position - p;
    const float d2 = glm::dot(d3, d3);
    // The centre must lie strictly inside the scaled range. Because the test is written as a
    // negation, a NaN distance is rejected too.
    if (!(c * c > d2))
        return;
    // Scores the distance to the near side, using half the x scale as the half extent. Example:
    // range 4 and rangeMul 1.5 give c = 6; a block 5 away with scale.x 2 scores 4 and wins if the
    // best so far exceeds 4.
    const float b = std::sqrt(d2) - 0.5f * world.getScale().x;
    if (c > b && b < best_distance)
    {
        result = block;
        best_distance = b;
    }
}

void ActiveMagneticFieldEvent::AttractObject(const std::shared_ptr<Entity>& object) const
{
    std::shared_ptr<RigidBodyCmp> body = object ? object->getComponent<RigidBodyCmp>() : nullptr;
    if (!body)
        return;
    const glm::vec3 p = object->getWorldTransform().getTranlation();
    if (std::fabs(centre.y - p.y) > 0.4f)
        return;
    const glm::vec3 cp = centre - p;
    if (!(range * range > glm::dot(cp, cp)))
        return;
    float dx = centre.x - p.x;
    float dz = centre.z - p.z;
    const float h = std::sqrt(dx * dx + dz * dz);
    float v = glm::length(body->getVelocity());
    // Far out, the speed grows by 0.05 while it is under 1.5. Nearer in, a speed above 2 is damped
    // by 0.85, and otherwise it grows by 0.05. Example: range 8 and orbit_range 1 put the boundary
    // at h = 1.5.
    if (h > (range + orbit_range) / 6.0f)
    {
        if (v < 1.5f)
            v += 0.05f;
    }
    else if (v > 2.0f)
        v *= 0.85f;
    else
        v += 0.05f;
    if (h - orbit_range < 1.0f)
    {
        // Near the orbit the direction gains a sideways half: (1, 0) becomes (1, 0.5), so the body
        // circles instead of heading straight in.
        const float sx = dx - dz / 2.0f;
        const float sz = dz + dx / 2.0f;
        dx = sx;
        dz = sz;
    }
    // Near-zero components are not normalised, which avoids a division by zero.
    const bool tiny = std::fabs(dx) <= 1e-4f && std::fabs(dz) <= 1e-4f;
    if (!tiny)
    {
        const float len = std::sqrt(dx * dx + dz * dz);
        dx /= len;
        dz /= len;
    }
    // Vertical velocity is always zeroed, so the pull acts only horizontally.
    body->setVelocity(glm::vec3(dx * v, 0.0f, dz * v));
}
