#include "gfx/Layer.h"

#include "core/Console.h"
#include "core/TypeSerializer.h"
#include "gfx/Camera.h"
#include "gfx/Graphics.h"
#include "world/Entity.h"

RTTI_DEFINE_TYPE(Gfx::Layer, "class Gfx::Layer", IBase);

namespace Gfx
{

Layer::Layer() = default;

Layer::~Layer() = default;

void Layer::Load(const Json::Value& value)
{
    if (!value.isObject())
        return;
    TypeSerializer::Load(value["name"], mName);
    TypeSerializer::Load(value["camera_name"], mCameraName);
    const Json::Value& visible = value["visible"];
    if (!visible.isNull())
        mbVisible = visible.asBool();
}

void Layer::Initialize()
{
    mpGraphics = ISingleton<Graphics>::hasInstance() ? &ISingleton<Graphics>::getInstance() : nullptr;
    mLightingMode = 0;
}

void Layer::Render()
{
    // The render stages draw into the window's frame buffer once they are in place.
}

std::shared_ptr<Camera> Layer::getCamera()
{
    if (mCamera.expired())
        setCamera(mCameraName);
    std::shared_ptr<Camera> camera = mCamera.lock();
    if (!camera)
        detail::LogWarning("Gfx::Layer::getCamera", "In layer '", mName, "' getting null camera.");
    return camera;
}

void Layer::setCamera(const std::string& name)
{
    std::shared_ptr<Camera> camera;
    if (ISingleton<Graphics>::hasInstance())
        camera = ISingleton<Graphics>::getInstance().getCamera(name);
    if (!camera)
    {
        detail::LogWarning("Gfx::Layer::setCamera", "Tried to set a null camera.");
        return;
    }
    setCamera(camera);
}

void Layer::setCamera(const std::shared_ptr<Camera>& camera)
{
    if (!camera)
    {
        detail::LogWarning("Gfx::Layer::setCamera", "Tried to set a null camera.");
        return;
    }
    mCamera = camera;
    if (const std::shared_ptr<Entity> owner = camera->getOwner())
        mCameraName = owner->getName().c_str();
}

} // namespace Gfx
