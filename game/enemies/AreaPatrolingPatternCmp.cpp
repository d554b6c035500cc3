/*
 * Moves an enemy around a ring centred on its `home` point through a state machine that goes Idle,
 * then Move, then either Orient with a straight glide (Direct_Move) or Indirect_Move, and back to
 * Idle. Move picks a random point between `min_rad` and `max_rad` from home and casts three rays
 * to check the straight path. If no free point is found, the target becomes home and steering
 * takes over. `home`, `goal_point`, `returning` and `direct_move` are shared across states, and
 * LogicInit must register the states before BindPattern and record home.
 */
#include "enemies/AreaPatrolingPatternCmp.h"

#include <cmath>
#include <cstdlib>

#include <glm/geometric.hpp>

#include "core/ISingleton.h"
#include "enemies/EnemyEvents.h"
#include "enemies/EnemyGeometry.h"
#include "enemies/SeekAvoidBehaviorCmp.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "physics/CollisionSystem.h"
#include "physics/Ray.h"
#include "physics/RayCastResult.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(AreaPatrolingPatternCmp, MovementPatternCmp);
GAME_CREATOR(AreaPatrolingPatternCmp);

PROPERTIES_BEGIN(AreaPatrolingPatternCmp)
// Inherited members are registered under this class.
::GuardedProperty::Register<PropertyOwner, float>("move_vel", &PropertyOwner::move_vel);
GUARDED_PROPERTY("min_rad", min_rad);
GUARDED_PROPERTY("max_rad", max_rad);
::GuardedProperty::Register<PropertyOwner, CoolDown>("idle_cooldown", &PropertyOwner::idle_cooldown);
GUARDED_PROPERTY("maximun_distance", maximun_distance);
GUARDED_PROPERTY("min_move_distance", min_move_distance);
PROPERTIES_END

namespace
{
// RING_DRAWS caps the draws spent looking for a point far enough away, and POINT_TRIES caps the
// candidates ray-tested before falling back to home.
constexpr int RING_DRAWS = 20;
constexpr int POINT_TRIES = 31;
constexpr float ANGLE_PER_STEP = 0.00019175345f;

// rand() drawn as the 15-bit generator the numbers were made for.
float Draw()
{
    // The mask keeps values in 0..32767, so dividing by 32767 in PickRingPoint spans the full ring
    // width.
    return static_cast<float>(std::rand() & 0x7FFF);
}
} // namespace

// Returns before reading anything if the value is not a document; past the common members only the
// radii are read here.
void AreaPatrolingPatternCmp::Load(const Json::Value& value)
{
    const char* place = "AreaPatrolingPatternCmp::Load";
    if (!JsonMembers::IsDocument(value, place))
        return;
    LoadCommon(value, place);
    JsonMembers::Read(value, "min_rad", min_rad, place);
    JsonMembers::Read(value, "max_rad", max_rad, place);
}

void AreaPatrolingPatternCmp::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->getEventHandler().register_handler(this, &AreaPatrolingPatternCmp::OnOutOfPath);
}

void AreaPatrolingPatternCmp::LogicInit()
{
    state_machine.AddState(this, "Idle", &AreaPatrolingPatternCmp::IdleEnter,
                           &AreaPatrolingPatternCmp::IdleUpdate, nullptr);
    state_machine.AddState(this, "Move", &AreaPatrolingPatternCmp::MoveEnter, nullptr, nullptr);
    state_machine.AddState(this, "Orient", &AreaPatrolingPatternCmp::OrientEnter,
                           &AreaPatrolingPatternCmp::OrientStep, nullptr);
    state_machine.AddState(this, "Direct_Move", nullptr, &AreaPatrolingPatternCmp::DirectMoveUpdate,
                           &AreaPatrolingPatternCmp::DirectMoveExit);
    state_machine.AddState(this, "Indirect_Move", &AreaPatrolingPatternCmp::IndirectMoveEnter,
                           &AreaPatrolingPatternCmp::IndirectMoveUpdate,
                           &AreaPatrolingPatternCmp::IndirectMoveExit);
    BindPattern();
    // The position at logic start becomes the ring centre and the fallback target.
    home = WorldPosition();
}

void AreaPatrolingPatternCmp::UpdatePattern(float dt)
{
    state_machine.Update(dt);
}

void AreaPatrolingPatternCmp::ResetPattern()
{
    // Marking the glide finished stops any leg in progress before Idle restarts.
    move_interpolator.finished = true;
    state_machine.InitializeState("Idle");
    SetSteeringActive(false);
}

bool AreaPatrolingPatternCmp::isBeyondMaximumDistance()
{
    // A negative limit turns the check off. Squared lengths avoid a square root: with limit 5 and
    // offset (3,0,4), 25 is not above 25, so the result is false.
    if (maximun_distance < 0.0f)
        return false;
    const glm::vec3 d = home - WorldPosition();
    return glm::dot(d, d) > maximun_distance * maximun_distance;
}

