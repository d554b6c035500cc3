#pragma once

#include <memory>

#include <glm/glm.hpp>
#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "physics/CollisionCmp.h"
#include "physics/Sphere.h"

// SphereColliderCmp: a sphere collider centred on its entity, of diameter scale factor times the entity's
// world scale on x. Before its first rebuild the sphere sits at the origin with radius 1.
//
// Document: the CollisionCmp keys plus "scale_factor" (number). Property: "scale_factor" (float).
// Main thread only.
class SphereColliderCmp : public CollisionCmp
{
public:
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;
    CREATOR_DECLARE;
    static const char* const scComponentTypeName;

    SphereColliderCmp() = default;
    SphereColliderCmp(const SphereColliderCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return scComponentTypeName; }

    void Load(const Json::Value& value) override;

    const Collisions::IBoundingVolume& getBoundingVolume() const override { return mSphere; }
    float getSurroundignSphereRad() const override { return mSphere.getRadius(); }
    glm::vec3 getExtends() const override { return glm::vec3(mSphere.getRadius()); }
    const glm::vec3& getCenter() const override { return mSphere.getCentre(); }
    void InternalUpdateBoundingVolume() override;

    float getScaleFactor() const { return mScaleFactor; }
    void setScaleFactor(float factor) { mScaleFactor = factor; }

private:
    Collisions::Sphere mSphere{glm::vec3(0.0f), 1.0f};
    float mScaleFactor = 1.0f;
};
