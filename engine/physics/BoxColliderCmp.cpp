/*
 * Implements the box collider: it registers the type, its creator and two properties, reads them
 * from a document, and rebuilds the volume from the owner's world transform. The rebuild fills the
 * embedded axis-aligned box while the rotation is none, forced off, or a matching quarter turn
 * about Y. On any other rotation it allocates an oriented box once, and every later rebuild fills
 * that box instead. The accessors read whichever of the two volumes is current.
 */
#include "physics/BoxColliderCmp.h"

#include <array>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "core/TypeSerializer.h"
#include "physics/AABB.h"
#include "physics/OBB.h"
#include "world/Entity.h"
#include "world/Transform3D.h"

RTTI_DEFINE_TYPE(BoxColliderCmp, "class BoxColliderCmp", CollisionCmp);
CREATOR_REGISTER(BoxColliderCmp);

PROPERTIES_BEGIN(BoxColliderCmp)
PROPERTY("scale_factor", mScaleFactor);
PROPERTY("force_aabb", mbForceAABB);
PROPERTIES_END

const char* const BoxColliderCmp::scComponentTypeName = "BoxColliderCmp";

namespace
{

// Bound for treating a quaternion component as zero; the open range is (-1e-4, 1e-4).
constexpr float cEpsilon = 1e-4f;

// A turn about Y given by its half angle, as the serializer's Euler conversion builds it.
glm::quat TurnAboutY(float halfAngle)
{
    // Built as (w, x, y, z): a half angle of pi/4 gives the 90-degree turn, and pi gives the
    // 360-degree one.
    return glm::quat(std::cos(halfAngle), 0.0f, std::sin(halfAngle), 0.0f);
}

// The quarter turns about Y that keep a box axis-aligned: 90, 180, 270 and 360 degrees.
const std::array<glm::quat, 4>& QuarterTurns()
{
    // Half angles pi/4, pi/2, 3pi/4 and pi, so indices 0 to 3 are the 90, 180, 270 and 360-degree
    // turns; built once, on the first call.
    static const std::array<glm::quat, 4> turns = {TurnAboutY(0.7853982f), TurnAboutY(1.5707964f),
                                                   TurnAboutY(2.3561945f), TurnAboutY(3.1415927f)};
    return turns;
}

bool NearZero(float v)
{
    return v > -cEpsilon && v < cEpsilon;
}

} // namespace

BoxColliderCmp::BoxColliderCmp() = default;

BoxColliderCmp::BoxColliderCmp(const BoxColliderCmp& other)
    : CollisionCmp(other), mScaleFactor(other.mScaleFactor), mbForceAABB(other.mbForceAABB),
      mSurroundingRadius(other.mSurroundingRadius)
{
}

BoxColliderCmp::~BoxColliderCmp() = default;

void BoxColliderCmp::Load(const Json::Value& value)
{
    CollisionCmp::Load(value);
    // The base part is read even from a non-object value; only the box's own keys need an object.
    if (!value.isObject())
        return;
    TypeSerializer::Load(value["scale_factor"], mScaleFactor);
    TypeSerializer::Load(value["force_aabb"], mbForceAABB);
}

const Collisions::BoundingBox& BoxColliderCmp::Volume() const
{
    if (mpOBB)
        return *mpOBB;
    return mAABB;
}

const Collisions::IBoundingVolume& BoxColliderCmp::getBoundingVolume() const
{
    return Volume();
}

bool BoxColliderCmp::isOriented() const
{
    return static_cast<bool>(mpOBB);
}

glm::vec3 BoxColliderCmp::getExtends() const
{
    // An OBB reports a cube of its half-diagonal, which holds the box at any rotation.
    return mpOBB ? glm::vec3(mSurroundingRadius) : mAABB.getHalfExtents();
}

const glm::vec3& BoxColliderCmp::getCenter() const
{
    return Volume().getCentre();
}

void BoxColliderCmp::InternalUpdateBoundingVolume()
{
    const Entity* owner = getOwnerPtr();
    // Without an owner the volume keeps its last values.
    if (owner == nullptr)
        return;
    const Transform3D& world = owner->getWorldTransform();
    const glm::vec3& position = world.getTranlation();
    const glm::vec3& scale = world.getScale();
    const glm::quat& rotation = world.getOrientation();
    // Example: scale (2, 1, 4) with factor (1, 1, 1) gives half (1, 0.5, 2).
    glm::vec3 half = scale * mScaleFactor * 0.5f;

    if (!isOriented())
    {
        // No rotation means the quaternion's vector part is near zero, whatever the sign of w.
        bool staysAligned =
            mbForceAABB || (NearZero(rotation.x) && NearZero(rotation.y) && NearZero(rotation.z));
        if (!staysAligned)
        {
            const std::array<glm::quat, 4>& turns = QuarterTurns();
            if (Collisions::QuatEquals(rotation, turns[0]) || Collisions::QuatEquals(rotation, turns[2]))
            {
                // A 90 or 270-degree turn about Y trades the x and z sizes: (1, 0.5, 2) becomes
                // (2, 0.5, 1).
                half = glm::vec3(half.z, half.y, half.x);
                staysAligned = true;
            }
            else if (Collisions::QuatEquals(rotation, turns[1]) || Collisions::QuatEquals(rotation, turns[3]))
                staysAligned = true;
        }
        if (staysAligned)
        {
            mAABB.setCentre(position);
            mAABB.setHalfExtents(half);
            // The half-diagonal, for (2, 0.5, 1) sqrt(4 + 0.25 + 1), about 2.29.
            mSurroundingRadius = glm::length(half);
            return;
        }
        // Turned off the axes: an oriented box from now on.
        mpOBB = wkz::MakeUnique<Collisions::OBB>();
    }

    // Reached on the first off-axis rotation and on every rebuild after it; mpOBB is never reset
    // here, so the box stays oriented.
    Collisions::OBB& box = *mpOBB;
    box.setCentre(position);
    box.setHalfExtents(half);
    std::array<glm::vec3, 3> axes;
    // The OBB takes both the world axes and the quaternion, each read from the same transform.
    world.getAxises(axes);
    box.setAxes(axes[0], axes[1], axes[2]);
    box.setRotation(rotation);
    mSurroundingRadius = glm::length(half);
}
