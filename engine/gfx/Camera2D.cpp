/*
 * Implements the orthographic camera. The view inverts the owner's local transform, and the
 * projection scales x and y by the reciprocal of the projection size and flips z. The picking ray
 * maps window pixels into projection units and then sends them through that same transform. The
 * last finite view and projection sit in mutable members, so these const methods return the
 * previous matrix on a frame with a zero scale or size. Load reads the base viewport under
 * "Camera" and then "projection_size"; Save writes the same layout back.
 */
#include "gfx/Camera2D.h"

#include <cmath>

#include <glm/glm.hpp>

#include "core/Console.h"
#include "core/ISingleton.h"
#include "core/LoadContext.h"
#include "core/TypeSerializer.h"
#include "world/Entity.h"
#include "world/Transform3D.h"
#include "platform/Window.h"

RTTI_DEFINE_TYPE(Camera2D, "class Camera2D", Camera);
CREATOR_REGISTER(Camera2D);

Camera2D::Camera2D() : mProjectionSize(Window::fHALF_NATIVE_WIDTH, Window::fHALF_NATIVE_HEIGHT) {}

Camera2D::~Camera2D() = default;

namespace
{
bool isFinite(const glm::mat4& m)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r]))
                return false;
    return true;
}
} // namespace

glm::mat4 Camera2D::getViewMtx() const
{
    const std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return glm::mat4(1.0f);
    const glm::mat4 transform = owner->getTransform().getMtx();
    // A zero scale has no inverse: the previous view stays.
    if (glm::determinant(transform) == 0.0f)
        return mLastView;
    const glm::mat4 view = glm::inverse(transform);
    // A nearly singular transform can still invert to infinities, so only a fully finite result
    // replaces the cached view.
    if (isFinite(view))
        mLastView = view;
    return mLastView;
}

glm::mat4 Camera2D::getProjMtx() const
{
    if (mProjectionSize.x == 0.0f || mProjectionSize.y == 0.0f)
        return mLastProj;
    glm::mat4 projection(1.0f);
    // Example: a projection size of (480, 270) puts view x = 480 and y = 270 on the clip edge 1.
    projection[0][0] = 1.0f / mProjectionSize.x;
    projection[1][1] = 1.0f / mProjectionSize.y;
    projection[2][2] = -1.0f;
    if (isFinite(projection))
        mLastProj = projection;
    return mLastProj;
}

Ray Camera2D::getRay(const glm::vec2& mousePos) const
{
    const std::shared_ptr<Entity> owner = getOwner();
    glm::vec2 half(0.0f);
    if (ISingleton<Window>::hasInstance())
        half = glm::vec2(ISingleton<Window>::getInstance().getWindowSize()) * 0.5f;
    if (!owner || !(half.x > 0.0f) || !(half.y > 0.0f) || mProjectionSize.x == 0.0f ||
        mProjectionSize.y == 0.0f)
        return Ray(glm::vec3(0.0f), glm::vec3(0.0f));
    // The mouse point on the front of the drawn depth range (view z = 1), looking down the view's -Z.
    const glm::mat4 transform = owner->getTransform().getMtx();
    // Pixels become projection units. A 1280x720 window gives half (640, 360); with a size of
    // (480, 270), mouse (320, -180) maps to view point (240, -135, 1).
    const glm::vec4 point(mousePos.x / half.x * mProjectionSize.x, mousePos.y / half.y * mProjectionSize.y,
                          1.0f, 1.0f);
    const glm::vec3 origin(transform * point);
    const glm::vec3 direction(transform * glm::vec4(0.0f, 0.0f, -1.0f, 0.0f));
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z) ||
        !(glm::dot(direction, direction) > 0.0f))
        return Ray(glm::vec3(0.0f), glm::vec3(0.0f));
    return Ray(origin, glm::normalize(direction));
}

void Camera2D::Zoom(float f)
{
    // Scaling the owner by 2 halves the view, so twice the world width fits in the projection: an
    // f above 1 shows more, an f below 1 shows less.
    glm::vec3& scale = getTransfrom().getScale();
    scale.x *= f;
    scale.y *= f;
}

void Camera2D::Load(const Json::Value& value)
{
    if (!value.isObject())
        return;
    const Json::Value& base = value["Camera"];
    if (base.isObject() && !base["viewport"].isNull())
        mViewport.Load(base["viewport"]);
    const Json::Value& size = value["projection_size"];
    if (!size.isNull())
    {
        // The candidate is committed only when both components are finite and non-zero, so a
        // rejected value never reaches mProjectionSize.
        glm::vec2 read = mProjectionSize;
        TypeSerializer::Load(size, read);
        if (std::isfinite(read.x) && std::isfinite(read.y) && read.x != 0.0f && read.y != 0.0f)
            mProjectionSize = read;
        else
            detail::LogWarning("Camera2D::Load", "\"projection_size\" of ", DescribeValue(size),
                               " is not a finite, non-zero size", detail::LoadPlace(),
                               "; the previous value is kept.");
    }
}

Json::Value Camera2D::Save()
{
    Json::Value value(Json::objectValue);
    value["Camera"] = Camera::Save();
    Json::Value size(Json::arrayValue);
    size.append(mProjectionSize.x);
    size.append(mProjectionSize.y);
    value["projection_size"] = size;
    return value;
}
