#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/Interpolator.h"
#include "core/RTTI.h"
#include "gfx/IRenderer.h"
#include "gfx/RenderableCmpGroup.h"
#include "gfx/Texture.h"
#include "world/ResourceWrapper.h"

namespace Gfx
{

// LavaRenderer: draws lava surfaces into the G-buffer, run by the layer's "GBuffer rendering" stage with
// the other geometry renderers. Every layer has one, "LavaRenderer" with "lava_shader.prog". Renderables
// are filed by model name (one group per model, kept even when empty) and drawn instanced, at most 150
// per draw, with the lava program and three fixed textures ("Lava_e.png", "water_displacement.jpg",
// "height_map6_d.png" on units 0 to 2) instead of their materials. A renderable whose model does not
// resolve is refused with a warning.
//
// The lava pulses: "what_the_fuck" climbs from 0 to 0.6 in 2 s and back in 2 s (smooth step, looping),
// advanced by the frame's time step on each Render that finds a group. Each lava renderer sets up its
// own animation on its first such Render; the value is 0 until then. Main thread only, with the GL
// context current.
class LavaRenderer : public IRenderer
{
public:
    RTTI_DECLARE_TYPE;

    using GroupMap = std::map<std::string, RenderableCmpGroup>;

    explicit LavaRenderer(const std::string& name);
    ~LavaRenderer() override;

    void Render() override;
    void PrepareRenderables() override;
    // Lava casts no shadow.
    void PrepareShadowCasters() override {}
    void RegisterRenderable(const std::shared_ptr<RenderableCmp>& renderable) override;
    void UnregisterRenderable(const std::shared_ptr<RenderableCmp>& renderable) override;
    std::uint32_t getRenderableCount() const override;

    const GroupMap& getGroupMap() const { return mGroupsByModel; }
    float getLavaValue() const { return mLavaValue; }
    bool isAnimationSetUp() const { return mbAnimationSetUp; }
    const MultiInterpolator<float>& getTimeAnimation() const { return mTimeAnimation; }

private:
    void SetUpAnimation();
    void RenderGroup(OGLProgram& program, RenderableCmpGroup& group);

    GroupMap mGroupsByModel;
    MultiInterpolator<float> mTimeAnimation;
    float mLavaValue = 0.0f;
    bool mbAnimationSetUp = false;
    bool mbTexturesResolved = false;
    ResourceWrapper<Texture> mLava;
    ResourceWrapper<Texture> mDisplacement;
    ResourceWrapper<Texture> mHeight;
};

} // namespace Gfx
