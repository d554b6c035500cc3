#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec4.hpp>

#include "gfx/Mesh.h"
#include "gfx/OGLProgram.h"
#include "gfx/RenderStages.h"
#include "gfx/lighting/ReflectionSystem.h"
#include "gfx/lighting/SSAO.h"
#include "gfx/lighting/ShadowSystem.h"
#include "gfx/lighting/StaticShadowSystem.h"
#include "world/ResourceWrapper.h"

class Camera3D;
class DirectionLightCmp;
class LightCmp;
class PointLightCmp;
class SpotLightCmp;

namespace Gfx
{

class FrameBuffer;
class Graphics;
class Layer;

// LightingSystem: the deferred lighting of one layer, the work of its "Light rendering" stage. Every
// layer owns one (Layer::getLightingSystem) and initialises it at its set-up. It keeps the layer's
// registered lights by class in a drawn and a culled list (a registered light stands in exactly one of
// the two), culls them against the layer camera's frustum once a frame, and lights the G-buffer into the
// light buffer in full-screen passes of up to 15 point lights, one spot light and one directional light
// ("deferred_phong.prog", subroutine 0). "Merge lighting" ("merge_lighting.prog") then combines the light
// with the G-buffer's albedo and emissive and a base ambient term into the scene buffer. With the
// lighting mode not 0, "Unlit rendering" draws the albedo straight into the scene buffer instead. A
// layer without lights leaves the scene buffer as the stage cleared it. Before the passes its ambient
// occlusion (SSAO) renders from the G-buffer into half buffer B, which the lighting pass reads on unit 5
// (all 1 while the occlusion is off).
//
// Light uniforms go to the lighting program's fixed locations: point light k at 10 + 8k .. 17 + 8k
// (colours, attenuation block, shadow value, view-space position), the directional light at 130..144,
// the spot light at 145..156; the counts to "num_pointlights", "num_dirlights" and "num_spotlights". The
// attenuation block of a slot is sent for every light, so no light inherits the previous one's range.
// Before the uniforms of each class the shadow system draws that class's per-frame shadow maps of the
// pass; the lighting program samples them (and the baked static maps) on units 7 to 13.
// Main thread only, with the GL context current.
class LightingSystem
{
public:
    static constexpr unsigned scPointLightsPerPass = 15;

    // The counts one lighting pass sent, kept for the frame's statistics.
    struct PassCounts
    {
        int points = 0;
        int spots = 0;
        int directionals = 0;
    };

    LightingSystem() = default;
    LightingSystem(const LightingSystem&) = delete;
    LightingSystem& operator=(const LightingSystem&) = delete;

    void Initialize(const std::weak_ptr<Layer>& layer);
    // Lights the incoming G-buffer; returns the scene buffer.
    FrameBuffer& Render(FrameBuffer& in);
    // Numbers the static lights of each class (shadow_index 0, 1, ..., every other light -1) over the
    // drawn and culled lists, sizes the static shadow buffers and bakes them (nothing without a static
    // light). Called for layer "World" at scene initialisation.
    void BakeStaticShadows();

    // Registration (the light components' Register and Unregister); removal also leaves the culled list.
    void AddLight(const std::shared_ptr<PointLightCmp>& light) { mPointLights.push_back(light); }
    void AddLight(const std::shared_ptr<SpotLightCmp>& light) { mSpotLights.push_back(light); }
    void AddLight(const std::shared_ptr<DirectionLightCmp>& light) { mDirectionalLights.push_back(light); }
    void RemoveLight(const PointLightCmp* light);
    void RemoveLight(const SpotLightCmp* light);
    void RemoveLight(const DirectionLightCmp* light);

    // The light uniforms of one pass (the lighting program is made current).
    void SetPointUniforms(unsigned start);
    void SetDirectionalUniforms(unsigned index);
    void SetSpotUniforms(unsigned index);
    // Colours at base .. base + 2 and the attenuation block at base + 3 .. base + 5.
    void SetLightUniforms(int base, const LightCmp& light);

    template <typename T> using LightList = std::vector<std::shared_ptr<T>>;
    LightList<PointLightCmp>& getPointLights() { return mPointLights; }
    LightList<SpotLightCmp>& getSpotLights() { return mSpotLights; }
    LightList<DirectionLightCmp>& getDirectionalLights() { return mDirectionalLights; }
    LightList<PointLightCmp>& getCulledPointLights() { return mCulledPointLights; }
    LightList<SpotLightCmp>& getCulledSpotLights() { return mCulledSpotLights; }
    LightList<DirectionLightCmp>& getCulledDirectionalLights() { return mCulledDirectionalLights; }

