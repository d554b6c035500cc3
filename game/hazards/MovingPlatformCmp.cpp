/*
 * Moves the owner's translation along a list of nodes, one interpolated segment at a time, and
 * shifts the bodies riding on it by the same displacement. LogicInit checks the path with
 * CheckPath, places the platform on its first node and points the interpolator at the owner's
 * translation; Update moves nothing until then. In normal travel, AdvanceNode picks the next real
 * node and sums the segment times. A ReactiveButtonStateChangeEvent either resumes travel or
 * starts finishing mode, where FinishingTarget steers toward final_node one node at a time.
 * Checkpoints save and restore the node, the direction flags and activity.
 */
#include "hazards/MovingPlatformCmp.h"

#include <algorithm>
#include <string>

#include <glm/geometric.hpp>

#include "core/Console.h"
#include "framework/CheckpointLoadPlace.h"
#include "framework/CheckpointRecords.h"
#include "framework/GameMath.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "framework/PuzzleEvents.h"
#include "physics/CollisionEvents.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(PlatformNode, ISerializable);
GAME_CLASS_TYPE(MovingPlatformCmp, GameLogicCmp);
GAME_CREATOR(MovingPlatformCmp);

// The "nodes" override checks each element's shape (Fits below) before the element loads.
PROPERTIES_BEGIN(PlatformNode)
GUARDED_PROPERTY("node_id", node_id);
GUARDED_PROPERTY("position", position);
GUARDED_PROPERTY("is_fictional", is_fictional);
PROPERTIES_END

PROPERTIES_BEGIN(MovingPlatformCmp)
GUARDED_PROPERTY("nodes", nodes);
GUARDED_PROPERTY("time_between_nodes_to_right", time_between_nodes_to_right);
GUARDED_PROPERTY("time_between_nodes_to_left", time_between_nodes_to_left);
GUARDED_PROPERTY("do_objects_stick", do_objects_stick);
GUARDED_PROPERTY("is_circular", is_circular);
GUARDED_PROPERTY("first_node(index_of_the_vector)", node);
GUARDED_PROPERTY("final_node(-1:stop,-2:get_to_end)", final_node);
GUARDED_PROPERTY("true_index_false_id", true_index_false_id);
GUARDED_PROPERTY("position_interpolation_fn", position_interpolation_fn);
GUARDED_PROPERTY("is_going_right?(in_the_node_vector)", is_going_right);
GUARDED_PROPERTY("starts_inactive", starts_inactive);
GUARDED_PROPERTY("stops_at_the_end?", stops_at_the_end);
PROPERTIES_END

bool Fits(const Json::Value& value, const PlatformNode*)
{
    // A null element passes. Any other element must be an object whose position is absent or three
    // numbers, and whose node_id and is_fictional pass FitsScalar. For example, {"position": [1,
    // 2]} fails on its size.
    if (value.isNull())
        return true;
    const Json::Value& position = value.isObject() ? value["position"] : value;
    bool positionFits = position.isNull() || (position.isArray() && position.size() == 3);
    if (positionFits && position.isArray())
        for (const Json::Value& coordinate : position)
            positionFits = positionFits && coordinate.isNumeric();
    return value.isObject() && positionFits && GuardedProperty::FitsScalar(value["node_id"]) &&
           GuardedProperty::FitsScalar(value["is_fictional"]);
}

