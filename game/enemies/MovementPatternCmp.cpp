/*
 * Common machinery for enemy movement patterns. BindPattern ties the move interpolator to
 * move_point and the orient interpolator to orient_angle, and starts the state machine in "Idle".
 * A leg runs StartOrient, then OrientUpdate, which rotates the owner by each frame's change in
 * angle and switches to "Direct_Move" or "Indirect_Move" when done. Direct legs glide through
 * GlideStep, indirect legs hand the goal to the steering behaviours, and a finished leg is
 * reported with BackToNormalBehaviorEvent.
 */
#include "enemies/MovementPatternCmp.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "core/Console.h"
#include "enemies/AvoidObstaclesBehaviorCmp.h"
#include "enemies/EnemyEvents.h"
#include "enemies/EnemyGeometry.h"
#include "enemies/SeekAvoidBehaviorCmp.h"
#include "enemies/SeekBehaviorCmp.h"
#include "framework/GameRegistration.h"
#include "framework/JsonMembers.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(MovementPatternCmp, EnemyCmp);
GAME_CREATOR(MovementPatternCmp);

namespace
{
constexpr float EPSILON = 0.0001f;
} // namespace

void MovementPatternCmp::SetSteeringActive(bool on)
{
    if (std::shared_ptr<SeekBehaviorCmp> seek = getComponent<SeekBehaviorCmp>())
        seek->setActive(on);
    if (std::shared_ptr<AvoidObstaclesBehaviorCmp> avoid = getComponent<AvoidObstaclesBehaviorCmp>())
    {
        avoid->setActive(on);
        avoid->decision_timer.done = true;
    }
    if (std::shared_ptr<SeekAvoidBehaviorCmp> seekAvoid = getComponent<SeekAvoidBehaviorCmp>())
        seekAvoid->setActive(on);
}

float MovementPatternCmp::getAngleToPoint(const glm::vec3& point) const
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return 0.0f;
    return EnemyGeometry::YawToPoint(*owner, point);
}

glm::vec3 MovementPatternCmp::WorldPosition() const
{
    std::shared_ptr<Entity> owner = getOwner();
    return owner ? owner->getWorldTransform().getTranlation() : glm::vec3(0.0f);
}

void MovementPatternCmp::LoadCommon(const Json::Value& value, const char* place)
{
    float velocity = move_vel;
    // A non-positive velocity is refused because SetUpLeg divides the leg length by move_vel; 0
    // would give an infinite duration.
    if (JsonMembers::Read(value, "move_vel", velocity, place))
    {
        if (velocity > 0.0f)
            move_vel = velocity;
        else
            detail::LogWarning(place, "\"move_vel\" must be above 0 (a leg would never end); ", move_vel,
                               " is kept.");
    }
    JsonMembers::ReadObject(value, "idle_cooldown", idle_cooldown, place);
    JsonMembers::Read(value, "cuadratic_factor", cuadratic_factor, place);
}

void MovementPatternCmp::BindPattern()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (owner)
    {
        // position points into the owner's local translation, and move_point starts at that same
        // place.
        position = &owner->getTransform().getTranlation();
        move_point = *position;
    }
    state_machine.InitializeState("Idle");
    move_interpolator.target = &move_point;
    // The move interpolator starts finished, so GlideStep does nothing until SetUpLeg starts a
    // leg.
    move_interpolator.finished = true;
    move_interpolator.interp_function = InterpFn::SmootherStep;
    orient_interpolator.interp_function = InterpFn::Cuadratic;
    orient_interpolator.target = &orient_angle;
    // This value and SeekAvoid's yaw factor are copied from cuadratic_factor here. LoadCommon must
    // therefore run before BindPattern for a loaded factor to take effect.
    orient_interpolator.cuadratic_factor = cuadratic_factor;
    SetSteeringActive(false);
    if (std::shared_ptr<SeekAvoidBehaviorCmp> seekAvoid = getComponent<SeekAvoidBehaviorCmp>())
        seekAvoid->yaw_interpolator.cuadratic_factor = cuadratic_factor;
}

void MovementPatternCmp::SetUpLeg(const glm::vec3& end)
{
    const glm::vec3 start = WorldPosition();
    // The duration is length over velocity. For example, start (0,0,0), end (3,0,4) and move_vel 2
    // give 5 / 2 = 2.5.
    move_interpolator.setKeyFrame(glm::length(end - start) / move_vel, start, end, glm::vec3(0.0f));
    move_interpolator.Start();
}

void MovementPatternCmp::StartOrient(const glm::vec3& point)
{
    const float a = getAngleToPoint(point);
    orient_interpolator.setKeyFrame(1.0f, 0.0f, a, 0.0f);
    orient_interpolator.Start();
    orient_angle = 0.0f;
    // Angles under 0.0001 degrees finish at once, so the next OrientUpdate moves straight on to
    // the move state.
    if (std::fabs(a) < EPSILON)
        orient_interpolator.finished = true;
}

void MovementPatternCmp::OrientUpdate(float dt)
{
    if (orient_interpolator.finished)
    {
        // The switch happens on the call after finishing, so the last rotation step has already
        // been applied.
        state_machine.setState(direct_move ? "Direct_Move" : "Indirect_Move");
        return;
    }
    const float before = orient_angle;
    orient_interpolator.Update(dt);
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->getTransform().Rotate(orient_angle - before, glm::vec3(0.0f, 1.0f, 0.0f));
}

bool MovementPatternCmp::GlideStep(float dt)
{
    if (move_interpolator.finished)
        return true;
    move_interpolator.Update(dt);
    if (position != nullptr)
    {
        // Through the entity, so that its world transform follows.
        if (std::shared_ptr<Entity> owner = getOwner())
        {
            // Only x and z are written, leaving the height to whatever else sets it.
            glm::vec3& translation = owner->getTransform().getTranlation();
            translation.x = move_point.x;
            translation.z = move_point.z;
        }
    }
    return false;
}

void MovementPatternCmp::SendBackToNormal() const
{
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->HandleEvent(BackToNormalBehaviorEvent());
}

void MovementPatternCmp::StartIndirectMove()
{
    SetSteeringActive(true);
    // Steering is switched on first, and the seek-avoid behaviour then receives the goal_point
    // chosen by the pattern.
    if (std::shared_ptr<SeekAvoidBehaviorCmp> seekAvoid = getComponent<SeekAvoidBehaviorCmp>())
        seekAvoid->target = goal_point;
}

void MovementPatternCmp::EndIndirectMove()
{
    // Steering is off before the event is sent, so a handler reacting to it finds steering already
    // stopped.
    SetSteeringActive(false);
    SendBackToNormal();
}