    // 0 lit; any other value draws the unlit path.
    unsigned getLightingMode() const { return mLightingMode; }
    void setLightingMode(unsigned mode) { mLightingMode = mode; }
    float getLightingScale() const { return mLightingScale; }
    void setLightingScale(float scale) { mLightingScale = scale; }
    float getBaseAmbientLight() const { return mBaseAmbientLight; }
    RenderStages& getStages() { return mStages; }
    SSAO& getSSAO() { return mSSAO; }
    // The reflection probes (set up in layer "World" only) and whether the merge may use their maps (off
    // only while they are baked).
    ReflectionSystem& getReflectionSystem() { return mReflections; }
    bool& getReflectionsEnabled() { return mbReflectionsEnabled; }
    ShadowSystem& getShadowSystem() { return mShadowSystem; }
    StaticShadowSystem& getStaticShadowSystem() { return mStaticShadowSystem; }
    // The lighting program of the latest frame: "deferred_phong.prog" while shadows and the ambient
    // occlusion are on; the same lighting without the shadow map reads ("deferred_phong_plain.prog"),
    // without the occlusion read ("deferred_phong_open.prog") or without both
    // ("deferred_phong_plain_open.prog") while they are off.
    OGLProgram* getLightingProgram() const { return mpLighting ? mpLighting : mLightingProgram.get(); }
    // The counts sent in each lighting pass of the last Render, in pass order.
    const std::vector<PassCounts>& getLastPasses() const { return mLastPasses; }

private:
    // Moves lights between a class's drawn and culled lists (see the Render steps).
    template <typename T> void Cull(LightList<T>& drawn, LightList<T>& culled, const Camera3D& camera);
    // With light culling off: every active light is drawn, every inactive one is culled.
    template <typename T> void Uncull(LightList<T>& drawn, LightList<T>& culled);
    // Frustum and occlusion culling (or un-culling, with culling off) of the three light lists.
    void CullLights(const Camera3D& camera);
    void SetUpFrame(FrameBuffer& in, const std::shared_ptr<Camera3D>& camera);
    // The part of the light buffer the coming pass draws: the whole buffer, or for an adding pass of point
    // lights only, the screen rectangle their reach covers (mPassArea, x0 y0 x1 y1 in pixels).
    void ChoosePassArea(unsigned start, bool pointsOnly, const Camera3D& camera);
    void BindGBuffer(FrameBuffer& in);
    void SelectLightingMode();
    FrameBuffer& RenderUnlit(FrameBuffer& in);
    FrameBuffer& RenderLightingPass(FrameBuffer& in);
    FrameBuffer& RenderMergeLighting(FrameBuffer& in);
    std::shared_ptr<Camera3D> getCamera() const;

    LightList<PointLightCmp> mPointLights;
    LightList<SpotLightCmp> mSpotLights;
    LightList<DirectionLightCmp> mDirectionalLights;
    LightList<PointLightCmp> mCulledPointLights;
    LightList<SpotLightCmp> mCulledSpotLights;
    LightList<DirectionLightCmp> mCulledDirectionalLights;
    RenderStages mStages;
    SSAO mSSAO;
    ReflectionSystem mReflections;
    bool mbReflectionsEnabled = true;
    ShadowSystem mShadowSystem;
    StaticShadowSystem mStaticShadowSystem;
    ResourceWrapper<OGLProgram> mLightingProgram;
    ResourceWrapper<OGLProgram> mLightingPlainProgram;
    ResourceWrapper<OGLProgram> mLightingOpenProgram;
    ResourceWrapper<OGLProgram> mLightingPlainOpenProgram;
    OGLProgram* mpLighting = nullptr; // this frame's lighting program
    ResourceWrapper<OGLProgram> mMergeProgram;
    ResourceWrapper<OGLProgram> mMergePlainProgram;  // the merge without reflection maps
    ResourceWrapper<OGLProgram> mMergeOneMapProgram; // the merge while one reflection map is baked
    ResourceWrapper<Mesh> mQuad;
    std::weak_ptr<Layer> mLayer;
    unsigned mLightingMode = 7;
    float mBaseAmbientLight = 0.05f;
    float mLightingScale = 1.0f;
    Graphics* mpGraphics = nullptr;
    std::vector<PassCounts> mLastPasses;
    // The lighting pass being drawn in this frame (0 for the first).
    unsigned mPassIndex = 0;
    bool mbPassScissored = false;
    glm::ivec4 mPassArea{0};
};

} // namespace Gfx
