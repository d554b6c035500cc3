#include "gfx/Camera2D.h"

#include <glm/glm.hpp>

#include "core/TypeSerializer.h"
#include "world/Entity.h"
#include "world/Transform3D.h"
#include "platform/Window.h"

RTTI_DEFINE_TYPE(Camera2D, "class Camera2D", Camera);
CREATOR_REGISTER(Camera2D);

Camera2D::Camera2D() : mProjectionSize(Window::fHALF_NATIVE_WIDTH, Window::fHALF_NATIVE_HEIGHT) {}

Camera2D::~Camera2D() = default;

glm::mat4 Camera2D::getViewMtx() const
{
    const std::shared_ptr<Entity> owner = getOwner();
    return owner ? glm::inverse(owner->getTransform().getMtx()) : glm::mat4(1.0f);
}

glm::mat4 Camera2D::getProjMtx() const
{
    glm::mat4 projection(1.0f);
    projection[0][0] = 1.0f / mProjectionSize.x;
    projection[1][1] = 1.0f / mProjectionSize.y;
    projection[2][2] = -1.0f;
    return projection;
}

Ray Camera2D::getRay(const glm::vec2&) const
{
    return Ray(glm::vec3(0.0f), glm::vec3(0.0f));
}

void Camera2D::Zoom(float f)
{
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
    TypeSerializer::Load(value["projection_size"], mProjectionSize);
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
