/*
 * Steers the owner toward `target` around obstacles. Each frame it either continues a yaw turn by
 * rotating the transform, or advances `decision_timer`, probes for obstacles and pushes the rigid
 * body along `steering_direction`. A new direction is picked only when the timer is ready, and
 * every pick starts a turn, during which no force is applied and the timer does not advance.
 * LogicInit has to run before the first turn, because it binds the yaw interpolator to `yaw`.
 */
#include "enemies/SeekAvoidBehaviorCmp.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "enemies/EnemyGeometry.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "physics/RigidBodyCmp.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(SeekAvoidBehaviorCmp, SteeringBehaviourCmp);
GAME_CREATOR(SeekAvoidBehaviorCmp);

PROPERTIES_BEGIN(SeekAvoidBehaviorCmp)
GUARDED_PROPERTY("max_thread_distance", max_thread_distance);
PROPERTIES_END

void SeekAvoidBehaviorCmp::Load(const Json::Value& value)
{
    const char* place = "SeekAvoidBehaviorCmp::Load";
    if (!JsonMembers::IsDocument(value, place))
        return;
    ReadTags(value, tags_to_skip, place);
    JsonMembers::ReadObject(value, "decision_timer", decision_timer, place);
    JsonMembers::Read(value, "max_move_force", max_move_force, place);
    JsonMembers::Read(value, "max_thread_distance", max_thread_distance, place);
}

void SeekAvoidBehaviorCmp::LogicInit()
{
    yaw_interpolator.interp_function = InterpFn::Cuadratic;
    yaw_interpolator.target = &yaw;
}

void SeekAvoidBehaviorCmp::StartTurn()
{
    std::shared_ptr<Entity> owner = getOwner();
    const float a =
        owner ? EnemyGeometry::SignedYaw(owner->getWorldTransform().getZAxis(), steering_direction) : 0.0f;
    // Each turn runs yaw from 0 to a, the signed angle from the owner's forward axis to the
    // steering direction.
    yaw_interpolator.setKeyFrame(1.0f, 0.0f, a, 0.0f);
    yaw_interpolator.Start();
    yaw = 0.0f;
    turn_request = false;
    // A near-zero angle counts as finished at once, so an empty turn does not hold back the push.
    if (std::fabs(a) < 0.0001f)
        yaw_interpolator.finished = true;
}

void SeekAvoidBehaviorCmp::Update(float dt)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    const glm::vec3 p = owner->getWorldTransform().getTranlation();
    const glm::vec3 d = EnemyGeometry::HorizontalUnit(p, target);
    std::shared_ptr<RigidBodyCmp> body = BodyOrWarn("SeekAvoidBehaviorCmp::Update");
    if (!body)
        return;

    if (isTurning())
    {
        const float before = yaw;
        yaw_interpolator.Update(dt);
        // Rotating by the frame's change in yaw, not by yaw itself, adds up to exactly a over the
        // whole turn.
        owner->getTransform().Rotate(yaw - before, glm::vec3(0.0f, 1.0f, 0.0f));
        return;
    }

    Advance(decision_timer, dt);
    Obstacle obstacle;
    const bool blocked = ProbeRays(d, max_thread_distance, tags_to_skip, obstacle);
    if (isReady(decision_timer))
    {
        if (blocked)
        {
            const glm::vec3 centre = obstacle.entity->getWorldTransform().getTranlation();
            const glm::vec3 o(obstacle.point.x - centre.x, 0.0f, obstacle.point.z - centre.z);
            // For example, heading along d = (0,0,1) and hitting at offset o = (0.5,0,2) from the
            // obstacle's centre, j clamps 2 to 1, and the unit of (0.5,0,1), about
            // (0.447,0,0.894), veers to the hit side while still heading on.
            const float j = std::clamp(glm::dot(o, d), -1.0f, 1.0f);
            steering_direction = EnemyGeometry::HorizontalUnit(glm::vec3(0.0f), o - j * d);
        }
        else
            steering_direction = d;
        decision_timer.Reset();
        StartTurn();
    }
    // StartTurn clears turn_request, so on a decision frame the push already goes along the new
    // direction before the turn takes over on the next frame.
    if (turn_request)
        StartTurn();
    else
        body->ApplyForce(max_move_force * steering_direction);
}
