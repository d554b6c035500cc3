#pragma once

#include "gfx/lighting/ShadowSystem.h"

namespace Gfx
{

// StaticShadowSystem: bakes, once per scene, the shadows of the layer's "StaticRenderer" casters for
// every light marked static into the static shadow buffers (a cube per static point light, a layer per
// static spot and directional light; the running count of a class is each light's shadow_index). Its
// lighting system owns it beside the per-frame ShadowSystem, calls Initialize at the layer's set-up and
// Bake from LightingSystem::BakeStaticShadows, after the buffers were sized, with all lights of the
// layer (drawn and culled) in the lists. The shadows switch is not consulted. A light without a usable
// direction leaves its layer cleared and is skipped with one warning. Main thread only, with
// the GL context current.
class StaticShadowSystem : public ShadowSystem
{
public:
    void Initialize() override;
    void Bake();
    void BakePointShadows();
    void BakeDirectionalShadows();
    void BakeSpotShadows();

private:
    void SetCullingUniforms(OGLProgram& program);
};

} // namespace Gfx
