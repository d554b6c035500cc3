#pragma once

#include <memory>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "enemies/MovementPatternCmp.h"
#include "world/EntityReference.h"

class NodePathCmp;
class OutOfPathEvent;

// NodePatrolingPatternCmp: walks the enemy along the NodePathCmp of the `path` entity: an idle time at
// each node, a turn on the spot toward the next node, then a straight glide at `move_vel`. When the enemy
// has left the path (at start, or after OutOfPathEvent) the next leg goes straight to the nearest node in
// sight, or, with none in sight, is steered round obstacles to the nearest node. A missing path, a path
// without nodes or a path entity that is gone count as no path: the pattern cycles its states without
// moving. JSON: "move_vel", "look_around", "idle_cooldown", "cuadratic_factor"; properties "path",
// "move_vel", "look_around", "idle_cooldown", "maximun_distance". No checkpoint state. Main thread only.
class NodePatrolingPatternCmp : public MovementPatternCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    NodePatrolingPatternCmp() { returning = true; }
    NodePatrolingPatternCmp(const NodePatrolingPatternCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "NodePatrolingPatternCmp"; }

    void InternalInit() override;
    void LogicInit() override;
    void Load(const Json::Value& value) override;

    void UpdatePattern(float dt) override;
    void ResetPattern() override;
    bool isBeyondMaximumDistance() override;

    void OnOutOfPath(const OutOfPathEvent& event);

    EntityReference path;
    bool look_around = false;
    float maximun_distance = 20.0f;
    std::weak_ptr<NodePathCmp> node_path;
    int current_node = 0;
    int target_node = 0;

private:
    // The path when it can be used: it exists and has nodes.
    std::shared_ptr<NodePathCmp> UsablePath();
    bool PlanNextLeg();
    // The nearest node in sight, or -1; `nearest` gets the nearest node of all.
    int FindReachableNode(const glm::vec3& from, int& nearest);

    void IdleEnter();
    void IdleUpdate(float dt);
    void MoveEnter();
    void OrientEnter();
    void OrientStep(float dt) { OrientUpdate(dt); }
    void DirectMoveUpdate(float dt);
    void DirectMoveExit() { SendBackToNormal(); }
    void IndirectMoveEnter() { StartIndirectMove(); }
    void IndirectMoveUpdate(float dt);
    void IndirectMoveExit() { EndIndirectMove(); }

    bool mbWarnedNoNodes = false;
};
