#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "gfx/OGLProgram.h"
#include "world/ResourceWrapper.h"

class DirectionLightCmp;
class LightCmp;
class SpotLightCmp;

namespace Gfx
{

class FrameBuffer;
class IRenderer;
class Layer;
class LightingSystem;
class Model;
class ModelData;

// The componentwise maximum of the points followed by their minimum; empty for no points.
std::vector<glm::vec3> ComputeBounds(const std::vector<glm::vec3>& points);

// ShadowSystem: the per-frame shadow maps of one layer's lights. Its lighting system owns it, stores the
// layer and calls Initialize at the layer's set-up, then, in every lighting pass, RenderPointShadows (a
// batch of up to 15 point lights into the cube-map array, six faces per light in one layered draw per
// caster batch, "cube_shadow.prog"), RenderDirectionalShadows (the cascades of a Cascaded sun into the
// cascade array, else one orthographic map) and RenderSpotShadows (one perspective map), the last two
// with "shadow.prog". It owns no texture: the shadow buffers belong to the graphics system's frame-buffer
// set. The matrices and split distances a routine leaves behind are read by the same pass's light
// uniforms. The switch is the layer's shadows switch (Layer::getShadowsEnabled). A sun without a
// direction, or a cascade without extent, gets no shadow (one warning for each light) and its light
// uniforms say so (hasDirectionalShadow). Main thread only, with the GL context current.
class ShadowSystem
{
public:
    // ShadowPass: a set of renderers whose renderables are drawn into shadow maps. Render draws, for
    // the given lights, the casters within their reach, instanced, depth only, at most 150 matrices a
    // draw ("model_mtx"); the program must be current with its light uniforms set. Every renderable is
    // range-tested and drawn with its own model, so a group of mixed models (the deferred renderer's)
    // draws one run per model. Gather chooses the casters and returns a digest of what Draw would draw
    // (models and matrices), so that a map whose casters did not move need not be drawn again.
    class ShadowPass
    {
    public:
        static constexpr std::size_t scBatchSize = 150;

        ShadowPass();
        void Render(const ResourceWrapper<OGLProgram>& program,
                    const std::vector<std::weak_ptr<LightCmp>>& lights);
        std::uint64_t Gather(const std::vector<std::weak_ptr<LightCmp>>& lights);
        void Draw(const ResourceWrapper<OGLProgram>& program);

        std::vector<std::shared_ptr<IRenderer>>& getRenderers() { return mRenderers; }
        const ResourceWrapper<OGLProgram>& getProgram() const { return mProgram; }
        const std::vector<glm::mat4>& getMatrixBuffer() const { return mMatrixBuffer; }
        // The instance count of every draw of the last Render, in order (statistics and tests).
        const std::vector<std::uint32_t>& getLastBatches() const { return mLastBatches; }

    private:
        std::vector<std::shared_ptr<IRenderer>> mRenderers;
        std::vector<glm::mat4> mMatrixBuffer;
        ResourceWrapper<OGLProgram> mProgram;
        std::vector<const ModelData*> mModels;
        // One run of gathered matrices per model: the model drawn and its range of the matrix buffer.
        struct Run
        {
            Model* model;
            std::size_t begin;
            std::size_t count;
        };
        std::vector<Run> mRuns;
        std::vector<std::uint32_t> mLastBatches;
    };

    ShadowSystem();
    ShadowSystem(const ShadowSystem&) = delete;
    ShadowSystem& operator=(const ShadowSystem&) = delete;
    virtual ~ShadowSystem() = default;

    void setLayer(const std::weak_ptr<Layer>& layer) { mLayer = layer; }
    virtual void Initialize();

    void RenderPointShadows(unsigned first);
    void RenderDirectionalShadows(unsigned index);
    void RenderSpotShadows(unsigned index);
    void RenderCascadedShadows(unsigned index);
    // Appends the light's three cascade matrices and split distances; false (nothing appended) when a
    // cascade has no extent or depth range.
    bool ComputeCascadeMatrices(const DirectionLightCmp& light);
    // Maximum and minimum corner of each cascade's box in the light's view (six points).
    std::vector<glm::vec3> ComputeCascadeBounds(const DirectionLightCmp& light);
    // The same six points into a fixed array (the per-frame form); false without the layer's camera.
    bool ComputeCascadeBounds(const DirectionLightCmp& light, std::array<glm::vec3, 6>& bounds);

