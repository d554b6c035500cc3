/*
 * Registers the sphere collider's type, factory creator and "scale_factor" property. It loads the
 * scale factor after the base collider keys and rebuilds the sphere from the owner's world
 * transform.
 */
#include "physics/SphereColliderCmp.h"

#include "core/TypeSerializer.h"
#include "world/Entity.h"
#include "world/Transform3D.h"

RTTI_DEFINE_TYPE(SphereColliderCmp, "class SphereColliderCmp", CollisionCmp);
CREATOR_REGISTER(SphereColliderCmp);

PROPERTIES_BEGIN(SphereColliderCmp)
PROPERTY("scale_factor", mScaleFactor);
PROPERTIES_END

const char* const SphereColliderCmp::scComponentTypeName = "SphereColliderCmp";

void SphereColliderCmp::Load(const Json::Value& value)
{
    CollisionCmp::Load(value);
    if (!value.isObject())
        return;
    TypeSerializer::Load(value["scale_factor"], mScaleFactor);
}

void SphereColliderCmp::InternalUpdateBoundingVolume()
{
    const Entity* owner = getOwnerPtr();
    // Without an owner, the sphere keeps its last centre and radius.
    if (owner == nullptr)
        return;
    const Transform3D& world = owner->getWorldTransform();
    mSphere.setCentre(world.getTranlation());
    // The radius is half of scale factor times world x scale: a factor 1 on an entity scaled 4 on
    // x gives radius 2, and y and z scale are ignored.
    mSphere.setRadius(mScaleFactor * world.getScale().x * 0.5f);
}
