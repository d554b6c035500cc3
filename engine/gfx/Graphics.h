#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "core/ISingleton.h"
#include "core/Listener.h"
#include "core/Memory.h"
#include "core/RTTI.h"
#include "gfx/FrameBuffers.h"
#include "gfx/Mesh.h"
#include "gfx/OGLProgram.h"
#include "gfx/StageTimes.h"
#include "gfx/Texture.h"
#include "world/ResourceWrapper.h"
#include "gfx/GraphicConfiguration.h"

class Camera;
class ApplicationKeyDownEvent;
class WindowResizedEvent;

namespace Gfx
{

class Layer;

// Bytes of GPU memory by kind. Adding to a kind never lets its count fall below zero; a negative kind
// counts as kind 0. Meshes count under kind 4, textures under kind 1.
class VideoMemoryUsage
{
public:
    VideoMemoryUsage();
    void Add(int kind, std::int64_t bytes);
    std::int64_t get(int kind) const;

private:
    std::map<int, std::int64_t, std::less<int>, Memory::SizeAllocator<std::pair<const int, std::int64_t>>>
        mBytes;
};

// Graphics: the rendering singleton. Created by the application after the frame-rate controller and
// before input (the window and its OpenGL context exist by then), shut down after input. It owns the
// ordered list of layers (the draw order; layers are added by the scene and never removed), the cameras
// registered by name, the GPU-memory counters and the display configuration. Initialize applies the
// configuration to the window and the frame-rate controller, registers the graphics importers before
// the data folder is scanned and, with a GL context, builds the nine primitive meshes (each also a
// one-mesh model: "Box", "Suelo", "wall", "Cube", "Quad", "Sphere", "LowPolySphere", "Cone", "Cylinder")
// and the sky box cube map from the six "textures/sky/sky_*.tga" of the data folder, and the shared
// frame-buffer set at the window size. Once a frame the scene calls RenderScene, which clears the window's
// frame buffer, hands the configuration to layer "World", runs the stage list of every visible layer in
// list order (each ends in the window's frame buffer) and swaps the window, sending PreRenderEvent,
// PreSwapBuffersEvent and PostRenderEvent (GraphicsEvents.h) on the way. It also keeps the cache of the
// OpenGL switches the render stages toggle (depth test, polygon mode, culling, blending). Main thread
// only (it owns the OpenGL context's state).
class Graphics : public ISingleton<Graphics>, public Messaging::Listener
{
public:
    RTTI_DECLARE_TYPE;

    using LayerList = std::vector<std::shared_ptr<Layer>, Memory::SizeAllocator<std::shared_ptr<Layer>>>;

    enum BLENDING_MODE : int
    {
        ALPHA = 0,
        ADDITIVE = 1,
        MULTIPLY = 2,
        SCREEN = 3
    };

    enum CULL_STATE : int
    {
        CULL_BACK = 0,
        CULL_FRONT = 1,
        CULL_NONE = 2
    };

    Graphics();
    ~Graphics() override;

    // One frame: clears the window's frame buffer (black, colour, depth and stencil), hands the
    // configuration over, sends PreRenderEvent, runs every visible layer's stages in list order, sends
    // PreSwapBuffersEvent, swaps and sends PostRenderEvent, then resets the GL switches. A layer without a
    // camera is skipped (one warning until it has one again). Without a GL context only the handover
    // runs.
    void RenderScene();
    // The scene has been initialised: layer "World" is rendered once, its static shadows are baked, then
    // its reflection maps (which so see the static lights with their shadows). Without a camera only the
    // shadows are baked. Called by the application.
    void OnSceneInitialized();
    // Loads the "materials" JSON resource: each element of "materials" becomes a Gfx::Material resource
    // and each element of "models" a Gfx::ModelData resource, under the element's "name". A "name" that
    // is not a string throws the JSON library's error. A missing document, or one that is not an object,
    // is logged and skipped. Then the sky box program handle is set to "skybox.prog".
    void LoadMaterials();

    // The sky box cube map ("Skybox"), its mesh ("Cube") and its program ("skybox.prog").
    ResourceWrapper<Texture> getSkyBoxTexture() const { return mSkyBoxTexture; }
    const ResourceWrapper<Mesh>& getSkyBoxMesh() const { return mSkyBoxMesh; }
    const ResourceWrapper<OGLProgram>& getSkyBoxProgram() const { return mSkyBoxProgram; }

    // Runs the layer's Initialize, switches its bloom on and appends it; an empty pointer is ignored.
    void AddLayer(const std::shared_ptr<Layer>& layer);
    // A default layer of that name, appended and initialised (bloom stays off).
    std::shared_ptr<Layer> CreateLayer(const std::string& name);
    // The first layer named exactly `name`; otherwise a warning and an empty pointer.
    std::shared_ptr<Layer> getLayer(const std::string& name) const;
    // The same search, silent.
    bool CheckLayerExistance(const std::string& name) const;
    LayerList& getLayers() { return mLayers; }
    const LayerList& getLayers() const { return mLayers; }