namespace
{
constexpr const char* CHECKPOINT_CATEGORY = "moving_platform_data";
constexpr const char* FIRST_NODE_KEY = "first_node(index_of_the_vector)";
constexpr const char* FINAL_NODE_KEY = "final_node(-1:stop,-2:get_to_end)";
constexpr int STOP_AT_ONCE = -1;
constexpr int RUN_TO_END = -2;
// Sum used for a direction in which no node carries the wanted id, so the other direction wins.
constexpr float NO_PATH_SUM = 999999.0f;
// The motionless key frame that the first update finishes.
constexpr float SETTLE_TIME = 0.001f;
// The most of a finished segment's overrun handed to the next one (the longest frame step).
constexpr float MAX_CARRY_OVER = 1.0f / 30.0f;
// A rider's grace after its contact ended: the longest contact flicker of a body resting on top.
constexpr float RIDE_GRACE = 0.15f;
// Rider grace states: 0 while in contact, positive while counting down after the contact ended,
// and -1 to be removed.
constexpr float IN_CONTACT = 0.0f;
constexpr float LET_GO = -1.0f;

std::string NameOf(const std::shared_ptr<Entity>& entity)
{
    return entity ? std::string(entity->getName().c_str()) : std::string();
}

// Index k of either list is the segment between nodes k and k+1: right goes k to k+1, left goes
// k+1 to k. Index n-1 is a circular path's wrap segment. An index outside the list yields 0.
float SegmentTime(const MovingPlatformCmp::TimeList& times, int index)
{
    return index >= 0 && index < static_cast<int>(times.size()) ? times[index] : 0.0f;
}
} // namespace

// ------------------------------------------------------------------------------------------ life cycle

void MovingPlatformCmp::InternalInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    Messaging::EventHandler& handler = owner->getEventHandler();
    // Button signals and collisions arrive on the owner's own handler; checkpoint events arrive
    // globally.
    handler.register_handler(this, &MovingPlatformCmp::OnReactiveButtonStateChange);
    handler.register_handler(this, &MovingPlatformCmp::OnCollisionStarted);
    handler.register_handler(this, &MovingPlatformCmp::OnCollisionPersisted);
    handler.register_handler(this, &MovingPlatformCmp::OnCollisionEnded);
    handler.register_global_handler(this, &MovingPlatformCmp::OnCheckpointTaken);
    handler.register_global_handler(this, &MovingPlatformCmp::OnCheckpointLoad);
}

void MovingPlatformCmp::LogicInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    // CheckPath runs before nodes[node] is read because it clamps an out-of-range first node. With
    // an empty list, the translation stays where it was placed.
    mUsable = CheckPath();
    glm::vec3& translation = owner->getTransform().getTranlation();
    if (!nodes.empty())
        translation = nodes[node].position;
    initial_node = node;
    interpolator.target = &translation;
    interpolator.setKeyFrame(SETTLE_TIME, translation, translation, glm::vec3(0.0f));
    // Only values below 9 replace the interpolator's function; other values leave its own in
    // place.
    if (static_cast<int>(position_interpolation_fn) < 9)
        interpolator.interp_function = position_interpolation_fn;
    setActive(!starts_inactive);
}

bool MovingPlatformCmp::CheckPath()
{
    const char* place = "MovingPlatformCmp::LogicInit";
    const std::string name = NameOf(getOwner());
    const int n = NodeCount();
    // The first node is clamped even when the path later proves unusable, so LogicInit can still
    // index nodes with it.
    if (n > 0 && (node < 0 || node >= n))
    {
        detail::LogWarning(place, "platform \"", name, "\": \"", FIRST_NODE_KEY, "\" ", node,
                           " is outside its ", n, " nodes; clamped.");
        node = std::clamp(node, 0, n - 1);
    }
    if (n < 2)
    {
        detail::LogWarning(place, "platform \"", name, "\": \"nodes\" holds ", n,
                           " nodes, fewer than a path needs; the platform stays still.");
        return false;
    }
    // A circular path needs one more time, for the wrap segment from the last node back to the
    // first. For example, 4 nodes need 4 times in each list when circular and 3 otherwise.
    const std::size_t needed = static_cast<std::size_t>(is_circular ? n : n - 1);
    for (const auto& [key, times] :
         {std::pair<const char*, const TimeList*>("time_between_nodes_to_right",
                                                  &time_between_nodes_to_right),
          std::pair<const char*, const TimeList*>("time_between_nodes_to_left", &time_between_nodes_to_left)})
        if (times->size() < needed)
        {
            detail::LogWarning(place, "platform \"", name, "\": \"", key, "\" holds ", times->size(),
                               " times where the path needs ", needed, "; the platform stays still.");
            return false;
        }
    // AdvanceNode stops only on nodes that are not fictional, so fewer than two would leave it
    // nowhere to go.
    if (std::count_if(nodes.begin(), nodes.end(), [](const PlatformNode& n) { return !n.is_fictional; }) < 2)
    {
        detail::LogWarning(place, "platform \"", name,
                           "\": \"is_fictional\" leaves fewer than two nodes to stop at; the platform stays "
                           "still.");
        return false;
    }
    if (final_node == STOP_AT_ONCE || final_node == RUN_TO_END)
        return true;
    // In index mode, final_node is a list position and is clamped. In id mode it must match some
    // node_id, or it falls back to stopping at once.
    if (true_index_false_id && (final_node < 0 || final_node >= n))
    {
        detail::LogWarning(place, "platform \"", name, "\": \"", FINAL_NODE_KEY, "\" ", final_node,
                           " is outside its ", n, " nodes; clamped.");
        final_node = std::clamp(final_node, 0, n - 1);
    }
    else if (!true_index_false_id &&
             std::none_of(nodes.begin(), nodes.end(),
                          [this](const PlatformNode& n) { return n.node_id == final_node; }))
    {
        detail::LogWarning(place, "platform \"", name, "\": \"", FINAL_NODE_KEY, "\" names the id ",
                           final_node, " that no node carries; a stopped platform stops where it is.");
        final_node = STOP_AT_ONCE;
    }
    return true;
}

