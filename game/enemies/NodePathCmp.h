#pragma once

#include <memory>

#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "world/Component.h"
#include "world/GameLogicCmp.h"

class Entity;

// NodePathCmp: a path of points for an enemy's node patrol. Node i is the i-th child of the owner entity;
// its position is the child's world translation, read at every query, so moving the path or a node moves
// the path. A path that is not circular is walked back and forth (0, 1, ..., n-1, n-2, ...); a circular one
// downwards from 0 (0, n-1, ..., 1, 0) while `forward` is false. getNextNodeIndex and getNextNodePosition
// turn the direction at the ends. A path without nodes answers the owner's own position. JSON and
// property: "is_circular". No per-frame work. Main thread only.
class NodePathCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    NodePathCmp() : GameLogicCmp(Gameplay) {}
    NodePathCmp(const NodePathCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "NodePathCmp"; }

    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    unsigned getNodeCount() const;
    // Child i; empty, with one warning, when there is no such child.
    std::shared_ptr<Entity> getNodeAt(unsigned i) const;
    // World translation of node min(i, count - 1).
    const glm::vec3& getNodePosition(unsigned i) const;
    // The node after node i in the path's order; turns the direction at an end of a back-and-forth path.
    unsigned getNextNodeIndex(unsigned i);
    const glm::vec3& getNextNodePosition(unsigned i);

    bool forward = false;
    bool is_circular = false;

private:
    const glm::vec3& OwnPosition() const;
};

// NodePathNodeCmp: data carried by a path's node ("time_to_next_node", -1 by default; read by nothing).
class NodePathNodeCmp : public Component
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    NodePathNodeCmp() = default;
    NodePathNodeCmp(const NodePathNodeCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "NodePathNodeCmp"; }

    float time_to_next_node = -1.0f;
};