    // The camera registered under the name, or empty (no message).
    std::shared_ptr<Camera> getCamera(const std::string& name) const;

    // The shared frame buffers. Resize rebuilds them for a window size (times the renderization scale,
    // the light buffer also times layer "World"'s lighting scale, each side brought within
    // getRenderSizeLimit with a warning) and re-creates the dynamic shadow buffers at the configured
    // shadow resolution; without a GL context nothing is made.
    FrameBuffers& getFrameBuffers() { return mFrameBuffers; }
    // The largest frame-buffer size the set is made at: twice the largest display mode, within OpenGL's
    // viewport and texture limits (each unbounded when unknown). Initialize refuses a renderization scale
    // or light quality (one warning each, the default is used) whose buffers at the window's size would
    // be beyond it or below one pixel, as it refuses a resolution beyond the display modes.
    glm::ivec2 getRenderSizeLimit() const;
    // Per-stage GPU times, off unless switched on (StageTimes.h).
    StageTimes& getStageTimes() { return mStageTimes; }
    // Frames rendered (RenderScene calls) since start-up.
    unsigned long getFrameNumber() const { return mFrameNumber; }
    void ResizeFrameBuffers(unsigned width, unsigned height);
    // ResizeFrameBuffers at the window's recorded size (0 x 0 without a window).
    void ResizeFrameBuffersToWindow();
    // The cascade map is made at twice the resolution: a resolution beyond half of OpenGL's limit is
    // brought within it, with a warning.
    void ResizeDynamicShadowBuffers(unsigned resolution);
    void ResizeStaticShadowBuffers(unsigned points, unsigned spots, unsigned directionals);
    unsigned& getPointStaticShadowResolution() { return mPointStaticShadowResolution; }
    unsigned& getSpotStaticShadowResolution() { return mSpotStaticShadowResolution; }
    unsigned& getDirStaticShadowResolution() { return mDirStaticShadowResolution; }

    // Cached OpenGL switches: depth test and polygon mode change only when asked for another value;
    // blending sets the blend function of the mode (nothing for a mode above 3) and the switch every time.
    void EnableDepthTesting(bool on);
    void EnableWireframeRender(bool on);
    void EnableBlending(bool on, BLENDING_MODE mode);
    void SetCullState(CULL_STATE state);
    // Switches depth test, culling, wireframe and blending off whatever the cache holds.
    void ClearStateFlags();
    bool isDepthTestEnabled() const { return mbDepthTest; }
    bool isWireFrameEnabled() const { return mbWireframe; }
    bool isBackFaceCullEnabled() const { return mbBackFaceCull; }
    bool isFrontFaceCullEnabled() const { return mbFrontFaceCull; }
    bool isBlendingEnabled() const { return mbBlending; }

    // glUniform1ui at location 10 of the bound program: the texture-mapping bit set (2 normal, 4 diffuse,
    // 8 specular, 16 emissive, 32 parallax).
    void UploadMappingFlags();

    // Feature switches.
    bool& isSkyboxEnabled() { return mbSkybox; }
    bool& isNormalMappingEnabled() { return mbNormalMapping; }
    bool& isParallaxMappingEnabled() { return mbParallaxMapping; }
    bool& isDiffuseMappingEnabled() { return mbDiffuseMapping; }
    bool& isSpecularMappingEnabled() { return mbSpecularMapping; }
    bool& isEmissiveMappingEnabled() { return mbEmissiveMapping; }
    bool& getEnableFrustumCulling() { return mbFrustumCulling; }
    bool& getLightCullingEnabled() { return mbLightCulling; }
    bool& getNonVisibleLightCullingEnabled() { return mbNonVisibleLightCulling; }
    bool& getShadowSideCullingEnabled() { return mbShadowSideCulling; }

    // Switches over every layer.
    void setLightingOn(bool on);
    void setShadowsOn(bool on);
    void setSSAOOn(bool on);
    void setBloomEffectOn(bool on);
    void setNormalMapOn(bool on) { mbNormalMapping = on; }

    VideoMemoryUsage& getVideoMemoryUsage() { return mVideoMemory; }
    // The live configuration: read from the file by Initialize; the option menus change it and save it
    // with SaveGfxConfig.
    GraphicConfiguration& getGfxConfig() { return mConfig; }

    // Hands the configuration's render settings to layer "World" (RenderScene does it every frame):
    // shadows, light, bloom, reflections and ambient occlusion, then the renderization-scale check. GPU
    // objects are re-created only when the shadow resolution, the light quality or the scale differ from
    // the values last applied. Without a layer "World" the handover is skipped with one warning.
    void UpdateGraphicsConfig();
    void UpdateShadowConfig();
    void UpdateLightConfig();
    void UpdateBloomConfig();
    void UpdateReflectionConfig();
    void UpdateAOConfig();

