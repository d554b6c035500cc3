/*
 * Holds a translation, a scale and an orientation quaternion, builds model matrices from them, and
 * moves or turns them. Load reads each of the three JSON members only after checkVectorMember
 * accepts its shape; LoadChecked then parses it into a copy and keeps the copy only if the range
 * check passes, so a bad member leaves the old value in place. getMtx combines rotation, per-axis
 * scale and translation, and the inverse and axis getters come from it or from the quaternion.
 * Rotations multiply a new quaternion on the left and renormalise, and the Orient and LookAt
 * methods find the shortest turn that points a chosen axis at a target.
 */
#include "world/Transform3D.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "core/Console.h"
#include "core/LoadContext.h"
#include "core/TypeSerializer.h"

RTTI_DEFINE_TYPE(Transform3D, "class Transform3D", ISerializable);

namespace
{
// Values a transform can use: finite, and small enough that products of them stay finite as floats.
constexpr float cMaxTranslation = 1e7f;
constexpr float cMaxScale = 1e6f;

// Returns null when every component is finite and within plus or minus limit, else the first
// reason found; V::length() is the glm component count, 3 for vec3 and 4 for quat. For example,
// (0, 2e7, 0) with limit 1e7 returns tooLarge at i = 1.
template <typename V> const char* CheckComponents(const V& v, float limit, const char* tooLarge)
{
    for (int i = 0; i < V::length(); ++i)
    {
        if (!std::isfinite(v[i]))
            return "holds a value that is not a finite number";
        if (std::fabs(v[i]) > limit)
            return tooLarge;
    }
    return nullptr;
}

const char* CheckTranslation(const glm::vec3& t)
{
    return CheckComponents(t, cMaxTranslation, "holds a value beyond -1e7 to 1e7");
}

const char* CheckScale(const glm::vec3& s)
{
    return CheckComponents(s, cMaxScale, "holds a value beyond -1e6 to 1e6");
}

const char* CheckOrientation(const glm::quat& q)
{
    // An orientation that is not of unit length still passes; nothing here normalises it, so it is
    // kept as read.
    return CheckComponents(q, 1e30f, "holds a value that is not a finite number");
}

// Reads the member into a copy and takes it only when `check` accepts it.
template <typename V>
void LoadChecked(const Json::Value& member, V& target, const char* key, const char* (*check)(const V&))
{
    // Working on a copy means a refused value never reaches the member, and the log names the key
    // and the reason.
    V value = target;
    TypeSerializer::Load(member, value);
    if (const char* why = check(value))
        detail::LogRefusedValue("Transform3D::Load", key, why);
    else
        target = value;
}
} // namespace

// Registers the three members with the same check functions that Load uses, so values set through
// properties are refused on the same terms.
PROPERTIES_BEGIN(Transform3D)
PROPERTY_CHECKED("translation", mTranslation, &CheckTranslation);
PROPERTY_CHECKED("scale", mScale, &CheckScale);
PROPERTY_CHECKED("orientation", mOrientation, &CheckOrientation);
PROPERTIES_END

namespace
{
// cEpsilon is the near-zero bound both for vector components and for dot products in the
// orientation helpers.
constexpr float cEpsilon = 0.0001f;
constexpr float cDegToRad = 0.017453292f;
constexpr float cRadToDeg = 57.29578f;
constexpr float cPi = 3.14159265358979f;

// Every component strictly inside (-epsilon, epsilon).
bool isNearZero(const glm::vec3& v)
{
    return std::fabs(v.x) < cEpsilon && std::fabs(v.y) < cEpsilon && std::fabs(v.z) < cEpsilon;
}

bool hasNaN(const glm::vec3& v)
{
    return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z);
}

// The quaternion normalised, or the identity when its length is not above zero.
glm::quat normalizedOrIdentity(const glm::quat& q)
{
    float len = glm::length(q);
    // The negated test also catches a NaN length, so a NaN quaternion becomes the identity as
    // well.
    if (!(len > 0.0f))
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return q / len;
}

