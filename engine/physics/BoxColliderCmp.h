#pragma once

#include <memory>

#include <glm/glm.hpp>
#include <json/value.h>

#include "core/Factory.h"
#include "core/Memory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "physics/AABB.h"
#include "physics/BoundingBox.h"
#include "physics/OBB.h"
#include "physics/CollisionCmp.h"

// BoxColliderCmp: a box collider the size of its entity's world scale times a scale factor.
//
// Its volume is an axis-aligned box (AABB) while the entity's world rotation keeps the box axis-aligned:
// always when force AABB is set (the default), otherwise for no rotation and for the quarter turns about Y
// that match 90, 180, 270 or 360 degrees (90 and 270 swap the x and z sizes). Any other rotation turns
// the volume into an oriented box (OBB) for the rest of the collider's life. A new or cloned box holds a
// zero AABB until its first rebuild.
//
// Document: the CollisionCmp keys plus "scale_factor" (vec3, one number fills all three) and "force_aabb"
// (bool). Properties: "scale_factor" (vec3), "force_aabb" (bool). Main thread only.
class BoxColliderCmp : public CollisionCmp
{
public:
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;
    CREATOR_DECLARE;
    static const char* const scComponentTypeName;

    BoxColliderCmp();
    // Copies type, group, ghost, scale factor, force AABB and radius; the volume starts as a zero AABB.
    BoxColliderCmp(const BoxColliderCmp& other);
    BoxColliderCmp& operator=(const BoxColliderCmp&) = delete;
    ~BoxColliderCmp() override;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return scComponentTypeName; }

    void Load(const Json::Value& value) override;

    const Collisions::IBoundingVolume& getBoundingVolume() const override;
    float getSurroundignSphereRad() const override { return mSurroundingRadius; }
    // The half extents of an AABB; (r, r, r) for an OBB, r the surrounding radius.
    glm::vec3 getExtends() const override;
    const glm::vec3& getCenter() const override;
    void InternalUpdateBoundingVolume() override;

    bool isOriented() const;
    const glm::vec3& getScaleFactor() const { return mScaleFactor; }
    void setScaleFactor(const glm::vec3& factor) { mScaleFactor = factor; }
    bool isForcedAABB() const { return mbForceAABB; }
    void setForceAABB(bool force) { mbForceAABB = force; }

private:
    // The current volume: mpOBB once the box has turned off the axes, mAABB until then. The axis-aligned
    // box lives inside the component so that the per-frame rebuild touches no other memory.
    const Collisions::BoundingBox& Volume() const;

    Collisions::AABB mAABB;
    wkz::UniquePtr<Collisions::OBB> mpOBB;
    glm::vec3 mScaleFactor{1.0f};
    bool mbForceAABB = true;
    float mSurroundingRadius = 0.0f;
};
