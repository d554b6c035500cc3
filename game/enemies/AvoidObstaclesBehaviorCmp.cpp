/*
 * Steers the owner's rigid body away from obstacles ahead. Update advances a decision timer. When
 * the timer is ready, it probes along the forward axis and derives a horizontal push and its
 * strength. It then applies the stored push every frame until the next decision.
 */
#include "enemies/AvoidObstaclesBehaviorCmp.h"

#include <algorithm>

#include "enemies/EnemyGeometry.h"
#include "framework/GameRegistration.h"
#include "framework/JsonMembers.h"
#include "physics/RigidBodyCmp.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(AvoidObstaclesBehaviorCmp, SteeringBehaviourCmp);
GAME_CREATOR(AvoidObstaclesBehaviorCmp);

namespace
{
// A hit at distance 0 (the enemy already touches the obstacle) still gives a finite force.
constexpr float MIN_DISTANCE = 1e-4f;
} // namespace

void AvoidObstaclesBehaviorCmp::Load(const Json::Value& value)
{
    const char* place = "AvoidObstaclesBehaviorCmp::Load";
    // A value that IsDocument rejects leaves every member as it was.
    if (!JsonMembers::IsDocument(value, place))
        return;
    ReadTags(value, tags_to_skip, place);
    JsonMembers::Read(value, "min_force", min_force, place);
    JsonMembers::Read(value, "max_force", max_force, place);
    JsonMembers::ReadObject(value, "decision_timer", decision_timer, place);
    JsonMembers::Read(value, "orient", orient, place);
}

void AvoidObstaclesBehaviorCmp::Update(float dt)
{
    std::shared_ptr<RigidBodyCmp> body = BodyOrWarn("AvoidObstaclesBehaviorCmp::Update");
    std::shared_ptr<Entity> owner = getOwner();
    if (!body || !owner)
        return;
    Advance(decision_timer, dt);
    if (isReady(decision_timer))
    {
        const Transform3D& world = owner->getWorldTransform();
        Obstacle obstacle;
        // With no obstacle the frame ends without any force. Since the timer is not reset, the
        // probe repeats every frame until something is hit.
        if (!ProbeRays(world.getZAxis(), look_ahead, tags_to_skip, obstacle))
            return;
        const glm::vec3 p = world.getTranlation();
        // The push points from the obstacle's centre through the hit point, flattened to the
        // horizontal.
        avoid_direction = EnemyGeometry::HorizontalUnit(obstacle.entity->getWorldTransform().getTranlation(),
                                                        obstacle.point);
        // The force is not capped at max_force. With min 200, max 600 and scale.z 1, a hit at
        // distance 2 gives 200 + 400 * 0.5 = 400, while a hit at 0.5 gives 200 + 400 * 2 = 1000.
        avoid_force = min_force + (max_force - min_force) *
                                      (world.getScale().z / std::max(obstacle.distance, MIN_DISTANCE));
        decision_timer.Reset();
        if (orient)
            owner->getTransform().LookAtCorrectedX(p + avoid_direction, 1.0f);
    }
    // Runs on every frame between decisions too, repeating the last push. Before any decision,
    // avoid_force is 0.
    body->ApplyForce(avoid_force * avoid_direction);
}
