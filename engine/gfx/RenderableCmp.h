#pragma once

#include <memory>
#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "world/Component.h"

namespace Gfx
{
class Layer;
}

// RenderableCmp: draws its entity in one named layer ("World" by default) through one renderer of that
// layer ("InstancedRenderer"). Holds the visible and cast-shadow flags, a colour tint and an emissive
// intensity, and the matrix the renderer draws it with. The visible flag is all that hiding does: the
// simulation regions switch it (setVisible) without touching the registration; the component's active
// flag does not affect drawing. Main thread only.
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
    RenderableCmp(const RenderableCmp& other) = default;
    ~RenderableCmp() override;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "RenderableCmp"; }

    // Keys applied when present: "Component", "layer_name", "renderer_name", "model_name", "visible",
    // "cast_shadow", "color".
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    // The graphics system's layer of the held layer name (its lookup warns when there is none); empty
    // without a graphics system.
    std::shared_ptr<Gfx::Layer> getLayer() const;
    // Moves the renderable to another layer; the same name changes nothing.
    void setLayer(const std::string& layerName);
    const std::string& getLayerName() const { return mLayerName; }
    const std::string& getRendererName() const { return mRendererName; }
    const std::string& getModelName() const { return mModelName; }
    // Draws the named model resource from now on.
    void setModel(const std::string& modelName) { mModelName = modelName; }

    void setVisible(bool visible) { mbVisible = visible; }
    bool isVisible() const { return mbVisible; }
    // Casts shadows and is visible.
    bool isShadowCaster() const { return mbCastShadow && mbVisible; }

    glm::vec3& getColor() { return mColor; }
    float& getEmissIntensity() { return mEmissiveIntensity; }
    const glm::mat4& getRenderMtx() const { return mModelMatrix; }
    // Model matrix = view x the owner's world matrix; the render-matrix slot gets a copy.
    void ComputeModelToCamera(const glm::mat4& view);
    // Model matrix = the owner's world matrix.
    void ComputeModelToWorld();

private:
    glm::mat4* mpRenderMatrix = &mDummyMatrix;
    glm::mat4 mModelMatrix{1.0f};
    bool mbVisible = true;
    std::string mModelName;
    glm::vec3 mColor{1.0f};
    float mEmissiveIntensity = 1.0f;
    bool mbCastShadow = true;
    std::string mLayerName = "World";
    std::string mRendererName = "InstancedRenderer";
};
