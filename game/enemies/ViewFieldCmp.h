#pragma once

#include <memory>

#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "enemies/EnemyCmp.h"

class Entity;

// ViewFieldCmp: an enemy's sight, beside its behaviour on the same entity (which sets the target at its
// LogicInit and on LifeTransferEvent). Once a frame it sets `seen` when the target lies within
// `view_distance` x `factor` (the bound included) and one horizontal ray at the enemy's height reaches it:
// colliders of the enemy's own group and of "Camera" are looked through, a "Door" collider (ghost or not)
// hides the target, other ghosts are looked through, anything else solid hides it. A target straight above
// or below the enemy is hidden. A hidden target within range puts `factor` back to 1.0; users raise it
// (to `view_multiplier`) while they pursue. Without a target it logs "Target not set" each frame and
// changes nothing. JSON and properties: "view_distance", "view_multiplier". No checkpoint state. Enemies'
// bucket; main thread only.
class ViewFieldCmp : public EnemyCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    ViewFieldCmp() = default;
    ViewFieldCmp(const ViewFieldCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "ViewFieldCmp"; }

    void Update(float dt) override;
    void Load(const Json::Value& value) override;

    // An empty pointer clears the target.
    void setTarget(const std::shared_ptr<Entity>& entity) { target = entity; }
    std::shared_ptr<Entity> getTarget() const { return target.lock(); }

    float factor = 1.0f;
    bool seen = false;
    std::weak_ptr<Entity> target;
    float view_distance = 5.0f;
    float view_multiplier = 1.5f;

private:
    // The sight test along the horizontal from P toward T.
    bool LineOfSight(const glm::vec3& from, const glm::vec3& to, const Entity& aim, float range) const;
};