// ------------------------------------------------------------------------------------------ the signal

void MovingPlatformCmp::OnReactiveButtonStateChange(const ReactiveButtonStateChangeEvent& event)
{
    // A true signal resumes a platform that starts inactive, and a false one resumes a platform
    // that starts active; the opposite state begins finishing.
    if (event.getState() == starts_inactive)
    {
        is_finishing = false;
        setActive(true);
        return;
    }
    // Halting the interpolator without resetting elapsed lets Update later finish the interrupted
    // segment in its remaining time. The current direction becomes the finishing direction.
    interpolator.active = false;
    interpolator.finished = false;
    mCarryOver = 0.0f;
    is_finishing = true;
    disconect_right = is_going_right;
}

// ------------------------------------------------------------------------------------------ motion

void MovingPlatformCmp::Update(float dt)
{
    if (!mUsable || interpolator.target == nullptr)
        return;
    if (!is_finishing)
    {
        float step = dt;
        // Once the last segment is done, the next one starts and absorbs the overrun kept in
        // mCarryOver.
        if (!interpolator.active)
        {
            StartSegment(is_going_right, false, false);
            step += mCarryOver;
        }
        MoveAndCarry(step);
        return;
    }
    mCarryOver = 0.0f;
    if (final_node == STOP_AT_ONCE)
    {
        setActive(false);
        return;
    }
    if (interpolator.active)
    {
        MoveAndCarry(dt);
        return;
    }
    // RUN_TO_END keeps stepping in the finishing direction, and AdvanceNode deactivates the
    // platform at an end.
    if (final_node == RUN_TO_END)
    {
        StartSegment(disconect_right, true, true);
        return;
    }
    // In index mode, and in id mode on an open path, FinishingTarget also picks disconect_right.
    const int target = FinishingTarget();
    // Each finishing segment moves one node, fictional nodes included, so this repeats until the
    // platform stands on the target.
    if (target != node)
    {
        StartSegment(disconect_right, true, true);
        return;
    }
    if (StandsOn(node))
    {
        interpolator.active = false;
        interpolator.finished = false;
        setActive(false);
        return;
    }
    // Complete the interrupted segment in the time it had left.
    StartTowardsNode(interpolator.key_frame.time - interpolator.elapsed);
}