    // The layer's shadows switch (on without a layer).
    bool isOn() const;
    float getDarkness() const { return mDarkness; }
    const float* getCascadeThresholds() const { return mCascadeThresholds; }
    std::uint32_t& getCascadeLayerCounter() { return mCascadeLayerCounter; }
    const std::vector<glm::mat4>& getCascadeMatrices() const { return mCascadeMatrices; }
    const std::vector<float>& getCascadeSplitDistances() const { return mCascadeSplitDistances; }
    const std::vector<glm::mat4>& getSpotMatrices() const { return mSpotMatrices; }
    const std::vector<glm::mat4>& getDirectionalMatrices() const { return mDirectionalMatrices; }
    // Whether the last directional (spot) pass produced a usable map for its light.
    bool hasDirectionalShadow() const { return mbDirectionalShadow; }
    bool hasSpotShadow() const { return mbSpotShadow; }
    ShadowPass& getDynamicCasters() { return mDynamicCasters; }
    ShadowPass& getStaticCasters() { return mStaticCasters; }

    // The shadow matrices of one light, shared with the static bake. Each returns false (and warns once
    // for the light) when the light's direction is zero.
    static void PointMatrices(const glm::vec3& position, float range, std::vector<glm::mat4>& out);
    bool SpotMatrix(const SpotLightCmp& light, glm::mat4& out, const char* where);
    bool DirectionalMatrix(const DirectionLightCmp& light, glm::mat4& out, const char* where);
    // The up vector for a light direction (see the cube and cascade conventions).
    static glm::vec3 UpFor(const glm::vec3& direction);

protected:
    // Depth test on and front-face culling through the graphics system's caches.
    void SetPassStates();
    // Binds, clears and sets the viewport of the shadow buffer.
    static void BindAndClear(FrameBuffer& buffer);
    // "num_lights", "layer_offset", "shadow_mtx", "light_positions", "far_planes" and the flags.
    void SetPassUniforms(OGLProgram& program, int layerOffset, const std::vector<glm::mat4>& matrices);
    void ClearUploads();
    LightingSystem* getLighting() const;
    // Logs the warning once for the light and the fault.
    void WarnOnce(const LightCmp& light, const char* where, const char* what);

    float mDarkness = 0.75f;
    bool mbFrustumCullingUniform = false;
    bool mbBackfaceCullingUniform = true;
    float mCascadeThresholds[2] = {0.05f, 0.2f};
    std::weak_ptr<Layer> mLayer;
    ShadowPass mDynamicCasters;
    ShadowPass mStaticCasters;
    ResourceWrapper<OGLProgram> mCubeProgram;
    ResourceWrapper<OGLProgram> mPlainProgram;
    std::vector<glm::mat4> mPointMatrices;
    std::vector<glm::mat4> mCascadeMatrices;
    std::vector<float> mCascadeSplitDistances;
    std::uint32_t mCascadeLayerCounter = 0;
    std::vector<glm::vec3> mLightPositions;
    std::vector<float> mFarPlanes;
    std::vector<std::uint32_t> mShadowFlags;
    std::vector<glm::mat4> mSpotMatrices;
    std::vector<glm::mat4> mDirectionalMatrices;
    std::vector<std::weak_ptr<LightCmp>> mLightList;
    bool mbDirectionalShadow = false;
    bool mbSpotShadow = false;
    std::vector<std::pair<const LightCmp*, const char*>> mWarned;

    // What a shadow map (or one cube of the point array) holds: drawn for that light, with that digest of
    // its matrices, flags and casters. A map whose record matches is kept instead of drawn again.
    struct MapRecord
    {
        const LightCmp* light = nullptr;
        std::uint64_t digest = 0;
        bool valid = false;
    };
    // Forgets the records of a buffer that another system drew into or that was re-created since.
    void ClaimBuffer(FrameBuffer& buffer, MapRecord* records, std::size_t count);
    // The digest of a light's map: its matrices and flags, then the casters that Gather chooses.
    std::uint64_t MapDigest(const LightCmp& light, const std::vector<glm::mat4>& matrices);
    // Draws what MapDigest gathered: the dynamic casters, and the static ones for a light that moves.
    void DrawGathered(const ResourceWrapper<OGLProgram>& program, const LightCmp& light);
    std::array<MapRecord, 15> mPointRecords;
    MapRecord mDirectionalRecord;
    MapRecord mSpotRecord;
    MapRecord mCascadeRecord;
};

} // namespace Gfx
