/*
 * Implements the perspective camera and the pixel-sized orthographic camera. The view looks from
 * the owner's local translation to mTargetPos, using the owner's rotated +Y as up. The projection
 * comes from the viewport, the field of view and the planes, and the picking ray unprojects the
 * mouse through the inverse view. Mutable caches of the last finite view, projection and ray let
 * these const methods return the previous result on degenerate input. Load checks fov, then far,
 * then near against each other, so level data cannot leave the planes crossed.
 */
#include "gfx/Camera3D.h"

#include <cmath>
#include <limits>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/Console.h"
#include "core/LoadContext.h"
#include "core/TypeSerializer.h"
#include "world/Entity.h"
#include "world/Transform3D.h"
#include "platform/Window.h"

RTTI_DEFINE_TYPE(Camera3D, "class Camera3D", Camera);
CREATOR_REGISTER(Camera3D);

namespace
{
// Degrees to radians: 45 degrees becomes about 0.785.
constexpr float cDegToRad = 0.017453292f;

bool isFinite(const glm::mat4& m)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r]))
                return false;
    return true;
}

bool isFinite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

Camera3D::~Camera3D() = default;

glm::vec3 Camera3D::getEye() const
{
    const std::shared_ptr<Entity> owner = getOwner();
    return owner ? owner->getTransform().getTranlation() : glm::vec3(0.0f);
}

void Camera3D::InternalInit()
{
    const std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    const Transform3D& local = owner->getTransform();
    const glm::vec3 axis = glm::mat3_cast(local.getOrientation()) * glm::vec3(0.0f, 0.0f, 1.0f);
    const float length = glm::length(axis);
    if (!std::isfinite(length) || !(length > 0.0f))
        return; // a degenerate orientation: the target stays
    // Example: at (0, 0, 5) with the identity orientation, the target becomes (0, 0, 7). Dividing
    // by the length keeps the distance at two units even for a non-unit orientation.
    mTargetPos = local.getTranlation() + 2.0f * (axis / length);
}

const Frustum& Camera3D::UpdateFrustum()
{
    mFrustum.Update(std::static_pointer_cast<Camera3D>(SharedFromThis()));
    return mFrustum;
}

glm::mat4 Camera3D::LookAtOrPrevious(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up) const
{
    const glm::vec3 forward = target - eye;
    // No direction, or an up axis along it: the look-at would divide by zero.
    if (!(glm::dot(forward, forward) > 1e-12f) || !(glm::dot(up, up) > 1e-12f))
        return mLastView;
    const glm::vec3 side = glm::cross(glm::normalize(forward), glm::normalize(up));
    // An up axis parallel to the view gives a zero cross product; squared lengths under 1e-12
    // (lengths under 1e-6) count as zero.
    if (!(glm::dot(side, side) > 1e-12f))
        return mLastView;
    const glm::mat4 view = glm::lookAt(eye, target, up);
    if (isFinite(view))
        mLastView = view;
    return mLastView;
}

glm::mat4 Camera3D::getViewMtx() const
{
    const std::shared_ptr<Entity> owner = getOwner();
    const glm::quat orientation =
        owner ? owner->getTransform().getOrientation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    // Without an owner, the eye is the origin and the up axis is plain +Y.
    return LookAtOrPrevious(getEye(), mTargetPos, glm::mat3_cast(orientation) * glm::vec3(0.0f, 1.0f, 0.0f));
}

glm::mat4 Camera3D::getProjMtx() const
{
    if (mViewport.w == 0 || mViewport.h == 0)
        return mLastProj;
    glm::mat4 projection;
    if (mbOrtho)
    {
        const float hw = static_cast<float>(mViewport.w) * 0.5f;
        const float hh = static_cast<float>(mViewport.h) * 0.5f;
        // The orthographic box is the viewport in pixels around the eye: 1280x720 gives [-640,
        // 640] x [-360, 360]. Its depths are fixed at 0.1 to 500 instead of mNear and mFar.
        projection = glm::ortho(-hw, hw, -hh, hh, 0.1f, 500.0f);
    }
    else
    {
        const float t = std::tan(mFOV * cDegToRad * 0.5f);
        // A zero half-angle tangent or equal planes would divide by zero inside the perspective.
        if (t == 0.0f || mFar == mNear)
            return mLastProj;
        projection = glm::perspective(mFOV * cDegToRad, mViewport.getAspectRatio(), mNear, mFar);
    }
    if (isFinite(projection))
        mLastProj = projection;
    return mLastProj;
}

