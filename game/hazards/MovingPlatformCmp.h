#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Factory.h"
#include "core/IBase.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "framework/InterpolatedValues.h"
#include "world/GameLogicCmp.h"

class CheckpointLoadEvent;
class CheckpointTakenEvent;
class Entity;
class ReactiveButtonStateChangeEvent;
struct CollisionEndedEvent;
struct CollisionEvent;
struct CollisionPersistedEvent;
struct CollisionStartedEvent;

// PlatformNode: one stop of a moving platform's path, an element of its "nodes" override. `position` is in
// the platform's parent space (the world for a root platform). `node_id` is a designer's label that a final
// node may be named by (the first match wins); a fictional node is passed without stopping while the
// platform runs. Loaded only through its properties "node_id", "position", "is_fictional".
class PlatformNode : public ISerializable, public IPersistable
{
public:
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;

    int node_id = 0;
    glm::vec3 position{0.0f};
    bool is_fictional = false;

    // A node loads only through its properties.
    void Load(const Json::Value&) override {}
    Json::Value Save() override { return Json::Value(); }

    // The override shape of one element (see GuardedProperty).
    friend bool Fits(const Json::Value& value, const PlatformNode*);
};

// MovingPlatformCmp: moves its entity's local translation along its own node list, one segment at a time,
// with the travel time of each segment from "time_between_nodes_to_right" (node k to k + 1; on a circular
// path the last entry closes the ring) or "time_between_nodes_to_left" (node k + 1 to k). At an end of an
// open path it turns back, or stops when "stops_at_the_end?" says so; a circular path wraps round.
//
// The activation signal (ReactiveButtonStateChangeEvent sent to the owner, or OnReactiveButtonStateChange
// called by a PlatformActivatorCmp on a child) starts the platform when its state equals
// "starts_inactive" and stops it otherwise. A stopped platform finishes its course as
// "final_node(-1:stop,-2:get_to_end)" says: -1 stops at once, -2 runs to the end of the path, any other
// value names the final node (an index, or a node_id when "true_index_false_id" is false), and then it
// switches itself off. The next start resumes an interrupted segment in its time scaled by the distance
// left.
//
// Bodies that land on top ride along ("do_objects_stick"), for a moment after their contact ends too, so
// that a resting body whose contact flickers is not left behind; a "Block" that keeps overlapping it
// without riding is pushed out by half the penetration a frame. Progress goes into checkpoints under
// "moving_platform_data".
//
// Every setting is a registered property set by the archetype instance's overrides under
// "class MovingPlatformCmp"; the component's own document reads nothing. Data the motion rules cannot
// serve (fewer than two nodes, fewer than two nodes that are not fictional, short time arrays) is logged
// once at LogicInit and the platform stays still; indices outside the node list are logged and clamped.
// Updated in the gameplay bucket; main thread only.
class MovingPlatformCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    using NodeList = std::vector<PlatformNode>;
    using TimeList = std::vector<float>;

    MovingPlatformCmp() : GameLogicCmp(Gameplay) {}
    MovingPlatformCmp(const MovingPlatformCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "MovingPlatformCmp"; }

    void InternalInit() override;
    void LogicInit() override;
    void Update(float dt) override;

    // The activation signal; public so that a platform activator can call it directly.
    void OnReactiveButtonStateChange(const ReactiveButtonStateChangeEvent& event);
    void OnCollisionStarted(const CollisionStartedEvent& event);
    void OnCollisionPersisted(const CollisionPersistedEvent& event);
    void OnCollisionEnded(const CollisionEndedEvent& event);
    void OnCheckpointTaken(CheckpointTakenEvent& event);
    void OnCheckpointLoad(const CheckpointLoadEvent& event);

    // True while a segment is under way.
    bool isMoving() const { return interpolator.active; }
    bool isFinishing() const { return is_finishing; }
    int getNode() const { return node; }
    int getInitialNode() const { return initial_node; }
    std::size_t getCarriedCount() const { return carried.size(); }

    NodeList nodes;
    TimeList time_between_nodes_to_right;
    TimeList time_between_nodes_to_left;
    bool do_objects_stick = true;
    bool is_circular = false;
    int node = 0;
    int final_node = -1;
    bool true_index_false_id = true;
    InterpFn position_interpolation_fn = InterpFn::Lerp;
    bool is_going_right = true;
    bool starts_inactive = true;
    bool stops_at_the_end = false;

private:
    // Whether the data lets the platform move; logs what it cannot serve (once, at LogicInit).
    bool CheckPath();
    int NodeCount() const { return static_cast<int>(nodes.size()); }
    glm::vec3& Translation() const;
    bool StandsOn(int index) const;
    // The finishing target for a final node named by index or id; may change disconect_right.
    int FinishingTarget();
    void StartSegment(bool& direction, bool finishingMode, bool endMode);
    void AdvanceNode(int& index, bool& direction, float& time, bool finishingMode, bool endMode);
    void MoveAndCarry(float dt);
    // Starts the interpolator from here to nodes[node] over `time` (kept from before when negative).
    void StartTowardsNode(float time);

    int initial_node = 0;
    bool is_finishing = false;
    bool disconect_right = false;
    bool mUsable = false;
    // The overrun of the segment that ended last frame, handed to the next one so that arrivals keep time.
    float mCarryOver = 0.0f;
    // A body riding on top; grace counts down after its contact ended (0 while in contact).
    struct Rider
    {
        std::weak_ptr<Entity> entity;
        float grace = 0.0f;
    };
    // Takes the other body of a contact from above as a rider (again); false when it is no rider.
    bool TakeRider(const CollisionEvent& event);
    Rider* FindRider(const Entity& entity);

    std::vector<Rider> carried;
    Interpolator<glm::vec3> interpolator{true};
};
