/*
 * Sets up cameras and their viewports from JSON and applies the viewport to GL. A Viewport holds
 * x, y, w and h, with the size defaulting to the window's native size. A Camera registers itself
 * with the Graphics singleton under its owner entity's name. In LogicInit it subscribes to
 * window-resize events, and it moves by writing the owner's transform. Loading keeps each previous
 * value whenever a new one is rejected, and logs a warning naming the load place.
 */
#include "gfx/Camera.h"

#include <cmath>
#include <utility>

#include "core/Console.h"
#include "core/LoadContext.h"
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
    // The call is skipped while the glViewport function pointer is still null.
    if (glViewport != nullptr)
        glViewport(x, y, w, h);
}

void Viewport::Load(const Json::Value& value)
{
    if (!value.isObject())
        return;
    TypeSerializer::Load(value["x"], x);
    TypeSerializer::Load(value["y"], y);
    // The size is read into a copy, so a rejected value never reaches w or h. For example, {"w":
    // 640} sets 640, while {"w": 0} or {"w": -5} keeps the old width and warns. A missing or null
    // key is skipped silently.
    for (auto [key, target] : {std::pair<const char*, int*>{"w", &w}, {"h", &h}})
    {
        if (value[key].isNull())
            continue;
        int size = *target;
        TypeSerializer::Load(value[key], size);
        if (size > 0)
            *target = size;
        else
            detail::LogWarning("Viewport::Load", "\"", key, "\" of ", size, " is not a positive size",
                               detail::LoadPlace(), "; the previous value ", *target, " is kept.");
    }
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

std::string Camera::DescribeValue(const Json::Value& value)
{
    std::string text = value.toStyledString();
    // Styled output ends in a newline, and trimming it keeps the described value inside one log
    // line.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

void Camera::LoadInRange(const char* place, const Json::Value& value, const char* key, float& target,
                         float low, float high)
{
    const Json::Value& entry = value[key];
    if (entry.isNull())
        return;
    float read = target;
    TypeSerializer::Load(entry, read);
    // The bounds are excluded and NaN or infinity fail. With low 0 and high 180, the value 90 is
    // taken, while 180 and 0 are both rejected.
    if (std::isfinite(read) && read > low && read < high)
    {
        target = read;
        return;
    }
    detail::LogWarning(place, "\"", key, "\" of ", DescribeValue(entry), " is outside (", low, ", ", high,
                       ")", detail::LoadPlace(), "; the previous value ", target, " is kept.");
}

void Camera::Register()
{
    const std::shared_ptr<Entity> owner = getOwner();
    // Nothing happens without an owner or a Graphics instance, so a camera outside an entity is
    // never registered.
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
    // A missing, null or non-object value leaves the viewport unchanged.
    if (value.isObject() && !value["viewport"].isNull())
        mViewport.Load(value["viewport"]);
}

Json::Value Camera::Save()
{
    Json::Value value(Json::objectValue);
    value["viewport"] = mViewport.Save();
    return value;
}
