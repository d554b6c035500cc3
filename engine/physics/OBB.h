#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/RTTI.h"
#include "physics/BoundingBox.h"

namespace Collisions
{

// OBB: a box turned by a rotation, kind 1. It keeps both the rotation and the box's local x, y and z
// directions in world space; the shape tests use the axes, the ray test the rotation. setOrientation
// sets both consistently; setAxes and setRotation store what they are given.
// The default box has zero centre, half extents and axes and the identity rotation.
class OBB : public BoundingBox
{
public:
    RTTI_DECLARE_TYPE;

    OBB() = default;
    // Axes taken from the rotation.
    OBB(const glm::vec3& centre, const glm::vec3& halfExtents, const glm::quat& rotation);

    int getType() const override { return OBB_TYPE; }

    // Axis 0, 1 or 2 (x, y, z).
    const glm::vec3& getAxis(int index) const { return mAxes[index]; }
    const glm::vec3* getAxes() const { return mAxes; }
    void setAxes(const glm::vec3& x, const glm::vec3& y, const glm::vec3& z);

    const glm::quat& getRotation() const { return mRotation; }
    void setRotation(const glm::quat& rotation) { mRotation = rotation; }
    // Stores the rotation and the axes it turns the world axes into.
    void setOrientation(const glm::quat& rotation);

private:
    glm::vec3 mAxes[3] = {glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0.0f)};
    glm::quat mRotation{1.0f, 0.0f, 0.0f, 0.0f}; // (w, x, y, z): the identity
};

// True when each of the four components of a and b differs by strictly less than 0.0001. Colliders use it
// to tell whether a rotation is one of the quarter turns that keep a box axis-aligned.
bool QuatEquals(const glm::quat& a, const glm::quat& b);

} // namespace Collisions