int MovingPlatformCmp::FinishingTarget()
{
    const int n = NodeCount();
    // Index mode aims straight at final_node, heading right when it lies at or beyond the current
    // node.
    if (true_index_false_id)
    {
        disconect_right = final_node >= node;
        return final_node;
    }
    if (nodes[node].node_id == final_node)
        return node;
    // A circular path searches only in the finishing direction, for at most one round; without a
    // match the platform stops at its current node.
    if (is_circular)
    {
        int index = node;
        for (int step = 0; step < n; ++step)
        {
            index = (index + (disconect_right ? 1 : -1) + n) % n;
            if (nodes[index].node_id == final_node)
                return index;
        }
        return node;
    }
    // An open path compares the total time to the nearest node with the id on each side. Take
    // right times [1,1,1,1], left times [3,3,3,3], node 2, and the id on nodes 0 and 4. Right
    // costs 1+1=2 and left costs 3+3=6, so the platform heads right to node 4.
    float rightSum = 0.0f;
    int rightIndex = -1;
    for (int i = node + 1; i < n; ++i)
    {
        rightSum += time_between_nodes_to_right[i - 1];
        if (nodes[i].node_id == final_node)
        {
            rightIndex = i;
            break;
        }
    }
    if (rightIndex < 0)
        rightSum = NO_PATH_SUM;
    float leftSum = 0.0f;
    int leftIndex = -1;
    for (int j = node - 1; j >= 0; --j)
    {
        leftSum += time_between_nodes_to_left[j];
        if (nodes[j].node_id == final_node)
        {
            leftIndex = j;
            break;
        }
    }
    if (leftIndex < 0)
        leftSum = NO_PATH_SUM;
    // Ties go right. When neither side has the id, both sums are NO_PATH_SUM and the current node
    // is returned.
    if (rightSum > leftSum)
    {
        disconect_right = false;
        return leftIndex;
    }
    disconect_right = true;
    return rightIndex < 0 ? node : rightIndex;
}

void MovingPlatformCmp::StartSegment(bool& direction, bool finishingMode, bool endMode)
{
    const int n = NodeCount();
    // On a node, AdvanceNode picks the next stop and sums its time. direction is a reference, so a
    // reversal at an end is kept in is_going_right or disconect_right.
    if (StandsOn(node))
    {
        float time = 0.0f;
        AdvanceNode(node, direction, time, finishingMode, endMode);
        StartTowardsNode(time);
        return;
    }
    // Between nodes, after a stop or a checkpoint load.
    int behind = 0;
    const int ahead = node + (direction ? 1 : -1);
    // On an open path while finishing, the segment runs from node to its neighbour in the
    // direction. Otherwise the platform lies between node and the neighbour behind, wrapping
    // modulo n: with 4 nodes, node 0 heading right gives behind 3.
    if (is_finishing && !is_circular && ahead >= 0 && ahead < n)
    {
        behind = node;
        node = ahead;
    }
    else
        behind = (node + (direction ? -1 : 1) + n) % n;
    float time = direction ? SegmentTime(time_between_nodes_to_right, behind)
                           : SegmentTime(time_between_nodes_to_left, node);
    const glm::vec3& end = nodes[node].position;
    const float whole = glm::distance(nodes[behind].position, end);
    // The full segment time is scaled by the share of distance left: time 4 over a length of 10
    // with 2.5 remaining gives 1. A near-zero length keeps the full time.
    if (!(whole < 0.0001f))
        time *= glm::distance(Translation(), end) / whole;
    StartTowardsNode(time);
}

void MovingPlatformCmp::AdvanceNode(int& index, bool& direction, float& time, bool finishingMode,
                                    bool endMode)
{
    const int n = NodeCount();
    const int start = index;
    // With two nodes to stop at (checked at LogicInit) the walk ends within two rounds of the path.
    for (int step = 0; step < 2 * n + 2; ++step)
    {
        float add = 0.0f;
        if (direction)
        {
            ++index;
            if (index < n)
                add = time_between_nodes_to_right[index - 1];
            else if ((stops_at_the_end && !endMode) || (endMode && final_node == RUN_TO_END))
            {
                // Past an end, when stopping applies, the platform parks on the last node and
                // reverses. It returns without adding time, deactivating in end mode or when
                // final_node is STOP_AT_ONCE.
                index = n - 1;
                direction = false;
                if (endMode || final_node == STOP_AT_ONCE)
                    setActive(false);
                return;
            }
            else if (is_circular)
            {
                // A circular path wraps to node 0 over the wrap segment n-1.
                index = 0;
                add = time_between_nodes_to_right[n - 1];
            }
            else
            {
                // An open path that does not stop bounces, turning back to node n-2 over segment
                // n-2.
                index = n - 2;
                direction = false;
                add = time_between_nodes_to_left[n - 2];
            }
        }
        else
        {
            --index;
            if (index >= 0)
                add = time_between_nodes_to_left[index];
            else if ((stops_at_the_end && !endMode) || (endMode && final_node == RUN_TO_END))
            {
                index = 0;
                direction = true;
                if (endMode || final_node == STOP_AT_ONCE)
                    setActive(false);
                return;
            }
            else if (is_circular)
            {
                index = n - 1;
                add = time_between_nodes_to_left[n - 1];
            }
            else
            {
                index = 1;
                direction = true;
                add = time_between_nodes_to_right[0];
            }
        }
        // In finishing mode, a negative segment time counts by its magnitude.
        if (add < 0.0f && finishingMode)
            add = -add;
        time += add;
        // Normal travel walks past fictional nodes, summing their times; finishing mode stops on
        // every node.
        const bool passOver = nodes[index].is_fictional && !finishingMode;
        if (!passOver && index != start)
            return;
    }
}

