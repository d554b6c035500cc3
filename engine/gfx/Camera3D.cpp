#include "gfx/Camera3D.h"

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/TypeSerializer.h"
#include "world/Entity.h"
#include "world/Transform3D.h"
#include "platform/Window.h"

RTTI_DEFINE_TYPE(Camera3D, "class Camera3D", Camera);
CREATOR_REGISTER(Camera3D);

namespace
{
constexpr float cDegToRad = 0.017453292f;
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
    const glm::vec3 forward =
        glm::normalize(glm::mat3_cast(local.getOrientation()) * glm::vec3(0.0f, 0.0f, 1.0f));
    mTargetPos = local.getTranlation() + 2.0f * forward;
}

glm::mat4 Camera3D::getViewMtx() const
{
    const std::shared_ptr<Entity> owner = getOwner();
    const glm::quat orientation =
        owner ? owner->getTransform().getOrientation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 up = glm::normalize(glm::mat3_cast(orientation) * glm::vec3(0.0f, 1.0f, 0.0f));
    return glm::lookAt(getEye(), mTargetPos, up);
}

glm::mat4 Camera3D::getProjMtx() const
{
    if (mbOrtho)
    {
        const float hw = static_cast<float>(mViewport.w) * 0.5f;
        const float hh = static_cast<float>(mViewport.h) * 0.5f;
        return glm::ortho(-hw, hw, -hh, hh, 0.1f, 500.0f);
    }
    return glm::perspective(mFOV * cDegToRad, mViewport.getAspectRatio(), mNear, mFar);
}

Ray Camera3D::getRay(const glm::vec2& mousePos) const
{
    // The window's current size; without a window the viewport stands in for it.
    glm::vec2 size(static_cast<float>(mViewport.w), static_cast<float>(mViewport.h));
    if (ISingleton<Window>::hasInstance())
        size = glm::vec2(ISingleton<Window>::getInstance().getWindowSize());
    const float hw = size.x * 0.5f;
    const float hh = size.y * 0.5f;
    const glm::vec3 eye = getEye();

    if (mbOrtho)
    {
        const glm::vec3 origin(static_cast<float>(mViewport.w) * 0.5f * (eye.x + mousePos.x) / hw,
                               static_cast<float>(mViewport.h) * 0.5f * (eye.y + mousePos.y) / hh, eye.z);
        return Ray(origin, glm::vec3(0.0f, 0.0f, -1.0f));
    }

    const float t = std::tan(mFOV * 0.5f * cDegToRad);
    const float a = (mousePos.x / hw) * t * (hw / hh);
    const float b = (mousePos.y / hh) * t;
    const glm::mat4 viewToWorld = glm::inverse(getViewMtx());
    const glm::vec3 nearPoint(viewToWorld * glm::vec4(mNear * a, mNear * b, -mNear, 1.0f));
    const glm::vec3 farPoint(viewToWorld * glm::vec4(mFar * a, mFar * b, -mFar, 1.0f));
    return Ray(nearPoint, glm::normalize(farPoint - nearPoint));
}

bool Camera3D::operator==(const Camera3D& other) const
{
    return mFOV == other.mFOV && mNear == other.mNear && mFar == other.mFar && mTargetPos == other.mTargetPos;
}

void Camera3D::Load(const Json::Value& value)
{
    if (!value.isObject())
        return;
    const Json::Value& base = value["Camera"];
    if (base.isObject() && !base["viewport"].isNull())
        mViewport.Load(base["viewport"]);
    TypeSerializer::Load(value["fov"], mFOV);
    TypeSerializer::Load(value["near_plane"], mNear);
    TypeSerializer::Load(value["far_plane"], mFar);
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
