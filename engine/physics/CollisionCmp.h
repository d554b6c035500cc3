#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>
#include <json/value.h>

#include "core/Property.h"
#include "core/RTTI.h"
#include "world/Component.h"

namespace Collisions
{
class IBoundingVolume;
class Octree;
struct OctreeNode;
} // namespace Collisions

// How a collider takes part in collision: STATIC colliders never move on their own and are tested only
// against dynamic ones; DYNAMIC colliders follow their entity, are tested against everything and are pushed
// apart; MOVABLE_STATIC colliders follow their entity but are treated like statics otherwise.
enum CollType : std::int32_t
{
    STATIC = 0,
    DYNAMIC = 1,
    MOVABLE_STATIC = 2
};

// CollisionCmp: the abstract base of the collider components (BoxColliderCmp, SphereColliderCmp).
//
// Holds the collider's type, its collision group (0 to 22, see CollisionGroups.h) and its ghost flag (a
// ghost is reported but never pushed apart). Between Register and Unregister, driven by its entity, it is
// held by the collision system's algorithm, which reads its volume, centre, extents and surrounding radius
// and asks dynamic and movable-static colliders to rebuild their volume once per collision update. Static
// colliders keep their volume, and their place in the broad phase, until the game asks for a rebuild.
// An inactive collider takes part in no contact. Main thread only.
//
// Document: {"Component": {"active": bool}, "coll_type": "DYNAMIC" | "MOVABLE_STATIC" (any other string
// leaves the type), "coll_group": a group name, "ghost": bool}. A group name that is not one of the 23
// groups ("MAX_TYPES" included) is logged and leaves the group as it was.
class CollisionCmp : public Component
{
public:
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;

    CollisionCmp(const CollisionCmp& other);
    CollisionCmp& operator=(const CollisionCmp& other);
    ~CollisionCmp() override;

    // Rebuilds the volume and hands the collider to the collision system (when there is one).
    void Register() override;
    // Takes the collider back from the collision system.
    void Unregister() override;
    // Ends the collider's current contacts (CollisionEndedEvent to both entities); stays registered.
    void LogicDestroy() override;

    virtual const Collisions::IBoundingVolume& getBoundingVolume() const = 0;
    // Radius of a sphere about the centre that encloses the volume.
    virtual float getSurroundignSphereRad() const = 0;
    // Half sizes per axis by which the broad phase places the collider.
    virtual glm::vec3 getExtends() const = 0;
    virtual const glm::vec3& getCenter() const = 0;
    // Rebuilds the volume from the owner's world transform; nothing without an owner.
    virtual void InternalUpdateBoundingVolume() = 0;

    void UpdateBoundingVolume() { InternalUpdateBoundingVolume(); }
    // STATIC colliders only: re-placed in the broad phase with a fresh volume.
    void UpdateStaticCollider();
    // Fresh volume, re-placed in the broad phase.
    void RecomputeBoundingVolume();

    // A different type re-places a registered collider in the broad phase; the same type does nothing.
    void setCollType(CollType type);
    CollType getCollType() const { return mCollType; }
    bool isStatic() const { return mCollType == STATIC; }
    bool isDynamic() const { return mCollType == DYNAMIC; }
    bool isMovableStatic() const { return mCollType == MOVABLE_STATIC; }

    // A name of one of the 23 groups; any other name is logged and ignored. Not re-registered.
    void setCollGroup(const std::string& name);
    int getCollGroupIndex() const { return mCollGroup; }
    std::string getCollGroup() const;

    void setGhost(bool ghost) { mbGhost = ghost; }
    bool isGhost() const { return mbGhost; }

    // True between Register and Unregister.
    bool isRegistered() const { return mbRegistered; }

    void Load(const Json::Value& value) override;
    // Colliders are never written back: null.
    Json::Value Save() override { return Json::Value(); }

protected:
    CollisionCmp() = default;

private:
    friend class Collisions::Octree;

    // Unregister, rebuild, Register for a registered collider; a rebuild only otherwise.
    void Replace();

    CollType mCollType = STATIC;
    bool mbGhost = false;
    int mCollGroup = 0;
    bool mbRegistered = false;
    // The broad phase's working data: the mark of the refresh in which it last moved this collider to
    // another node, the node this refresh places it in, the node that lists it, its position in that
    // list and the node's path from the root.
    std::uint32_t mOctreeMoveStamp = 0;
    Collisions::OctreeNode* mpOctreeTarget = nullptr;
    Collisions::OctreeNode* mpOctreeNode = nullptr;
    std::uint32_t mOctreeSlot = 0;
    std::uint32_t mOctreePath = 0;
};
