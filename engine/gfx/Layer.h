#pragma once

#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

#include "core/IBase.h"
#include "core/RTTI.h"
#include "gfx/RenderStages.h"
#include "gfx/lighting/Bloom.h"
#include "gfx/lighting/ColorCorrection.h"
#include "gfx/lighting/LightingSystem.h"
#include "gfx/lighting/OcclusionQuery.h"
#include "gfx/lighting/ProgressiveBlur.h"

class Camera;

namespace Gfx
{

class FrameBuffer;
class Graphics;
class IRenderer;

// Layer: one named pass over the scene, drawn with the camera registered under its camera name.
//
// Its ordered render stages pass one frame buffer from stage to stage: "GBuffer rendering", "Light
// rendering", "Liquid rendering", "SkyBox rendering" (layer "World" only), "Unlit objects rendering",
// "Volumetric particles rendering", "Text rendering" and "Post processing", which runs the bloom, the
// progressive blur while the layer is blurred and the colour correction into the window's frame buffer
// (blended over the earlier layers for "Menu", which also never shows bloom or colour correction). The
// G-buffer stage draws the static, instanced and deferred renderers and the lit particles; "Light
// rendering" prepares the shadow casters and hands the G-buffer to the layer's lighting system, which
// lights it into the scene buffer; the unlit objects stage draws the unlit renderer, the unlit particles
// and, blended without depth test, the sprites. The stages render whatever renderers the layer has; the
// graphics system runs them once a frame for a visible layer that has a camera.
//
// Made as a shared object by the scene for each new name of its layers document (Load reads "name",
// "camera_name", "visible" and "bloom_threshold"), then handed to Gfx::Graphics::AddLayer, which runs
// Initialize and switches its bloom on; the graphics system keeps it for the rest of the run. The camera is
// looked up by name lazily, on every getCamera while the layer holds no live camera, so a layer may be loaded
// before its camera's entity exists. Main thread only.
class Layer : public IBase, public IPersistable, public std::enable_shared_from_this<Layer>
{
public:
    RTTI_DECLARE_TYPE;

    Layer();
    ~Layer() override;

    // "name" and "camera_name" (strings; absent or null keeps the value, another type throws the JSON
    // library's error), "visible" (bool, when present and not null) and "bloom_threshold" (the bloom's
    // threshold: a finite number of 0 or more; anything else is logged and the threshold kept).
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    // Builds the layer's render pipeline (effects and stages); run once by the graphics system when it
    // adds the layer. A second call adds a second set of stages.
    void Initialize();
    // Runs the stage list from the G-buffer; the last stage draws into the window's frame buffer.
    void Render();
    RenderStages& getStages() { return mStages; }

    // The camera without any message: the held one, or the one registered under the camera name.
    std::shared_ptr<Camera> FindCamera();

    // The layer's camera; when it holds none it first tries the camera named in its data. Still none:
    // "In layer '<name>' getting null camera." is logged and the result is empty.
    std::shared_ptr<Camera> getCamera();
    // Attaches the camera registered under the name; none registered: a warning, nothing changes.
    void setCamera(const std::string& name);
    // Attaches the camera and takes its owner entity's name as the camera name; empty: a warning.
    void setCamera(const std::shared_ptr<Camera>& camera);

    // Appends a renderer made for this layer (it gets a weak reference back).
    void AddRenderer(const std::shared_ptr<IRenderer>& renderer);
    // The first renderer of exactly that name; none: "Renderer '<name>' not found." and empty.
    std::shared_ptr<IRenderer> getRenderer(const std::string& name) const;
    // The renderer at that index; past the end: "In renderer: '<layer>' Index <i> is out of boundaries."
    // and empty.
    std::shared_ptr<IRenderer> getRenderer(unsigned index) const;
    const std::vector<std::shared_ptr<IRenderer>>& getRenderers() const { return mRenderers; }
    // The sum of the renderers' renderable counts.
    unsigned getRenderableCount() const;

    const std::string& getName() const { return mName; }
    void setName(const std::string& name) { mName = name; }
    const std::string& getCameraName() const { return mCameraName; }
    bool isVisible() const { return mbVisible; }
    void setVisible(bool visible) { mbVisible = visible; }
    bool& getBlurred() { return mbBlurred; }
    // The bloom switch: off when made; the scene and AddLayer switch it on, the "BLOOM" action toggles it.
    bool isBloomEnabled() const { return mBloom.enabled; }
    void setBloomEnabled(bool enabled) { mBloom.enabled = enabled; }
    Bloom& getBloom() { return mBloom; }
    ProgressiveBlur& getProgressiveBlur() { return mBlur; }
    ColorCorrection& getColorCorrection() { return mColorCorrection; }
    // The layer's lights and deferred lighting ("Light rendering"), and the occlusion test of light
    // volumes against its G-buffer depth.
    LightingSystem& getLightingSystem() { return mLightingSystem; }
    OcclusionQuery& getOcclusionQuery() { return mOcclusionQuery; }
    // 0 lit, 1 unlit (the lighting system's mode).
    unsigned getLightingMode() const { return mLightingSystem.getLightingMode(); }
    void setLightingMode(unsigned mode) { mLightingSystem.setLightingMode(mode); }
    // The light buffer's size factor (the configuration's light_quality for "World"); 1 when made.
    float getLightingScale() const { return mLightingSystem.getLightingScale(); }
    void setLightingScale(float scale) { mLightingSystem.setLightingScale(scale); }
    // The shadows (on when made) and ambient-occlusion (off) switches the lighting reads.
    bool& getShadowsEnabled() { return mbShadowsEnabled; }
    bool& getSSAOEnabled() { return mLightingSystem.getSSAO().enabled; }
    // The ambient occlusion of the layer's lighting.
    SSAO& getSSAO() { return mLightingSystem.getSSAO(); }
    bool isInitialized() const { return mpGraphics != nullptr; }
    // Set once the graphics system has warned that the layer has no camera (cleared when it has one).
    bool& getWarnedNoCamera() { return mbWarnedNoCamera; }

private:
    // The named renderer, or empty (silently: the stages skip renderers a layer lacks).
    std::shared_ptr<IRenderer> FindRenderer(const char* name) const;
    // Renders the named renderer when the layer has it.
    void RenderRenderer(const char* name);
    FrameBuffer& RenderGBuffer(FrameBuffer& in);
    FrameBuffer& RenderLights(FrameBuffer& in);
    FrameBuffer& RenderLiquids(FrameBuffer& in);
    FrameBuffer& RenderSkyBox(FrameBuffer& in);
    FrameBuffer& RenderUnlitObjects(FrameBuffer& in);
    FrameBuffer& RenderVolumetricParticles(FrameBuffer& in);
    FrameBuffer& RenderText(FrameBuffer& in);
    FrameBuffer& RenderPostProcessing(FrameBuffer& in);

    RenderStages mStages;
    std::vector<std::shared_ptr<IRenderer>> mRenderers;
    LightingSystem mLightingSystem;
    Bloom mBloom;
    ProgressiveBlur mBlur;
    OcclusionQuery mOcclusionQuery;
    ColorCorrection mColorCorrection;
    std::string mName;
    std::string mCameraName;
    std::weak_ptr<Camera> mCamera;
    bool mbVisible = true;
    bool mbBlurred = false;
    bool mbShadowsEnabled = true;
    bool mbWarnedNoCamera = false;
    Graphics* mpGraphics = nullptr;
};

} // namespace Gfx