    // The dynamic shadow resolution last applied (0 before the first handover).
    unsigned getAppliedShadowResolution() const { return mAppliedShadowResolution; }
    // How many times the frame-buffer set was asked to rebuild for the window size.
    unsigned getFrameBufferRebuildCount() const { return mFrameBufferRebuilds; }

    // The "BLOOM" and "SSAO" actions toggle the bloom and ambient-occlusion switches of every layer; layer
    // "World" keeps the toggle over the configuration's handover (its switch is the configuration's value
    // inverted) until the action is used again. The configuration itself is not changed.
    void OnApplicationKeyDownEvent(const ApplicationKeyDownEvent& event);
    // Rebuilds the frame buffers at the size the event carries.
    void OnWindowResizedEvent(const WindowResizedEvent& event);

    unsigned getDrawCallCount() const { return mDrawCalls; }
    unsigned getShadowDrawCallCount() const { return mShadowDrawCalls; }
    unsigned getCulledShadowSidesCount() const { return mCulledShadowSides; }
    void ClearOptimizationStats()
    {
        mDrawCalls = 0;
        mShadowDrawCalls = 0;
        mCulledShadowSides = 0;
    }
    // Counts one draw call of a renderer, stage or effect.
    void CountDrawCall() { ++mDrawCalls; }
    // Counts the draw calls of one shadow-caster batch.
    void CountShadowDrawCalls(unsigned count) { mShadowDrawCalls += count; }
    // Counts one point-light shadow face found outside the view.
    void CountCulledShadowSide() { ++mCulledShadowSides; }

private:
    friend class ::Camera;

    void Initialize() override;
    void Shutdown() override;

    // The start-up check of the renderization scale and light quality against getRenderSizeLimit at the
    // window's size (the configured resolution without a window).
    void CheckRenderScales();
    // Builds the nine primitive meshes and registers each as a mesh and as a one-mesh model.
    void LoadPrimitives();
    // Decodes the six faces (+X, -X, +Y, -Y, +Z, -Z) into a cube map registered as "Skybox".
    ResourceWrapper<Texture> CreateSkyBox(const std::string& left, const std::string& right,
                                          const std::string& top, const std::string& bottom,
                                          const std::string& front, const std::string& back);

    // Cameras register under their owner entity's name; a later camera replaces an earlier one.
    void RegisterCamera(const std::string& name, const std::shared_ptr<Camera>& camera);
    // Erases the entry of the name only while it holds that camera: a camera registered later under the
    // same name stays.
    void UnregisterCamera(const std::string& name, const std::shared_ptr<Camera>& camera);

    std::unordered_map<std::string, std::shared_ptr<Camera>, std::hash<std::string>,
                       std::equal_to<std::string>,
                       Memory::SizeAllocator<std::pair<const std::string, std::shared_ptr<Camera>>>>
        mCameras;
    LayerList mLayers;
    VideoMemoryUsage mVideoMemory;
    // Layer "World", or empty with one warning for the life of the graphics system.
    std::shared_ptr<Layer> getWorldLayerForHandover();

    // Whether a layer may be drawn: it has a camera; otherwise one warning until it has one again.
    bool CheckLayerCamera(Layer& layer);

    FrameBuffers mFrameBuffers;
    StageTimes mStageTimes;
    unsigned long mFrameNumber = 0;
    unsigned mDrawCalls = 0;
    unsigned mShadowDrawCalls = 0;
    unsigned mCulledShadowSides = 0;
    unsigned mPointStaticShadowResolution = 256;
    unsigned mSpotStaticShadowResolution = 256;
    unsigned mDirStaticShadowResolution = 256;
    bool mbSkybox = true;
    bool mbNormalMapping = true;
    bool mbParallaxMapping = true;
    bool mbDiffuseMapping = true;
    bool mbSpecularMapping = true;
    bool mbEmissiveMapping = true;
    bool mbFrustumCulling = true;
    bool mbLightCulling = true;
    bool mbNonVisibleLightCulling = true;
    bool mbShadowSideCulling = true;
    bool mbDepthTest = false;
    bool mbWireframe = false;
    bool mbBackFaceCull = false;
    bool mbFrontFaceCull = false;
    bool mbBlending = false;
    GraphicConfiguration mConfig;
    ResourceWrapper<Texture> mSkyBoxTexture;
    ResourceWrapper<Mesh> mSkyBoxMesh;
    ResourceWrapper<OGLProgram> mSkyBoxProgram;
    // The values the handover last applied; a new value re-creates the GPU objects that depend on it.
    unsigned mAppliedShadowResolution = 0;
    float mAppliedLightQuality = 0.0f;
    float mAppliedRenderizationScale = 0.0f;
    unsigned mFrameBufferRebuilds = 0;
    // The largest display mode and OpenGL's size limits, measured by Initialize.
    glm::ivec2 mDisplayLimit{std::numeric_limits<int>::max()};
    glm::ivec2 mGLLimit{std::numeric_limits<int>::max()};
    bool mbWarnedNoWorldLayer = false;
    bool mbBloomActionInverts = false;
    bool mbSSAOActionInverts = false;
};

} // namespace Gfx
