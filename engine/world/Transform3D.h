#pragma once

#include <array>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <json/value.h>

#include "core/IBase.h"
#include "core/Property.h"
#include "core/RTTI.h"

// Transform3D: position, scale and orientation of an entity, relative to its parent (the entity's
// local transform) or to the world (the entity's cached world transform). A plain value type with no
// ownership; main thread, like the entities that hold it.
//
// Matrices are T * R * S. Composition `parent + child` gives the child's transform in the parent's
// space. The turning operations change the orientation only (RotateAround moves the translation only).
// Angles are degrees unless the name ends in Rad; rotation axes are world directions and are expected
// to be unit length. The orientation is stored as given: setOrientation does not normalise it.
//
// JSON form (Load, Save and property overrides): {"translation": [x, y, z], "scale": [x, y, z],
// "orientation": [x, y, z, w] or three Euler angles in degrees}. A missing member keeps its value;
// Save always writes all three, the orientation as four numbers.
class Transform3D : public IPersistable, public ISerializable
{
public:
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;

    Transform3D();
    Transform3D(const glm::vec3& translation, const glm::vec3& scale, const glm::quat& orientation);
    Transform3D(const Transform3D& other);
    Transform3D& operator=(const Transform3D& other);
    ~Transform3D() override;

    // Bad data (a value that is not an object, a member that is not an array of numbers) is logged and
    // skipped; the fields it would have set keep their values.
    void Load(const Json::Value& value) override;
    Json::Value Save() override;

    glm::vec3& getTranlation() { return mTranslation; }
    const glm::vec3& getTranlation() const { return mTranslation; }
    glm::vec3& getScale() { return mScale; }
    const glm::vec3& getScale() const { return mScale; }
    glm::quat& getOrientation() { return mOrientation; }
    const glm::quat& getOrientation() const { return mOrientation; }
    void setOrientation(const glm::quat& orientation) { mOrientation = orientation; }

    // Model to world: T * R * S.
    glm::mat4 getMtx() const;
    glm::mat4 getModelToWorld() const;
    // World to model: the inverse of getMtx.
    glm::mat4 getWorldToModel() const;
    glm::mat4 getInvMtx() const;
    // T * S, without the rotation.
    glm::mat4 getModelToWorldNoRot() const;
    glm::mat4 getOrientationMtx() const;

    // The local axes as unit world directions (scale ignored).
    glm::vec3 getXAxis() const;
    glm::vec3 getYAxis() const;
    glm::vec3 getZAxis() const;
    void getAxises(std::array<glm::vec3, 3>& axes) const;
    void getAxises(glm::vec3 axes[3]) const;

    // Rotations about X, Y and Z in degrees / radians.
    glm::vec3 getEulerAngles() const;
    glm::vec3 getEulerAnglesRad() const;

    // `other` placed inside this transform (this is the parent, `other` the child).
    Transform3D operator+(const Transform3D& other) const;
    Transform3D& operator+=(const Transform3D& other);

    // Turns about a world axis, after the current orientation. An axis with a NaN component does nothing.
    void RotateRad(float angle, const glm::vec3& axis);
    void Rotate(float degrees, const glm::vec3& axis);
    // Turns about the transform's own axes.
    void RotateRadX(float angle);
    void RotateRadY(float angle);
    void RotateRadZ(float angle);
    void RotateX(float degrees);
    void RotateY(float degrees);
    void RotateZ(float degrees);

    // Moves the translation on a circle about the line through `pivot` along `axis`; the orientation
    // stays. A zero or NaN axis does nothing.
    void RotateAroundRad(const glm::vec3& pivot, const glm::vec3& axis, float angle);
    void RotateAround(const glm::vec3& pivot, const glm::vec3& axis, float degrees);

    // Turns by the shortest rotation that points the world direction `direction` from the translation
    // towards `target`. Nothing happens when the target is at the translation or the direction is zero.
    // When the target lies straight behind, the transform makes a half turn.
    void OrientAt(const glm::vec3& target, const glm::vec3& direction);
    // OrientAt with the X, Y or Z axis times `factor` (a negative factor aims the axis' negative side).
    void OrientXAt(const glm::vec3& target, float factor = 1.0f);
    void OrientYAt(const glm::vec3& target, float factor = 1.0f);
    void OrientZAt(const glm::vec3& target, float factor = 1.0f);
    void LookAt(const glm::vec3& target, float factor = 1.0f);
    // OrientZAt, then removes the roll so that the X axis is horizontal, then turns upright when the Y
    // axis points down.
    void LookAtCorrectedX(const glm::vec3& target, float factor = 1.0f);

private:
    glm::vec3 mTranslation;
    glm::vec3 mScale;
    glm::quat mOrientation;
};