void AreaPatrolingPatternCmp::OnOutOfPath(const OutOfPathEvent&)
{
    // Lets MoveEnter move even on a zero ring; cleared when a move arrives.
    returning = true;
}

bool AreaPatrolingPatternCmp::isZeroRing() const
{
    return max_rad > -0.0001f && max_rad < 0.0001f;
}

void AreaPatrolingPatternCmp::IdleUpdate(float dt)
{
    // A blocked cooldown holds Idle; once done, Move begins, otherwise it counts down.
    if (idle_cooldown.blocked)
        return;
    if (idle_cooldown.done)
        state_machine.setState("Move");
    else
        idle_cooldown.Update(dt);
}

void AreaPatrolingPatternCmp::MoveEnter()
{
    // A zero ring only moves when returning home.
    if (isZeroRing() && !returning)
    {
        state_machine.setState("Idle");
        return;
    }
    // FindReachablePoint sets goal_point to home on failure, so the indirect move heads home.
    if (FindReachablePoint(goal_point))
    {
        direct_move = true;
        SetUpLeg(goal_point);
        state_machine.setState("Orient");
    }
    else
    {
        direct_move = false;
        state_machine.setState("Indirect_Move");
    }
}

glm::vec3 AreaPatrolingPatternCmp::PickRingPoint() const
{
    if (isZeroRing())
        return home;
    const glm::vec3 p = WorldPosition();
    glm::vec3 candidate = home;
    for (int i = 0; i < RING_DRAWS; ++i)
    {
        // With min_rad 2 and max_rad 6, a draw of 0 gives 2 and a draw of 32767 gives
        // 32767/(32767/4)+2 = 6.
        const float r = Draw() / (32767.0f / (max_rad - min_rad)) + min_rad;
        const float a = Draw() * ANGLE_PER_STEP;
        candidate = glm::vec3(home.x + std::cos(a) * r, home.y, home.z + std::sin(a) * r);
        const glm::vec3 d = candidate - p;
        // The first candidate farther than min_move_distance is kept; if none is, the last draw is
        // returned.
        if (glm::dot(d, d) > min_move_distance * min_move_distance)
            break;
    }
    return candidate;
}

bool AreaPatrolingPatternCmp::FindReachablePoint(glm::vec3& out) const
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
    {
        out = home;
        return false;
    }
    bool hasGroup = false;
    const std::string group = EnemyGeometry::CollisionGroup(*owner, hasGroup);
    const Transform3D& world = owner->getWorldTransform();
    const glm::vec3 p = world.getTranlation();
    // Rays start at the centre and at both side edges, half the X scale out, so the whole body
    // width is checked.
    const glm::vec3 side = world.getXAxis() * (world.getScale().x / 2.0f);
    const glm::vec3 origins[3] = {p - side, p, p + side};
    CollisionSystem& collisions = ISingleton<CollisionSystem>::getInstance();
    for (int attempt = 0; attempt < POINT_TRIES; ++attempt)
    {
        glm::vec3 c = PickRingPoint();
        // The candidate is flattened to the owner's height so the rays run level.
        c.y = p.y;
        out = c;
        const float d = glm::length(c - p);
        bool free = true;
        for (const glm::vec3& origin : origins)
        {
            const RayCastResult ray = collisions.CastInstantRay(Ray(origin, c - p), d);
            for (std::size_t h = 0; h < ray.getHitData().size() && free; ++h)
            {
                const std::shared_ptr<Entity>& hit = ray.getHittedEnts()[h];
                // Only hits closer than the target that are not the owner and are solid for the
                // owner's collision group block the path.
                if (hit && hit != owner && ray.getHitData()[h].distance < d &&
                    EnemyGeometry::IsSolidHit(*hit, hasGroup, group))
                    free = false;
            }
            if (!free)
                break;
        }
        if (free)
            return true;
    }
    out = home;
    return false;
}

void AreaPatrolingPatternCmp::DirectMoveUpdate(float dt)
{
    // GlideStep returns true when the leg is complete.
    if (GlideStep(dt))
    {
        state_machine.setState("Idle");
        returning = false;
    }
}

void AreaPatrolingPatternCmp::IndirectMoveEnter()
{
    StartIndirectMove();
    // Asks the seek-avoid component, when present, to turn toward the new target.
    if (std::shared_ptr<SeekAvoidBehaviorCmp> seekAvoid = getComponent<SeekAvoidBehaviorCmp>())
        seekAvoid->turn_request = true;
}

void AreaPatrolingPatternCmp::IndirectMoveUpdate(float)
{
    // A zero ring uses a 0.5 arrival radius, since min_move_distance may be meaningless there;
    // squared distances are compared.
    const float radius = isZeroRing() ? 0.5f : min_move_distance;
    const glm::vec3 d = WorldPosition() - goal_point;
    if (radius * radius > glm::dot(d, d))
    {
        state_machine.setState("Idle");
        returning = false;
    }
}