// An axis at right angles to the unit vector n, for a half turn that reverses n. The horizontal
// turn (n.y, -n.x, n.z) serves while n has no Z part; otherwise world up is taken out of n's line,
// so a direction along Z turns about Y.
glm::vec3 halfTurnAxis(const glm::vec3& n)
{
    // Worked cases: n = (1,0,0) gives axis (0,-1,0) with dot 0, which is returned; n = (0,0,1)
    // gives axis (0,0,1) with dot 1, so the loop takes Y minus its projection, (0,1,0), of length
    // 1.
    glm::vec3 axis(n.y, -n.x, n.z);
    if (std::fabs(glm::dot(axis, n)) < cEpsilon)
        return axis;
    for (const glm::vec3& reference : {glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(1.0f, 0.0f, 0.0f)})
    {
        glm::vec3 perpendicular = reference - glm::dot(reference, n) * n;
        float len = glm::length(perpendicular);
        if (len > cEpsilon)
            return perpendicular / len;
    }
    return axis;
}

// A member that the type serializer can read without raising: null, or an array of numbers or nulls.
bool checkVectorMember(const Json::Value& member, const char* name)
{
    // Null, or an array whose elements are all numbers or nulls, goes on; an object, a string or a
    // mixed array is refused here with a warning.
    bool valid = member.isNull() || member.isArray();
    for (Json::ArrayIndex i = 0; valid && member.isArray() && i < member.size(); ++i)
        valid = member[i].isNull() || member[i].isNumeric();
    if (!valid)
        detail::LogWarning("Transform3D::Load", "\"", name, "\" is not an array of numbers; it is ignored.");
    return valid;
}
} // namespace

Transform3D::Transform3D() : mTranslation(0.0f), mScale(1.0f), mOrientation(1.0f, 0.0f, 0.0f, 0.0f) {}

Transform3D::Transform3D(const glm::vec3& translation, const glm::vec3& scale, const glm::quat& orientation)
    : mTranslation(translation), mScale(scale), mOrientation(orientation)
{
}

Transform3D::Transform3D(const Transform3D& other)
    : IPersistable(other), ISerializable(other), mTranslation(other.mTranslation), mScale(other.mScale),
      mOrientation(other.mOrientation)
{
}

Transform3D& Transform3D::operator=(const Transform3D& other)
{
    mTranslation = other.mTranslation;
    mScale = other.mScale;
    mOrientation = other.mOrientation;
    return *this;
}

Transform3D::~Transform3D() = default;

void Transform3D::Load(const Json::Value& value)
{
    // A null value leaves the transform unchanged; each member is then handled on its own, so one
    // bad member does not stop the others.
    if (value.isNull())
        return;
    if (!value.isObject())
    {
        detail::LogWarning("Transform3D::Load", "the transform is not a JSON object; it is ignored.");
        return;
    }
    const Json::Value& translation = value["translation"];
    if (checkVectorMember(translation, "translation"))
        LoadChecked(translation, mTranslation, "translation", &CheckTranslation);
    const Json::Value& scale = value["scale"];
    if (checkVectorMember(scale, "scale"))
        LoadChecked(scale, mScale, "scale", &CheckScale);
    const Json::Value& orientation = value["orientation"];
    if (checkVectorMember(orientation, "orientation"))
        LoadChecked(orientation, mOrientation, "orientation", &CheckOrientation);
}

Json::Value Transform3D::Save()
{
    Json::Value value(Json::objectValue);
    TypeSerializer::Save(value["translation"], mTranslation);
    TypeSerializer::Save(value["scale"], mScale);
    TypeSerializer::Save(value["orientation"], mOrientation);
    return value;
}

glm::mat4 Transform3D::getMtx() const
{
    // Scaling column i by scale[i] gives rotation times scale, so a point is scaled first, then
    // rotated, then translated; scale (2,1,1) with the identity orientation puts 2 in m[0][0].
    glm::mat4 m = glm::mat4_cast(mOrientation);
    m[0] *= mScale.x;
    m[1] *= mScale.y;
    m[2] *= mScale.z;
    m[3] = glm::vec4(mTranslation, 1.0f);
    return m;
}

glm::mat4 Transform3D::getModelToWorld() const
{
    return getMtx();
}

glm::mat4 Transform3D::getWorldToModel() const
{
    // Uses the full 4x4 inverse of getMtx instead of combining the inverted parts.
    return glm::inverse(getMtx());
}

glm::mat4 Transform3D::getInvMtx() const
{
    return getWorldToModel();
}

