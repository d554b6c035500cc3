/*
 * Drives a node patrol as a state machine that is ticked only through UpdatePattern. Idle waits
 * out `idle_cooldown`, with an optional LookAround halfway; Move plans the next leg; Orient turns
 * toward `target_node`; then Direct_Move glides or Indirect_Move steers. `returning`, set at
 * construction and by OutOfPathEvent, makes the next plan look for the nearest node in sight
 * instead of advancing along the path. `current_node` and `target_node` carry the path position
 * from leg to leg, and `move_interpolator.finished` tells Move whether to resume a glide or plan a
 * new one.
 */
#include "enemies/NodePatrolingPatternCmp.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "core/Console.h"
#include "core/ISingleton.h"
#include "enemies/EnemyEvents.h"
#include "enemies/EnemyGeometry.h"
#include "enemies/NodePathCmp.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "physics/CollisionSystem.h"
#include "physics/Ray.h"
#include "physics/RayCastResult.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(NodePatrolingPatternCmp, MovementPatternCmp);
GAME_CREATOR(NodePatrolingPatternCmp);

PROPERTIES_BEGIN(NodePatrolingPatternCmp)
GUARDED_PROPERTY("path", path);
// Inherited members are registered under this class.
::GuardedProperty::Register<PropertyOwner, float>("move_vel", &PropertyOwner::move_vel);
GUARDED_PROPERTY("look_around", look_around);
::GuardedProperty::Register<PropertyOwner, CoolDown>("idle_cooldown", &PropertyOwner::idle_cooldown);
GUARDED_PROPERTY("maximun_distance", maximun_distance);
PROPERTIES_END

namespace
{
constexpr const char* INIT_PLACE = "NodePatrolingPatternCmp::LogicInit";
} // namespace

void NodePatrolingPatternCmp::Load(const Json::Value& value)
{
    const char* place = "NodePatrolingPatternCmp::Load";
    if (!JsonMembers::IsDocument(value, place))
        return;
    LoadCommon(value, place);
    JsonMembers::Read(value, "look_around", look_around, place);
}

void NodePatrolingPatternCmp::InternalInit()
{
    // Bound to the owner's events, so the OutOfPathEvent the behaviour sends to its own entity
    // reaches this pattern.
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->getEventHandler().register_handler(this, &NodePatrolingPatternCmp::OnOutOfPath);
}

void NodePatrolingPatternCmp::LogicInit()
{
    if (std::shared_ptr<Entity> pathEntity = path.getEntity())
    {
        // A path entity without a NodePathCmp leaves `node_path` empty, which every later use
        // treats as no path.
        node_path = pathEntity->getComponent<NodePathCmp>();
        if (node_path.expired())
            detail::LogWarning(INIT_PLACE, "No valid NodepathCmp pointer.");
    }
    else
        detail::LogWarning(INIT_PLACE, "No waypoint entity assigned to patroling pattern.");

    state_machine.AddState(this, "Idle", &NodePatrolingPatternCmp::IdleEnter,
                           &NodePatrolingPatternCmp::IdleUpdate, nullptr);
    state_machine.AddState(this, "Move", &NodePatrolingPatternCmp::MoveEnter, nullptr, nullptr);
    state_machine.AddState(this, "Orient", &NodePatrolingPatternCmp::OrientEnter,
                           &NodePatrolingPatternCmp::OrientStep, nullptr);
    state_machine.AddState(this, "Direct_Move", nullptr, &NodePatrolingPatternCmp::DirectMoveUpdate,
                           &NodePatrolingPatternCmp::DirectMoveExit);
    state_machine.AddState(this, "Indirect_Move", &NodePatrolingPatternCmp::IndirectMoveEnter,
                           &NodePatrolingPatternCmp::IndirectMoveUpdate,
                           &NodePatrolingPatternCmp::IndirectMoveExit);
    state_machine.AddState(this, "LookAround", nullptr, nullptr, nullptr);
    BindPattern();
}

