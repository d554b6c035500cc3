/*
 * Loads a renderable's settings from JSON and finds its layer and renderer by name through the
 * graphics singleton. It keeps the renderer's registration consistent when the layer, renderer or
 * model changes. Each setter records whether the component was registered, unregisters, changes
 * the field, and registers again only if it had been registered, so an unregistered component
 * stays unregistered. The Compute methods write one matrix into both the model matrix and the
 * render-matrix slot that the renderer's group points at.
 */
#include "gfx/RenderableCmp.h"

#include <cstdint>

#include "core/Console.h"
#include "core/TypeSerializer.h"
#include "gfx/Graphics.h"
#include "gfx/IRenderer.h"
#include "gfx/Layer.h"
#include "world/Entity.h"
#include "world/Transform3D.h"

RTTI_DEFINE_TYPE(RenderableCmp, "class RenderableCmp", Component);
CREATOR_REGISTER(RenderableCmp);

PROPERTIES_BEGIN(RenderableCmp)
PROPERTY("model", mModel);
PROPERTY("visible", mbVisible);
PROPERTY("color", mColor);
PROPERTY("emissive_intensity", mEmissiveIntensity);
PROPERTIES_END

glm::mat4 RenderableCmp::mDummyMatrix{1.0f};

RenderableCmp::RenderableCmp(const RenderableCmp& other)
    : Component(other), mpRenderMatrix(other.mpRenderMatrix), mModelMatrix(other.mModelMatrix),
      mbVisible(other.mbVisible), mModel(other.mModel), mColor(other.mColor),
      mEmissiveIntensity(other.mEmissiveIntensity), mbCastShadow(other.mbCastShadow),
      mLayerName(other.mLayerName), mRendererName(other.mRendererName)
{
}

RenderableCmp::~RenderableCmp() = default;

void RenderableCmp::Load(const Json::Value& value)
{
    if (!value.isObject())
        return;
    if (value.isMember("Component"))
        Component::Load(value["Component"]);
    TypeSerializer::Load(value["layer_name"], mLayerName);
    TypeSerializer::Load(value["renderer_name"], mRendererName);
    mModel.Load(value["model_name"]);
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

std::shared_ptr<Gfx::IRenderer> RenderableCmp::getRenderer() const
{
    const std::shared_ptr<Gfx::Layer> layer = getLayer();
    return layer ? layer->getRenderer(mRendererName) : nullptr;
}

void RenderableCmp::Register()
{
    // A live registration returns early, so the renderable is never handed to a renderer a second
    // time.
    if (!mRegisteredRenderer.expired())
        return;
    const std::shared_ptr<Gfx::IRenderer> renderer = getRenderer();
    if (!renderer)
        return;
    // A renderer may refuse the renderable (the instanced ones refuse an unknown model, with a warning):
    // only one that took it is remembered, and left again by Unregister.
    const std::uint32_t before = renderer->getRenderableCount();
    renderer->RegisterRenderable(std::static_pointer_cast<RenderableCmp>(SharedFromThis()));
    if (renderer->getRenderableCount() > before)
        mRegisteredRenderer = renderer;
}

void RenderableCmp::Unregister()
{
    const std::shared_ptr<Gfx::IRenderer> renderer = mRegisteredRenderer.lock();
    // Cleared before the renderer call, so the component counts as unregistered however that call
    // goes.
    mRegisteredRenderer.reset();
    if (renderer)
        renderer->UnregisterRenderable(std::static_pointer_cast<RenderableCmp>(SharedFromThis()));
    // Points the slot back at the shared identity, so later matrix writes no longer land in a pool
    // that the renderer refills each frame.
    mpRenderMatrix = &mDummyMatrix;
}

void RenderableCmp::setLayer(const std::string& layerName)
{
    if (layerName == mLayerName)
        return;
    // Read before Unregister, which clears it.
    const bool registered = !mRegisteredRenderer.expired();
    Unregister();
    mLayerName = layerName;
    if (registered)
        Register();
}

void RenderableCmp::setRenderer(const std::string& rendererName)
{
    const std::shared_ptr<Gfx::Layer> layer = getLayer();
    // The new renderer is looked up in the current layer. An unknown name changes nothing, not
    // even the registration.
    const std::shared_ptr<Gfx::IRenderer> renderer = layer ? layer->getRenderer(rendererName) : nullptr;
    if (!renderer)
    {
        detail::LogWarning("RenderableCmp::setRenderer", "Trying to set a renderer with an invalid name \"",
                           rendererName, "\".");
        return;
    }
    const bool registered = !mRegisteredRenderer.expired();
    Unregister();
    mRendererName = rendererName;
    if (registered)
        Register();
}

void RenderableCmp::setModel(const std::string& modelName)
{
    setModel(ResourceWrapper<Gfx::ModelData>(modelName, false));
}

void RenderableCmp::setModel(const ResourceWrapper<Gfx::ModelData>& model)
{
    // An invalid model, or the one already held, leaves the registration untouched.
    if (!model.isValid() || model == mModel.getData())
        return;
    const bool registered = !mRegisteredRenderer.expired();
    Unregister();
    mModel.getData() = model;
    if (registered)
        Register();
}

std::string RenderableCmp::getModelName() const
{
    const auto resource = mModel.getData().getUnderlyingResource();
    // With no underlying resource the name is empty.
    return resource ? std::string(resource->getName()) : std::string();
}

void RenderableCmp::ComputeModelToCamera(const glm::mat4& view)
{
    const std::shared_ptr<Entity> owner = getOwner();
    // Without an owning entity, both the model matrix and the slot keep their previous values.
    if (!owner)
        return;
    // Example: the view times the world matrix takes model-space points straight to camera space.
    // The slot receives the same value on the next line.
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