void MovingPlatformCmp::StartTowardsNode(float time)
{
    interpolator.setKeyFrame(time, Translation(), nodes[node].position, glm::vec3(0.0f));
    interpolator.Start();
}

void MovingPlatformCmp::MoveAndCarry(float dt)
{
    const glm::vec3 before = Translation();
    // remaining is taken before the update so the overrun can be found. For example, remaining
    // 0.01 with dt 0.016 carries 0.006 into the next segment, at most MAX_CARRY_OVER.
    const float remaining = interpolator.key_frame.time - interpolator.elapsed;
    interpolator.Update(dt);
    // The interpolator writes the translation behind the entity's back: let it know, so that its world
    // transform (and the collider that follows it) is recomputed.
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->getTransform();
    mCarryOver = interpolator.finished && !interpolator.active
                     ? std::clamp(dt - remaining, 0.0f, MAX_CARRY_OVER)
                     : 0.0f;
    // Riders move by exactly this step's displacement of the platform; riders whose entity is gone
    // are skipped.
    const glm::vec3 d = Translation() - before;
    if (d != glm::vec3(0.0f))
        for (const Rider& rider : carried)
            if (std::shared_ptr<Entity> entity = rider.entity.lock())
                entity->getTransform().getTranlation() += d;
    // Riders whose contact ended are let go once their grace is over.
    for (Rider& rider : carried)
        if (rider.grace > 0.0f)
            rider.grace = rider.grace > dt ? rider.grace - dt : LET_GO;
    // Riders still in contact keep grace 0 and are not counted down. A grace of 0.15 at steps of
    // 0.016 turns into LET_GO on the tenth step and is erased here.
    carried.erase(
        std::remove_if(carried.begin(), carried.end(), [](const Rider& r) { return r.grace == LET_GO; }),
        carried.end());
}

glm::vec3& MovingPlatformCmp::Translation() const
{
    return *interpolator.target;
}

bool MovingPlatformCmp::StandsOn(int index) const
{
    return Math::IsNearlyZero(nodes[index].position - Translation());
}

// ------------------------------------------------------------------------------------------ contacts

void MovingPlatformCmp::OnCollisionStarted(const CollisionStartedEvent& event)
{
    TakeRider(event);
}

void MovingPlatformCmp::OnCollisionPersisted(const CollisionPersistedEvent& event)
{
    std::shared_ptr<Entity> other = event.getOtherEntity();
    if (!other)
        return;
    // When TakeRider returns true, the body rides and nothing else is done with this contact.
    if (TakeRider(event))
        return;
    // A rider is the physics' to hold up: lifting it would end the contact and drop the ride.
    if (other->getTags().hasTag("Block") && !FindRider(*other))
        other->getTransform().getTranlation() -= 0.5f * event.getPenetration() * event.getNormal();
}

