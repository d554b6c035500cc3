/*
 * Bakes shadow maps for lights marked is_static into the static shadow buffers of the graphics
 * system's frame-buffer set. Initialize loads both programs and adds the layer's StaticRenderer to
 * the dynamic caster pass. Bake refreshes that renderer's casters, then runs the point,
 * directional and spot bakes in that order. Each bake binds and clears its buffer once, then, for
 * each static light, uploads that light alone at its own layer offset and renders.
 */
#include "gfx/lighting/StaticShadowSystem.h"

#include <cmath>

#include "gfx/FrameBuffers.h"
#include "gfx/Graphics.h"
#include "gfx/Layer.h"
#include "gfx/StaticRenderer.h"
#include "gfx/lighting/DirectionLightCmp.h"
#include "gfx/lighting/LightingSystem.h"
#include "gfx/lighting/PointLightCmp.h"
#include "gfx/lighting/SpotLightCmp.h"

namespace Gfx
{

namespace
{
Graphics* getGraphics()
{
    // Null when no Graphics singleton exists, so each bake returns early.
    return ISingleton<Graphics>::hasInstance() ? &ISingleton<Graphics>::getInstance() : nullptr;
}

// True if any light is static; with none, a bake leaves its buffer unbound and uncleared.
template <typename T> bool AnyStatic(const std::vector<std::shared_ptr<T>>& lights)
{
    for (const std::shared_ptr<T>& light : lights)
        if (light->is_static)
            return true;
    return false;
}
} // namespace

void StaticShadowSystem::Initialize()
{
    mCubeProgram = ResourceWrapper<OGLProgram>("cube_shadow.prog", false);
    mPlainProgram = ResourceWrapper<OGLProgram>("shadow.prog", false);
    const std::shared_ptr<Layer> layer = mLayer.lock();
    if (!layer)
        return;
    // Null renderers and renderers with other names are skipped.
    for (const std::shared_ptr<IRenderer>& renderer : layer->getRenderers())
        if (renderer && renderer->getName() == "StaticRenderer")
            mDynamicCasters.getRenderers().push_back(renderer);
}

void StaticShadowSystem::SetCullingUniforms(OGLProgram& program)
{
    program.setUniformInt("enable_backface_culling", mbBackfaceCullingUniform ? 1 : 0);
    program.setUniformInt("enable_frustum_culling", mbFrustumCullingUniform ? 1 : 0);
}

void StaticShadowSystem::Bake()
{
    const std::shared_ptr<Layer> layer = mLayer.lock();
    if (!layer)
        return;
    // The cast yields null when the layer has no "StaticRenderer" or it is another type; the bakes
    // then draw whatever the casters already hold.
    if (const auto renderer = std::dynamic_pointer_cast<StaticRenderer>(layer->getRenderer("StaticRenderer")))
    {
        renderer->RebuildRenderableArray();
        renderer->PrepareShadowCasters();
    }
    BakePointShadows();
    BakeDirectionalShadows();
    BakeSpotShadows();
}

void StaticShadowSystem::BakePointShadows()
{
    LightingSystem* lighting = getLighting();
    Graphics* graphics = getGraphics();
    OGLProgram* program = mCubeProgram.get();
    if (!lighting || !graphics || program == nullptr || !AnyStatic(lighting->getPointLights()))
        return;
    program->Use();
    SetCullingUniforms(*program);
    SetPassStates();
    BindAndClear(graphics->getFrameBuffers().mStaticPointShadows);
    // k counts only static lights, so the n-th static light writes cube layers 6n to 6n+5. For
    // example, static lights at list positions 0 and 2 use layers 0 and 6.
    int k = 0;
    for (const std::shared_ptr<PointLightCmp>& light : lighting->getPointLights())
    {
        if (!light->is_static)
            continue;
        const Shadows& shadows = light->getShadows();
        const float range = light->getAttenuation().getMaxDistance();
        PointMatrices(light->getPosition(), range, mPointMatrices);
        mLightPositions.push_back(light->getPosition());
        // A range within 0.0001 of 0.1 becomes 0.11 (0.10005 gives 0.11), while 5.0 passes
        // unchanged.
        mFarPlanes.push_back(std::abs(0.1f - range) < 0.0001f ? 0.11f : range);
        // Seven flags per light: the enable switch first, then right, left, top, bottom, front,
        // back.
        for (bool flag : {shadows.enable_shadows, shadows.right, shadows.left, shadows.top, shadows.bottom,
                          shadows.front, shadows.back})
            mShadowFlags.push_back(flag ? 1u : 0u);
        mLightList.push_back(light);
        SetPassUniforms(*program, 6 * k, mPointMatrices);
        // The list holds just this light, so the casters are range-tested against it alone.
        mDynamicCasters.Render(mCubeProgram, mLightList);
        mPointMatrices.clear();
        ClearUploads();
        ++k;
    }
}

void StaticShadowSystem::BakeDirectionalShadows()
{
    LightingSystem* lighting = getLighting();
    Graphics* graphics = getGraphics();
    OGLProgram* program = mPlainProgram.get();
    if (!lighting || !graphics || program == nullptr || !AnyStatic(lighting->getDirectionalLights()))
        return;
    program->Use();
    SetPassStates();
    mDirectionalMatrices.clear();
    BindAndClear(graphics->getFrameBuffers().mStaticDirectionalShadows);
    // Here k also advances when DirectionalMatrix fails, so a rejected light leaves its layer
    // cleared and later lights keep their own layers.
    int k = 0;
    for (const std::shared_ptr<DirectionLightCmp>& light : lighting->getDirectionalLights())
    {
        if (!light->is_static)
            continue;
        glm::mat4 matrix;
        if (DirectionalMatrix(*light, matrix, "Gfx::StaticShadowSystem::BakeDirectionalShadows"))
        {
            mDirectionalMatrices.push_back(matrix);
            mLightPositions.push_back(light->getPosition());
            mFarPlanes.push_back(light->getAttenuation().getMaxDistance());
            // assign replaces the flags with seven ones (enabled, every face on) for each light.
            mShadowFlags.assign(7, 1u);
            mLightList.push_back(light);
            SetPassUniforms(*program, k, mDirectionalMatrices);
            mDynamicCasters.Render(mPlainProgram, mLightList);
            mDirectionalMatrices.clear();
            ClearUploads();
        }
        ++k;
    }
}

void StaticShadowSystem::BakeSpotShadows()
{
    LightingSystem* lighting = getLighting();
    Graphics* graphics = getGraphics();
    OGLProgram* program = mPlainProgram.get();
    if (!lighting || !graphics || program == nullptr || !AnyStatic(lighting->getSpotLights()))
        return;
    SetPassStates();
    program->Use();
    SetCullingUniforms(*program);
    mSpotMatrices.clear();
    BindAndClear(graphics->getFrameBuffers().mStaticSpotShadows);
    int k = 0;
    for (const std::shared_ptr<SpotLightCmp>& light : lighting->getSpotLights())
    {
        if (!light->is_static)
            continue;
        glm::mat4 matrix;
        if (SpotMatrix(*light, matrix, "Gfx::StaticShadowSystem::BakeSpotShadows"))
        {
            const float range = light->getAttenuation().getMaxDistance();
            mSpotMatrices.push_back(matrix);
            mLightPositions.push_back(light->getPosition());
            // A range within 0.0001 of 0.5 becomes 0.51 (0.50004 gives 0.51); other ranges pass
            // unchanged.
            mFarPlanes.push_back(std::abs(0.5f - range) < 0.0001f ? 0.51f : range);
            mShadowFlags.assign(7, 1u);
            mLightList.push_back(light);
            SetPassUniforms(*program, k, mSpotMatrices);
            mDynamicCasters.Render(mPlainProgram, mLightList);
            mSpotMatrices.clear();
            ClearUploads();
        }
        // k counts every static spot light, including those SpotMatrix rejects, so each light's
        // layer follows its place among the static lights.
        ++k;
    }
}

} // namespace Gfx