glm::mat4 Transform3D::getModelToWorldNoRot() const
{
    // The same layout as getMtx, with the rotation left out.
    glm::mat4 m(1.0f);
    m[0][0] = mScale.x;
    m[1][1] = mScale.y;
    m[2][2] = mScale.z;
    m[3] = glm::vec4(mTranslation, 1.0f);
    return m;
}

glm::mat4 Transform3D::getOrientationMtx() const
{
    return glm::mat4_cast(mOrientation);
}

glm::vec3 Transform3D::getXAxis() const
{
    // Column 0 of the rotation matrix is the local X axis in world space; normalising returns unit
    // length even when the stored quaternion is not of unit length.
    return glm::normalize(glm::mat3_cast(mOrientation)[0]);
}

glm::vec3 Transform3D::getYAxis() const
{
    return glm::normalize(glm::mat3_cast(mOrientation)[1]);
}

glm::vec3 Transform3D::getZAxis() const
{
    return glm::normalize(glm::mat3_cast(mOrientation)[2]);
}

void Transform3D::getAxises(std::array<glm::vec3, 3>& axes) const
{
    getAxises(axes.data());
}

void Transform3D::getAxises(glm::vec3 axes[3]) const
{
    glm::mat3 r = glm::mat3_cast(mOrientation);
    for (int i = 0; i < 3; ++i)
        axes[i] = glm::normalize(r[i]);
}

glm::vec3 Transform3D::getEulerAngles() const
{
    return getEulerAnglesRad() * cRadToDeg;
}

glm::vec3 Transform3D::getEulerAnglesRad() const
{
    const float x = mOrientation.x, y = mOrientation.y, z = mOrientation.z, w = mOrientation.w;
    // Rounding can push the sine just past +-1, where asin has no value.
    float sinY = std::clamp(-2.0f * (x * z - w * y), -1.0f, 1.0f);
    return glm::vec3(std::atan2(2.0f * (x * w + y * z), w * w - x * x - y * y + z * z), std::asin(sinY),
                     std::atan2(2.0f * (x * y + w * z), x * x + w * w - y * y - z * z));
}

Transform3D Transform3D::operator+(const Transform3D& other) const
{
    Transform3D result;
    // Treats this as the parent of other: other's translation is scaled by this scale, turned by
    // this orientation and then offset. With this at (1,0,0), scale 2 and no rotation, other at
    // (1,0,0) ends at (3,0,0).
    result.mScale = mScale * other.mScale;
    result.mOrientation = normalizedOrIdentity(mOrientation * other.mOrientation);
    result.mTranslation = mTranslation + glm::mat3_cast(mOrientation) * (mScale * other.mTranslation);
    return result;
}

Transform3D& Transform3D::operator+=(const Transform3D& other)
{
    *this = *this + other;
    return *this;
}

void Transform3D::RotateRad(float angle, const glm::vec3& axis)
{
    // The axis is used as given, and normalizedOrIdentity brings the result back to unit length;
    // putting q on the left applies the turn in world axes after the current orientation.
    if (hasNaN(axis))
        return;
    float half = angle * 0.5f;
    glm::vec3 v = axis * std::sin(half);
    glm::quat q(std::cos(half), v.x, v.y, v.z);
    mOrientation = normalizedOrIdentity(q * mOrientation);
}

void Transform3D::Rotate(float degrees, const glm::vec3& axis)
{
    RotateRad(degrees * cDegToRad, axis);
}

void Transform3D::RotateRadX(float angle)
{
    // Turns about the object's current local X axis, not the world X axis.
    RotateRad(angle, getXAxis());
}

void Transform3D::RotateRadY(float angle)
{
    RotateRad(angle, getYAxis());
}

void Transform3D::RotateRadZ(float angle)
{
    RotateRad(angle, getZAxis());
}

void Transform3D::RotateX(float degrees)
{
    RotateRadX(degrees * cDegToRad);
}

void Transform3D::RotateY(float degrees)
{
    RotateRadY(degrees * cDegToRad);
}

void Transform3D::RotateZ(float degrees)
{
    RotateRadZ(degrees * cDegToRad);
}

