#include "gfx/RenderableCmp.h"

#include "core/TypeSerializer.h"
#include "gfx/Graphics.h"
#include "gfx/Layer.h"
#include "world/Entity.h"
#include "world/Transform3D.h"

RTTI_DEFINE_TYPE(RenderableCmp, "class RenderableCmp", Component);
CREATOR_REGISTER(RenderableCmp);

PROPERTIES_BEGIN(RenderableCmp)
PROPERTY("visible", mbVisible);
PROPERTY("color", mColor);
PROPERTY("emissive_intensity", mEmissiveIntensity);
PROPERTIES_END

glm::mat4 RenderableCmp::mDummyMatrix{1.0f};

RenderableCmp::~RenderableCmp() = default;

void RenderableCmp::Load(const Json::Value& value)
{
    if (!value.isObject())
        return;
    if (value.isMember("Component"))
        Component::Load(value["Component"]);
    TypeSerializer::Load(value["layer_name"], mLayerName);
    TypeSerializer::Load(value["renderer_name"], mRendererName);
    TypeSerializer::Load(value["model_name"], mModelName);
    TypeSerializer::Load(value["visible"], mbVisible);
    TypeSerializer::Load(value["cast_shadow"], mbCastShadow);
    TypeSerializer::Load(value["color"], mColor);
}

std::shared_ptr<Gfx::Layer> RenderableCmp::getLayer() const
{
    if (!ISingleton<Gfx::Graphics>::hasInstance())
        return nullptr;
    return ISingleton<Gfx::Graphics>::getInstance().getLayer(mLayerName);
}

void RenderableCmp::setLayer(const std::string& layerName)
{
    if (layerName == mLayerName)
        return;
    Unregister();
    mLayerName = layerName;
    Register();
}

void RenderableCmp::ComputeModelToCamera(const glm::mat4& view)
{
    const std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    mModelMatrix = view * owner->getWorldTransform().getMtx();
    *mpRenderMatrix = mModelMatrix;
}

void RenderableCmp::ComputeModelToWorld()
{
    const std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    mModelMatrix = owner->getWorldTransform().getMtx();
    *mpRenderMatrix = mModelMatrix;
}
