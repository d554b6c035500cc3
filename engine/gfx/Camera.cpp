#include "gfx/Camera.h"

#include "core/Messaging.h"
#include "core/TypeSerializer.h"
#include "platform/GLFunctions.h"
#include "gfx/Graphics.h"
#include "world/Entity.h"
#include "world/Transform3D.h"
#include "platform/Window.h"
#include "platform/WindowEvents.h"

RTTI_DEFINE_TYPE(Camera, "class Camera", Component);

Viewport::Viewport() : w(static_cast<int>(Window::NATIVE_WIDTH)), h(static_cast<int>(Window::NATIVE_HEIGHT))
{
}

void Viewport::ChangeToThis(bool) const
{
    if (glViewport != nullptr)
        glViewport(x, y, w, h);
}

void Viewport::Load(const Json::Value& value)
{
    if (!value.isObject())
        return;
    TypeSerializer::Load(value["x"], x);
    TypeSerializer::Load(value["y"], y);
    TypeSerializer::Load(value["w"], w);
    TypeSerializer::Load(value["h"], h);
}

Json::Value Viewport::Save()
{
    Json::Value value(Json::objectValue);
    value["x"] = x;
    value["y"] = y;
    value["w"] = w;
    value["h"] = h;
    return value;
}

Camera::~Camera() = default;

void Camera::Register()
{
    const std::shared_ptr<Entity> owner = getOwner();
    if (!owner || !ISingleton<Gfx::Graphics>::hasInstance())
        return;
    ISingleton<Gfx::Graphics>::getInstance().RegisterCamera(
        owner->getName().c_str(), std::static_pointer_cast<Camera>(SharedFromThis()));
}

void Camera::Unregister()
{
    const std::shared_ptr<Entity> owner = getOwner();
    if (!owner || !ISingleton<Gfx::Graphics>::hasInstance())
        return;
    ISingleton<Gfx::Graphics>::getInstance().UnregisterCamera(
        owner->getName().c_str(), std::static_pointer_cast<Camera>(SharedFromThis()));
}

void Camera::LogicInit()
{
    if (const std::shared_ptr<Entity> owner = getOwner())
        owner->getEventHandler().register_global_handler(this, &Camera::OnWindowResizedEvent);
}

Transform3D& Camera::getTransfrom() const
{
    // getTransform marks the owner and its whole subtree dirty.
    return getOwner()->getTransform();
}

void Camera::setPos(const glm::vec3& pos)
{
    getTransfrom().getTranlation() = pos;
}

void Camera::Move(const glm::vec3& delta)
{
    getTransfrom().getTranlation() += delta;
}

void Camera::Load(const Json::Value& value)
{
    if (value.isObject() && !value["viewport"].isNull())
        mViewport.Load(value["viewport"]);
}

Json::Value Camera::Save()
{
    Json::Value value(Json::objectValue);
    value["viewport"] = mViewport.Save();
    return value;
}