std::shared_ptr<NodePathCmp> NodePatrolingPatternCmp::UsablePath()
{
    std::shared_ptr<NodePathCmp> nodes = node_path.lock();
    if (!nodes || !nodes->getOwner())
        return nullptr;
    if (nodes->getNodeCount() == 0)
    {
        // The flag is never cleared, so each pattern warns at most once about an empty path.
        if (!mbWarnedNoNodes)
        {
            mbWarnedNoNodes = true;
            std::shared_ptr<Entity> owner = getOwner();
            detail::LogWarning("NodePatrolingPatternCmp", "The path of \"",
                               owner ? owner->getName().c_str() : "",
                               "\" has no nodes; the enemy stays where it is.");
        }
        return nullptr;
    }
    return nodes;
}

void NodePatrolingPatternCmp::UpdatePattern(float dt)
{
    state_machine.Update(dt);
}

void NodePatrolingPatternCmp::ResetPattern()
{
    // Also switches steering off, so a reset during a steered leg leaves no steering behaviour
    // pushing the enemy.
    state_machine.InitializeState("Idle");
    SetSteeringActive(false);
}

bool NodePatrolingPatternCmp::isBeyondMaximumDistance()
{
    std::shared_ptr<NodePathCmp> nodes = node_path.lock();
    std::shared_ptr<Entity> pathEntity = nodes ? nodes->getOwner() : nullptr;
    // A negative `maximun_distance` disables the check; the distance is measured from the path
    // entity's own position, not from any node.
    if (maximun_distance < 0.0f || !pathEntity)
        return false;
    const glm::vec3 d = WorldPosition() - pathEntity->getWorldTransform().getTranlation();
    // Compared squared: with the default 20, the enemy is beyond once the squared distance exceeds
    // 400.
    return glm::dot(d, d) > maximun_distance * maximun_distance;
}

void NodePatrolingPatternCmp::OnOutOfPath(const OutOfPathEvent&)
{
    returning = true;
    // Marking the glide finished stops MoveEnter from resuming the old leg, so the next Move plans
    // a return.
    move_interpolator.finished = true;
}

void NodePatrolingPatternCmp::IdleEnter()
{
    idle_cooldown.Reset();
}

void NodePatrolingPatternCmp::IdleUpdate(float dt)
{
    if (!idle_cooldown.blocked && !idle_cooldown.done)
        idle_cooldown.Update(dt);
    // LookAround is entered only after half the idle time has elapsed, and not if the state before
    // Idle was LookAround.
    if (look_around && !state_machine.isPrevState("LookAround") &&
        idle_cooldown.elapsed > idle_cooldown.time / 2.0f)
        state_machine.setState("LookAround");
    if (!idle_cooldown.blocked && idle_cooldown.done)
        state_machine.setState("Move");
}

void NodePatrolingPatternCmp::MoveEnter()
{
    // An unfinished glide, such as one cut short by ResetPattern, is resumed without planning or
    // orienting again.
    if (!move_interpolator.finished)
    {
        state_machine.setState("Direct_Move");
        return;
    }
    // True (a straight leg set up, or no usable path) selects the glide and ends the return; false
    // means no node is in sight, so the leg is steered toward `goal_point` and `returning` stays
    // set until IndirectMoveUpdate sees arrival.
    if (PlanNextLeg())
    {
        direct_move = true;
        returning = false;
    }
    else
        direct_move = false;
    state_machine.setState("Orient");
}