void Transform3D::RotateAroundRad(const glm::vec3& pivot, const glm::vec3& axis, float angle)
{
    // A zero axis has no direction: normalising it would turn the translation into NaN.
    if (hasNaN(axis) || !(glm::length(axis) > 0.0f))
    {
        detail::LogWarning("Transform3D::RotateAroundRad", "the axis has no direction; nothing is moved.");
        return;
    }
    // Moves to the pivot, rotates, then moves back: only the position moves, and the orientation
    // stays the same. Position (1,0,0), pivot at the origin, axis Y and a quarter turn (pi/2) give
    // (0,0,-1).
    glm::mat4 m = glm::translate(glm::mat4(1.0f), pivot) *
                  glm::rotate(glm::mat4(1.0f), angle, glm::normalize(axis)) *
                  glm::translate(glm::mat4(1.0f), -pivot);
    mTranslation = glm::vec3(m * glm::vec4(mTranslation, 1.0f));
}

void Transform3D::RotateAround(const glm::vec3& pivot, const glm::vec3& axis, float degrees)
{
    RotateAroundRad(pivot, axis, degrees * cDegToRad);
}

void Transform3D::OrientAt(const glm::vec3& target, const glm::vec3& direction)
{
    // A zero direction, or a target at the current position, gives nothing to aim with, so nothing
    // turns.
    if (isNearZero(direction))
        return;
    glm::vec3 to = target - mTranslation;
    if (isNearZero(to))
        return;
    to = glm::normalize(to);

    glm::vec3 c = glm::cross(direction, to);
    if (isNearZero(c))
    {
        // Parallel: already aimed, or aimed straight away and a half turn is needed.
        glm::vec3 n = glm::normalize(direction);
        float d = glm::dot(n, to);
        // The same direction (d above zero) needs no turn; the opposite direction needs a half
        // turn about some perpendicular axis, which halfTurnAxis supplies.
        if (d > 0.0f || (d > -cEpsilon && d < cEpsilon))
            return;
        RotateRad(cPi, halfTurnAxis(n));
        return;
    }
    float len = glm::length(c);
    // atan2 of the cross product's length and the dot product gives the angle between the vectors
    // whatever their lengths; direction (1,0,0) toward a target along (0,1,0) gives pi/2 about
    // (0,0,1).
    RotateRad(std::atan2(len, glm::dot(direction, to)), c / len);
}

void Transform3D::OrientXAt(const glm::vec3& target, float factor)
{
    // factor scales the axis: a negative factor aims the opposite end at the target, and zero
    // makes OrientAt return without turning.
    OrientAt(target, getXAxis() * factor);
}

void Transform3D::OrientYAt(const glm::vec3& target, float factor)
{
    OrientAt(target, getYAxis() * factor);
}

void Transform3D::OrientZAt(const glm::vec3& target, float factor)
{
    OrientAt(target, getZAxis() * factor);
}

void Transform3D::LookAt(const glm::vec3& target, float factor)
{
    OrientZAt(target, factor);
}

void Transform3D::LookAtCorrectedX(const glm::vec3& target, float factor)
{
    OrientAt(target, glm::normalize(getZAxis()) * factor);

    // Remove the roll: turn the X axis about Z onto the horizontal line at right angles to Z.
    glm::vec3 z = glm::normalize(getZAxis());
    // With Z straight up there is no single horizontal line, so the roll stays as it is. r = (z.z,
    // 0, -z.x) is horizontal and at right angles to z; with Z straight down it normalises to NaN
    // and hasNaN skips the step.
    if (!isNearZero(z - glm::vec3(0.0f, 1.0f, 0.0f)))
    {
        glm::vec3 r = glm::normalize(glm::vec3(z.z, 0.0f, -z.x));
        if (!hasNaN(r) && !isNearZero(r))
        {
            glm::vec3 x = getXAxis();
            glm::vec3 c = glm::cross(x, r);
            if (!isNearZero(c))
            {
                float len = glm::length(c);
                glm::vec3 axis = c / len;
                if (!hasNaN(axis))
                    RotateRad(std::atan2(len, glm::dot(x, r)), axis);
            }
        }
    }

    // Upside down: half a turn about the forward axis.
    if (glm::normalize(getYAxis()).y < 0.0f)
        RotateRad(cPi, glm::normalize(getZAxis()));
}
