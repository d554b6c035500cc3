#pragma once

#include <memory>
#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "gfx/Model.h"
#include "world/Component.h"

namespace Gfx
{
class IRenderer;
class Layer;
} // namespace Gfx

// RenderableCmp: draws its entity's model in one named layer ("World" by default) through one renderer
// of that layer ("InstancedRenderer"). Holds the model, the visible and cast-shadow flags, a colour tint
// and an emissive intensity, and the matrix the renderer draws it with. The visible flag is all that
// hiding does: the simulation regions switch it (setVisible) without touching the registration; the
// component's active flag does not affect drawing.
//
// Register hands the component to its layer's renderer and remembers that renderer, so Unregister leaves
// the renderer it joined even after a name changed; a missing layer or renderer leaves it unregistered
// with the lookup's one warning. The renderers' preparation writes its render-matrix slot (a pool slot,
// or mDummyMatrix while it is not drawn) and its model matrix. Main thread only.
class RenderableCmp : public Component
{
public:
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;
    CREATOR_DECLARE;

    // Where renderables not drawn this frame point their render-matrix slot; the identity.
    static glm::mat4 mDummyMatrix;

    RenderableCmp() = default;
    // Copies every field, the render-matrix slot included; the copy is registered nowhere.
    RenderableCmp(const RenderableCmp& other);
    ~RenderableCmp() override;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "RenderableCmp"; }
    void Register() override;
    void Unregister() override;

    // Keys applied when present: "Component", "layer_name", "renderer_name", "model_name", "visible",
    // "cast_shadow", "color".
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    // The graphics system's layer of the held layer name (its lookup warns when there is none); empty
    // without a graphics system.
    std::shared_ptr<Gfx::Layer> getLayer() const;
    // The layer's renderer of the held renderer name (the layer warns when it has none), or empty.
    std::shared_ptr<Gfx::IRenderer> getRenderer() const;
    // Moves the renderable to another layer; the same name changes nothing.
    void setLayer(const std::string& layerName);
    // Moves the renderable to another renderer of its layer; an unknown name logs "Trying to set a
    // renderer with an invalid name" and changes nothing.
    void setRenderer(const std::string& rendererName);
    // A model resource of that name (none, or the current one: nothing happens): the renderable leaves
    // its renderer and joins it again with the new model.
    void setModel(const std::string& modelName);
    void setModel(const ResourceWrapper<Gfx::ModelData>& model);
    const std::string& getLayerName() const { return mLayerName; }
    const std::string& getRendererName() const { return mRendererName; }
    // The resource name of the model the handle refers to ("" without one); the instanced and static
    // renderers group renderables by it.
    std::string getModelName() const;
    // The renderer the component is registered with (empty while it is not).
    std::shared_ptr<Gfx::IRenderer> getRegisteredRenderer() const { return mRegisteredRenderer.lock(); }

    void setVisible(bool visible) { mbVisible = visible; }
    bool isVisible() const { return mbVisible; }
    // Casts shadows and is visible.
    bool isShadowCaster() const { return mbCastShadow && mbVisible; }

    Gfx::Model& getModel() { return mModel; }
    const Gfx::Model& getModel() const { return mModel; }
    glm::vec3& getColor() { return mColor; }
    float& getEmissIntensity() { return mEmissiveIntensity; }
    const glm::mat4& getRenderMtx() const { return mModelMatrix; }
    // Model matrix = view x the owner's world matrix; the render-matrix slot gets a copy.
    void ComputeModelToCamera(const glm::mat4& view);
    // Model matrix = the owner's world matrix; the render-matrix slot gets a copy.
    void ComputeModelToWorld();

    // Written by the renderable groups' preparation.
    glm::mat4* getRenderMatrixSlot() const { return mpRenderMatrix; }
    void setRenderMatrixSlot(glm::mat4* slot) { mpRenderMatrix = slot; }
    // Whether the last camera preparation gave it a slot (visible and inside the frustum).
    bool isPrepared() const { return mbPrepared; }
    void setPrepared(bool prepared) { mbPrepared = prepared; }

private:
    glm::mat4* mpRenderMatrix = &mDummyMatrix;
    glm::mat4 mModelMatrix{1.0f};
    bool mbVisible = true;
    Gfx::Model mModel;
    glm::vec3 mColor{1.0f};
    float mEmissiveIntensity = 1.0f;
    bool mbCastShadow = true;
    std::string mLayerName = "World";
    std::string mRendererName = "InstancedRenderer";
    bool mbPrepared = false;
    std::weak_ptr<Gfx::IRenderer> mRegisteredRenderer;
};