bool NodePatrolingPatternCmp::PlanNextLeg()
{
    std::shared_ptr<NodePathCmp> nodes = UsablePath();
    if (!nodes)
        return true;
    const glm::vec3 p = WorldPosition();
    glm::vec3 n;
    if (returning)
    {
        int nearest = -1;
        const int reachable = FindReachableNode(p, nearest);
        // With every node blocked, the nearest one still becomes the goal, lowered or raised to
        // the enemy's height so the arrival test ignores the node's height.
        if (reachable < 0)
        {
            const glm::vec3 q = nodes->getNodePosition(static_cast<unsigned>(nearest));
            goal_point = glm::vec3(q.x, p.y, q.z);
            current_node = target_node = nearest;
            return false;
        }
        current_node = target_node = reachable;
        n = nodes->getNodePosition(static_cast<unsigned>(reachable));
    }
    else
    {
        // The leg starts at the node just reached. Both calls below run
        // getNextNodeIndex(current_node), and because the first already turned the direction at an
        // end, the second agrees: on a 4-node back-and-forth path at node 3 going forward, both
        // give 2.
        current_node = target_node;
        n = nodes->getNextNodePosition(static_cast<unsigned>(current_node));
        target_node = static_cast<int>(nodes->getNextNodeIndex(static_cast<unsigned>(current_node)));
    }
    // The target keeps the enemy's height, so every leg is flat.
    SetUpLeg(glm::vec3(n.x, p.y, n.z));
    return true;
}

int NodePatrolingPatternCmp::FindReachableNode(const glm::vec3& from, int& nearest)
{
    nearest = -1;
    std::shared_ptr<NodePathCmp> nodes = UsablePath();
    std::shared_ptr<Entity> owner = getOwner();
    if (!nodes || !owner)
        return -1;
    bool hasGroup = false;
    const std::string group = EnemyGeometry::CollisionGroup(*owner, hasGroup);
    double bestAll = 4294967296.0;
    double bestReachable = 4294967296.0;
    int result = -1;
    CollisionSystem& collisions = ISingleton<CollisionSystem>::getInstance();
    const unsigned count = nodes->getNodeCount();
    for (unsigned i = 0; i < count; ++i)
    {
        const glm::vec3 q = nodes->getNodePosition(i);
        // Distances and rays are horizontal: a node 3 across and 4 along from the enemy, at any
        // height, is at distance 5.
        const glm::vec3 way(q.x - from.x, 0.0f, q.z - from.z);
        const float d = std::sqrt(way.x * way.x + way.z * way.z);
        if (d < bestAll)
        {
            bestAll = d;
            nearest = static_cast<int>(i);
        }
        const RayCastResult ray = collisions.CastInstantRay(Ray(from, way), d);
        bool reachable = true;
        for (std::size_t h = 0; h < ray.getHitData().size() && reachable; ++h)
        {
            const std::shared_ptr<Entity>& hit = ray.getHittedEnts()[h];
            // Only a hit nearer than the node, on another entity that IsSolidHit accepts for the
            // owner's collision group, blocks the node; the enemy's own body and hits beyond the
            // node are ignored.
            if (hit && hit != owner && ray.getHitData()[h].distance < d &&
                EnemyGeometry::IsSolidHit(*hit, hasGroup, group))
                reachable = false;
        }
        if (reachable && d < bestReachable)
        {
            bestReachable = d;
            result = static_cast<int>(i);
        }
    }
    return result;
}

void NodePatrolingPatternCmp::OrientEnter()
{
    std::shared_ptr<NodePathCmp> nodes = UsablePath();
    if (!nodes)
        return;
    const glm::vec3 q = nodes->getNodePosition(static_cast<unsigned>(std::max(target_node, 0)));
    StartOrient(glm::vec3(q.x, WorldPosition().y, q.z));
}

void NodePatrolingPatternCmp::DirectMoveUpdate(float dt)
{
    // Leaving Direct_Move runs DirectMoveExit, which is what sends BackToNormalBehaviorEvent at
    // the end of a glide.
    if (GlideStep(dt))
        state_machine.setState("Idle");
}

void NodePatrolingPatternCmp::IndirectMoveUpdate(float)
{
    const glm::vec3 d = WorldPosition() - goal_point;
    // Arrival is a squared distance under 0.5, about 0.71 units from goal_point.
    if (glm::dot(d, d) < 0.5f)
    {
        state_machine.setState("Idle");
        returning = false;
    }
}
