#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>

#include "core/RTTI.h"
#include "gfx/IRenderer.h"
#include "gfx/Texture.h"
#include "world/ResourceWrapper.h"

class Camera;

namespace Gfx
{

class Graphics;

// LiquidRenderer: draws the liquid surfaces of a layer over its lit scene, run by the layer's "Liquid
// rendering" stage after the stage has copied the G-buffer depth into the scene buffer and the scene
// colour into the scene copy buffer. Every layer has one, "LiquidRenderer" with "water_shader.prog".
// Renderables naming it register here in order; each visible one is drawn by its entity's
// LiquidLogicCmp (SetUniforms), an entity without one is skipped with one warning per renderable.
//
// Textures: 0 the sky box (cube map), 1 "water_normal.jpg", 2 "water_displacement.jpg", 3 the G-buffer's
// view-space positions, 4 the scene copy, 5 "water_foam.png". The fragment subroutine is 1 (screen-space
// reflections) while reflections is set, else 0; the graphics system rewrites reflections and max_steps
// of layer "World" every frame from the configuration. The directional lights of the layer go to
// locations 49 (count) and 50 + 3i .. 52 + 3i. Main thread only, with the GL context current.
class LiquidRenderer : public IRenderer
{
public:
    RTTI_DECLARE_TYPE;

    explicit LiquidRenderer(const std::string& name);
    ~LiquidRenderer() override;

    void Render() override;
    void PrepareRenderables() override {}
    void PrepareShadowCasters() override {}
    // Appends (no duplicate check).
    void RegisterRenderable(const std::shared_ptr<RenderableCmp>& renderable) override;
    // Removes the first entry holding it (the last entry takes its place); none: a warning.
    void UnregisterRenderable(const std::shared_ptr<RenderableCmp>& renderable) override;
    std::uint32_t getRenderableCount() const override { return std::uint32_t(mRenderables.size()); }

    bool reflections = true;
    int max_steps = 50;
    float max_reflection_distance = 50.0f;

    const std::vector<std::shared_ptr<RenderableCmp>>& getRenderables() const { return mRenderables; }
    // The surfaces drawn by the last Render.
    unsigned getLastDrawnCount() const { return mLastDrawn; }

private:
    void BindTextures();
    void SetLightUniforms(const glm::mat4& view);
    void RenderLiquid(RenderableCmp& renderable, OGLProgram& program, const Camera& camera);

    std::vector<std::shared_ptr<RenderableCmp>> mRenderables;
    // Renderables already warned about for lacking a LiquidLogicCmp.
    std::vector<const RenderableCmp*> mWarnedNoLogic;
    ResourceWrapper<Texture> mNormal;
    ResourceWrapper<Texture> mDisplacement;
    ResourceWrapper<Texture> mFoam;
    bool mbTexturesResolved = false;
    Graphics* mpGraphics = nullptr;
    unsigned mLastDrawn = 0;
};

} // namespace Gfx