Ray Camera3D::getRay(const glm::vec2& mousePos) const
{
    // The window's current size; without a window (or with an empty one) the viewport stands in for it.
    glm::vec2 size(static_cast<float>(mViewport.w), static_cast<float>(mViewport.h));
    if (ISingleton<Window>::hasInstance())
    {
        const glm::ivec2 window = ISingleton<Window>::getInstance().getWindowSize();
        if (window.x > 0 && window.y > 0)
            size = glm::vec2(window);
    }
    const float hw = size.x * 0.5f;
    const float hh = size.y * 0.5f;
    if (!(hw > 0.0f) || !(hh > 0.0f))
        return mLastRay;
    const glm::vec3 eye = getEye();

    Ray ray;
    if (mbOrtho)
    {
        const glm::vec3 origin(static_cast<float>(mViewport.w) * 0.5f * (eye.x + mousePos.x) / hw,
                               static_cast<float>(mViewport.h) * 0.5f * (eye.y + mousePos.y) / hh, eye.z);
        ray = Ray(origin, glm::vec3(0.0f, 0.0f, -1.0f));
    }
    else
    {
        const float t = std::tan(mFOV * 0.5f * cDegToRad);
        // a and b are the view-space slopes under the mouse. A fov of 90 gives t = 1, so in an
        // 800x600 window the mouse at (400, 0) yields a = 4/3 and b = 0, the right edge of the
        // frustum.
        const float a = (mousePos.x / hw) * t * (hw / hh);
        const float b = (mousePos.y / hh) * t;
        // getViewMtx is virtual: a cube-map camera picks through its face's view.
        const glm::mat4 viewToWorld = glm::inverse(getViewMtx());
        // Scaling the slopes by each plane's distance puts both points on the same line of sight,
        // one on the near plane and one on the far plane.
        const glm::vec3 nearPoint(viewToWorld * glm::vec4(mNear * a, mNear * b, -mNear, 1.0f));
        const glm::vec3 farPoint(viewToWorld * glm::vec4(mFar * a, mFar * b, -mFar, 1.0f));
        const glm::vec3 direction = farPoint - nearPoint;
        if (!(glm::dot(direction, direction) > 0.0f))
            return mLastRay;
        ray = Ray(nearPoint, glm::normalize(direction));
    }
    // A non-finite ray leaves the previous one in place.
    if (isFinite(ray.getOrigin()) && isFinite(ray.getDirection()))
        mLastRay = ray;
    return mLastRay;
}

bool Camera3D::operator==(const Camera3D& other) const
{
    // The ortho flag, the viewport and the frustum are not compared.
    return mFOV == other.mFOV && mNear == other.mNear && mFar == other.mFar && mTargetPos == other.mTargetPos;
}

void Camera3D::Load(const Json::Value& value)
{
    if (!value.isObject())
        return;
    const Json::Value& base = value["Camera"];
    if (base.isObject() && !base["viewport"].isNull())
        mViewport.Load(base["viewport"]);
    LoadInRange("Camera3D::Load", value, "fov", mFOV, 0.0f, 180.0f);
    // The far plane first (beyond the near plane in use), then the near plane short of the far one.
    const float infinity = std::numeric_limits<float>::infinity();
    // Example: with near 0.1 and far 100, data giving only near_plane 200 leaves far at 100, so
    // 200 is refused. Data giving near 200 and far 500 accepts both, since far is checked against
    // the new near.
    float nearPlane = mNear;
    LoadInRange("Camera3D::Load", value, "near_plane", nearPlane, 0.0f, infinity);
    LoadInRange("Camera3D::Load", value, "far_plane", mFar, nearPlane, infinity);
    if (nearPlane < mFar)
        mNear = nearPlane;
    else
        detail::LogWarning("Camera3D::Load", "\"near_plane\" of ", nearPlane,
                           " is not short of the far plane ", mFar, detail::LoadPlace(),
                           "; the previous value ", mNear, " is kept.");
    TypeSerializer::Load(value["ortho"], mbOrtho);
}
Json::Value Camera3D::Save()
{
    Json::Value value(Json::objectValue);
    value["Camera"] = Camera::Save();
    value["fov"] = mFOV;
    value["near_plane"] = mNear;
    value["far_plane"] = mFar;
    return value;
}