void MovingPlatformCmp::OnCollisionEnded(const CollisionEndedEvent& event)
{
    std::shared_ptr<Entity> other = event.getOtherEntity();
    if (!other)
        return;
    // A body resting on a moving platform loses and regains its contact now and then; it rides on for a
    // moment so that such a flicker does not leave it behind. An idle platform lets go at once.
    if (Rider* rider = FindRider(*other))
        rider->grace = isActive() ? RIDE_GRACE : LET_GO;
    // Only riders marked LET_GO are erased here; an idle platform marks them at once.
    carried.erase(
        std::remove_if(carried.begin(), carried.end(), [](const Rider& r) { return r.grace == LET_GO; }),
        carried.end());
}

bool MovingPlatformCmp::TakeRider(const CollisionEvent& event)
{
    std::shared_ptr<Entity> other = event.getOtherEntity();
    // Nothing rides while do_objects_stick is off, and ghost contacts never ride.
    if (!do_objects_stick || !other || event.isOtherGhost())
        return false;
    // Only whole bodies ride: moving a part would tear it from its parent.
    if (other->getParent())
        return false;
    // The normal points from the other body to the platform: down for a body on top.
    const glm::vec3& n = event.getNormal();
    // A contact from above has its y component below both others and below 0.1. Normal (0, -1, 0)
    // passes; the side normal (1, 0, 0) fails because z is not above y.
    if (!(n.x > n.y && n.z > n.y && n.y < 0.1f))
        return false;
    // Refreshing an existing rider to grace 0 cancels its countdown, so a flicker shorter than
    // RIDE_GRACE keeps the ride.
    if (Rider* rider = FindRider(*other))
        rider->grace = IN_CONTACT;
    else
        carried.push_back(Rider{other, IN_CONTACT});
    return true;
}

MovingPlatformCmp::Rider* MovingPlatformCmp::FindRider(const Entity& entity)
{
    // Matches by address; a rider whose entity expired locks to null and never matches. The
    // returned pointer is valid until carried changes.
    for (Rider& rider : carried)
        if (rider.entity.lock().get() == &entity)
            return &rider;
    return nullptr;
}

// ------------------------------------------------------------------------------------------- checkpoints

void MovingPlatformCmp::OnCheckpointTaken(CheckpointTakenEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    // Written whatever the state: the document is cumulative, so an entry left out would let an older
    // checkpoint's progress come back.
    Json::Value record(Json::objectValue);
    record["is_finishing"] = is_finishing;
    record["disconect_right"] = disconect_right;
    record["node"] = node;
    record["active"] = isActive();
    event.setEntityData(CHECKPOINT_CATEGORY, *owner, std::move(record));
}

void MovingPlatformCmp::OnCheckpointLoad(const CheckpointLoadEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    const CheckpointLoadPlace loading(*owner);
    const Json::Value& record = CheckpointRecords::getEntityData(event.data, CHECKPOINT_CATEGORY, *owner);
    if (!record.isObject())
        return;
    const char* place = "MovingPlatformCmp::OnCheckpointLoad";
    JsonMembers::Read(record, "is_finishing", is_finishing, place);
    JsonMembers::Read(record, "disconect_right", disconect_right, place);
    int saved = node;
    // A saved node, clamped into range, moves the platform onto that node and leaves the
    // interpolator idle. The next Update then starts a fresh segment from there.
    if (JsonMembers::Read(record, "node", saved, place) && !nodes.empty())
    {
        const int n = NodeCount();
        if (saved < 0 || saved >= n)
        {
            detail::LogWarning(place, "platform \"", NameOf(owner), "\": the saved \"node\" ", saved,
                               " is outside its ", n, " nodes; clamped.");
            saved = std::clamp(saved, 0, n - 1);
        }
        node = saved;
        glm::vec3& translation = owner->getTransform().getTranlation();
        translation = nodes[node].position;
        // Settle there: the next segment starts from this node, not from the start node.
        interpolator.setKeyFrame(SETTLE_TIME, translation, translation, glm::vec3(0.0f));
        interpolator.active = false;
        interpolator.finished = false;
        mCarryOver = 0.0f;
    }
    // active is applied last, after the position, and only when the record holds it.
    bool active = isActive();
    if (JsonMembers::Read(record, "active", active, place))
        setActive(active);
}
