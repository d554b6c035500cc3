/*
 * Draws a layer's deferred lighting and keeps its point, spot and directional lights in drawn and
 * culled lists. Initialize must run first: it loads the program variants, starts both shadow
 * systems and the ambient occlusion, starts the reflections for the "World" layer only, and
 * registers three named stages. Render picks a lighting variant and sets up the frame. It then
 * culls lights and repeats shadow rendering, uniform upload and "Lighting pass" until every light
 * has had a pass, adding each pass into the light buffer. "Merge lighting" then writes the scene
 * buffer. BakeStaticShadows numbers the static lights and bakes their maps.
 */
#include "gfx/lighting/LightingSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "gfx/Camera3D.h"
#include "gfx/FrameBuffers.h"
#include "gfx/Graphics.h"
#include "gfx/Layer.h"
#include "gfx/Texture.h"
#include "gfx/lighting/DirectionLightCmp.h"
#include "gfx/lighting/FullScreenPass.h"
#include "gfx/lighting/PointLightCmp.h"
#include "gfx/lighting/SpotLightCmp.h"

namespace Gfx
{

namespace
{
// Fixed locations of the lighting program.
constexpr int scPointBase = 10;
// Point light k starts at location 10 + 8k: six shared light values, then its shadow value, then
// its view-space position.
constexpr int scPointStride = 8;
// The directional block uses 130 to 141 and puts its three matrices at 142 to 144, ending just
// before the spot block at 145.
constexpr int scDirectionalBase = 130;
constexpr int scSpotBase = 145;
// The merge program's number of reflection maps.
constexpr int scMergeMapCount = 100;

// The match is swapped with the last entry and popped, so list order is not kept. Only the first
// match is removed, and a light that is absent changes nothing.
template <typename T> void RemoveFrom(std::vector<std::shared_ptr<T>>& list, const T* light)
{
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        if (list[i].get() != light)
            continue;
        list[i] = list.back();
        list.pop_back();
        return;
    }
}

void SendVec3(int location, const glm::vec3& v)
{
    glUniform3f(location, v.x, v.y, v.z);
}

// -2 marks a light without shadows. Otherwise the light's shadow index is sent, which
// BakeStaticShadows sets to its number among the static lights, or -1.
int ShadowValue(const LightCmp& light)
{
    return light.shadows.enable_shadows ? light.shadows.shadow_index : -2;
}

// Units 0 to count - 1 get the buffer's colour attachments of the same number. A missing
// attachment binds 0, so no texture from an earlier pass stays on that unit.
void BindAttachments(FrameBuffer& buffer, unsigned count)
{
    for (unsigned i = 0; i < count; ++i)
    {
        const Texture* texture = buffer.getColorTexture(i);
        Texture::BindName(i, GL_TEXTURE_2D, texture ? texture->getHandle() : 0);
    }
}
} // namespace

void LightingSystem::Initialize(const std::weak_ptr<Layer>& layer)
{
    // The layer is held weakly. Once it is gone, getCamera returns null and Render hands back the
    // scene buffer.
    mLayer = layer;
    mpGraphics = ISingleton<Graphics>::hasInstance() ? &ISingleton<Graphics>::getInstance() : nullptr;
    mLightingProgram = ResourceWrapper<OGLProgram>("deferred_phong.prog", false);
    mLightingPlainProgram = ResourceWrapper<OGLProgram>("deferred_phong_plain.prog", false);
    mLightingOpenProgram = ResourceWrapper<OGLProgram>("deferred_phong_open.prog", false);
    mLightingPlainOpenProgram = ResourceWrapper<OGLProgram>("deferred_phong_plain_open.prog", false);
    mMergeProgram = ResourceWrapper<OGLProgram>("merge_lighting.prog", false);
    mMergePlainProgram = ResourceWrapper<OGLProgram>("merge_lighting_plain.prog", false);
    mMergeOneMapProgram = ResourceWrapper<OGLProgram>("merge_lighting_one_map.prog", false);
    mQuad = ResourceWrapper<Mesh>("Quad", false);
    mShadowSystem.setLayer(layer);
    mShadowSystem.Initialize();
    mStaticShadowSystem.setLayer(layer);
    mStaticShadowSystem.Initialize();
    const std::shared_ptr<Layer> owner = layer.lock();
    // The ambient occlusion starts with the layer's camera, or with none when the layer is gone.
    // SetUpFrame gives it the frame's camera whenever it has no live one.
    mSSAO.Initialize(owner ? owner->FindCamera() : nullptr);
    if (owner && owner->getName() == "World")
        mReflections.Initialize(layer);
    // Render runs these stages by their names, so the names here and there must match.
    mStages.setOwner(this, mpGraphics);
    mStages.AddNamedStage(&LightingSystem::RenderUnlit, "Unlit rendering", false, false, false,
                          Graphics::CULL_BACK);
    mStages.AddNamedStage(&LightingSystem::RenderLightingPass, "Lighting pass", false, false, true,
                          Graphics::CULL_BACK);
    mStages.AddNamedStage(&LightingSystem::RenderMergeLighting, "Merge lighting", false, false, false,
                          Graphics::CULL_BACK);
}

void LightingSystem::RemoveLight(const PointLightCmp* light)
{
    // A light can sit in either list, depending on how it was culled last, so both lists are
    // searched.
    RemoveFrom(mPointLights, light);
    RemoveFrom(mCulledPointLights, light);
}

void LightingSystem::RemoveLight(const SpotLightCmp* light)
{
    RemoveFrom(mSpotLights, light);
    RemoveFrom(mCulledSpotLights, light);
}

void LightingSystem::RemoveLight(const DirectionLightCmp* light)
{
    RemoveFrom(mDirectionalLights, light);
    RemoveFrom(mCulledDirectionalLights, light);
}

std::shared_ptr<Camera3D> LightingSystem::getCamera() const
{
    const std::shared_ptr<Layer> layer = mLayer.lock();
    return layer ? std::dynamic_pointer_cast<Camera3D>(layer->FindCamera()) : nullptr;
}

template <typename T>
void LightingSystem::Cull(LightList<T>& drawn, LightList<T>& culled, const Camera3D& camera)
{
    const Frustum& frustum = camera.getFrustum();
    const std::size_t culledBefore = culled.size();
    // Each light standing in the drawn list at the start is tested once; moved lights land behind the
    // ones still to be tested, so walking from the back sees each exactly once.
    for (std::size_t i = drawn.size(); i-- > 0;)
    {
        const std::shared_ptr<T> light = drawn[i];
        // An inactive light is always culled, whatever the frustum says.
        if (light->isActive() && !light->CheckOutsideFrustum(frustum))
            continue;
        culled.push_back(light);
        drawn[i] = drawn.back();
        drawn.pop_back();
    }
    // Entries from culledBefore onwards were culled just now and are skipped. The entry swapped
    // into slot i is either one of those or one already tested, so no earlier-culled light is
    // tested twice.
    for (std::size_t i = culledBefore; i-- > 0;)
    {
        const std::shared_ptr<T> light = culled[i];
        if (!light->isActive() || light->CheckOutsideFrustum(frustum))
            continue;
        drawn.push_back(light);
        culled[i] = culled.back();
        culled.pop_back();
    }
}

template <typename T> void LightingSystem::Uncull(LightList<T>& drawn, LightList<T>& culled)
{
    // With culling off only activity decides: every active culled light returns to the drawn list,
    // and every inactive drawn light leaves it.
    for (std::size_t i = culled.size(); i-- > 0;)
    {
        if (!culled[i]->isActive())
            continue;
        drawn.push_back(culled[i]);
        culled[i] = culled.back();
        culled.pop_back();
    }
    for (std::size_t i = drawn.size(); i-- > 0;)
    {
        if (drawn[i]->isActive())
            continue;
        culled.push_back(drawn[i]);
        drawn[i] = drawn.back();
        drawn.pop_back();
    }
}

FrameBuffer& LightingSystem::Render(FrameBuffer& in)
{
    // The per-pass records are rebuilt every frame, including when Render returns early.
    mLastPasses.clear();
    if (mpGraphics == nullptr)
        return in;
    FrameBuffers& buffers = mpGraphics->getFrameBuffers();
    FrameBuffer& scene = buffers.mSceneBuffer;
    const std::shared_ptr<Camera3D> camera = getCamera();
    OGLProgram* lighting = mLightingProgram.get();
    // Without a camera or the base program, the scene buffer is returned unlit.
    if (!camera || lighting == nullptr)
        return scene;
    // Without shadows the plain programs light the same image without the shadow map code, and while the
    // ambient occlusion is off (its buffer then holds 1 everywhere) the open ones without reading it.
    const bool shadows = mShadowSystem.isOn();
    const bool occlusion = mSSAO.enabled;
    ResourceWrapper<OGLProgram>& chosen =
        shadows ? (occlusion ? mLightingProgram : mLightingOpenProgram)
                : (occlusion ? mLightingPlainProgram : mLightingPlainOpenProgram);
    OGLProgram* program = chosen.get();
    // A variant is used only when it loaded and linked. Otherwise the full program draws instead.
    mpLighting = program != nullptr && program->getHandle() != 0 ? program : lighting;

    // The light buffer is not cleared: the first lighting pass writes all of it (without blending), and
    // without a lighting pass nothing reads it.
    SetUpFrame(in, camera);
    // Any non-zero mode skips culling, shadows and the light passes, and draws the unlit stage
    // instead.
    if (mLightingMode != 0)
        return mStages.RenderStage("Unlit rendering", in);

    in.Bind();
    CullLights(*camera);

    mShadowSystem.getCascadeLayerCounter() = 0;
    const int nP = int(mPointLights.size());
    const int nS = int(mSpotLights.size());
    const int nD = int(mDirectionalLights.size());
    // When no light is drawn, neither a lighting pass nor the merge runs, and the scene buffer is
    // returned as it is.
    if (nP == 0 && nS == 0 && nD == 0)
        return scene;

    // rP, rS and rD count the lights still to be lit, so nP - rP is the first index for this pass.
    // Each pass takes up to scPointLightsPerPass point lights, one spot and one sun. The number of
    // passes is therefore the largest of ceil(nP / scPointLightsPerPass), nS and nD. Example: 3
    // spots, 1 sun and few point lights give three passes, with the sun only in the first.
    int rP = nP, rS = nS, rD = nD;
    FrameBuffer* lit = &buffers.mLightBuffer;
    mPassIndex = 0;
    do
    {
        {
            const ScopedStageTime time(&mpGraphics->getStageTimes(), "Point shadows");
            mShadowSystem.RenderPointShadows(unsigned(nP - rP));
        }
        SetPointUniforms(unsigned(nP - rP));
        {
            const ScopedStageTime time(&mpGraphics->getStageTimes(), "Directional shadows");
            mShadowSystem.RenderDirectionalShadows(unsigned(nD - rD));
        }
        SetDirectionalUniforms(unsigned(nD - rD));
        {
            const ScopedStageTime time(&mpGraphics->getStageTimes(), "Spot shadows");
            mShadowSystem.RenderSpotShadows(unsigned(nS - rS));
        }
        SetSpotUniforms(unsigned(nS - rS));
        // The G-buffer attachments are rebound before every pass, so each lighting pass samples
        // them whatever the shadow passes bound in between.
        BindAttachments(in, 5);
        // pointsOnly is tested before the counters drop, and it means this pass gets no sun and no
        // spot. Example: with one spot and many point lights, only the first pass is never
        // confined.
        ChoosePassArea(unsigned(nP - rP), rD <= 0 && rS <= 0, *camera);
        rP -= int(scPointLightsPerPass);
        rD -= 1;
        rS -= 1;
        // The stage returns the light buffer, and the last one returned feeds the merge.
        lit = &mStages.RenderStage("Lighting pass", in);
        ++mPassIndex;
    } while (rP > 0 || rS > 0 || rD > 0);
    return mStages.RenderStage("Merge lighting", *lit);
}

void LightingSystem::CullLights(const Camera3D& camera)
{
    const ScopedStageTime time(&mpGraphics->getStageTimes(), "Light culling");
    // When culling is switched off the lists are still sorted by activity, so lights culled
    // earlier come back.
    if (mpGraphics->getLightCullingEnabled())
    {
        Cull(mPointLights, mCulledPointLights, camera);
        Cull(mSpotLights, mCulledSpotLights, camera);
        Cull(mDirectionalLights, mCulledDirectionalLights, camera);
    }
    else
    {
        Uncull(mPointLights, mCulledPointLights);
        Uncull(mSpotLights, mCulledSpotLights);
        Uncull(mDirectionalLights, mCulledDirectionalLights);
    }
}

void LightingSystem::ChoosePassArea(unsigned start, bool pointsOnly, const Camera3D& camera)
{
    // Only a pass that adds (not the first, which writes the whole buffer) and lights nothing but point
    // lights is confined: outside the reach of its lights it adds exactly nothing.
    mbPassScissored = false;
    if (mPassIndex == 0 || !pointsOnly)
        return;
    const glm::ivec2 size = mpGraphics->getFrameBuffers().mLightBuffer.getSize();
    const glm::mat4 viewProjection = camera.getProjMtx() * camera.getViewMtx();
    // low and high start inverted, so the first projected corner sets both of them.
    glm::vec2 low(1.0f), high(-1.0f);
    // Only this pass's point lights count: indices from start up to start + scPointLightsPerPass,
    // clipped to the list.
    const unsigned end = std::min<unsigned>(start + scPointLightsPerPass, unsigned(mPointLights.size()));
    for (unsigned i = start; i < end; ++i)
    {
        const PointLightCmp& light = *mPointLights[i];
        // The box around the sphere the program lights (a hair larger against rounding).
        const float reach = 1.01f * std::sqrt(std::max(light.attenuation.max_distance_sq, 0.0f));
        const glm::vec3 centre = light.getPosition();
        for (int corner = 0; corner < 8; ++corner)
        {
            const glm::vec3 offset((corner & 1) ? reach : -reach, (corner & 2) ? reach : -reach,
                                   (corner & 4) ? reach : -reach);
            const glm::vec4 clip = viewProjection * glm::vec4(centre + offset, 1.0f);
            // Returning before mbPassScissored is set keeps the whole-buffer draw.
            if (!(clip.w > 1e-4f))
                return; // the reach crosses the camera plane: the whole buffer
            const glm::vec2 ndc = glm::vec2(clip) / clip.w;
            low = glm::min(low, ndc);
            high = glm::max(high, ndc);
        }
    }
    mbPassScissored = true;
    // To pixels of the light buffer, two pixels wider on each side for the G-buffer texel each one reads.
    const glm::vec2 scale = glm::vec2(size) * 0.5f;
    // Example: a 1920 × 1080 buffer with NDC x from -0.5 to 0.25 gives x from floor(0.5 × 960) - 2
    // = 478 to ceil(1.25 × 960) + 2 = 1202. Both ends are then clamped to the buffer.
    const glm::ivec2 from = glm::clamp(glm::ivec2(glm::floor((low + 1.0f) * scale)) - 2, glm::ivec2(0), size);
    const glm::ivec2 to = glm::clamp(glm::ivec2(glm::ceil((high + 1.0f) * scale)) + 2, glm::ivec2(0), size);
    // The area is stored as (x0, y0, x1, y1). RenderLightingPass turns it into a scissor of width
    // x1 - x0 and height y1 - y0.
    mPassArea = glm::ivec4(from, to);
}

void LightingSystem::SetUpFrame(FrameBuffer& in, const std::shared_ptr<Camera3D>& camera)
{
    // This frame's ambient occlusion first: its passes use their own program, buffers and states.
    if (!mSSAO.hasLiveCamera())
        mSSAO.setCamera(camera);
    FrameBuffer* occlusionBuffer = nullptr;
    {
        const ScopedStageTime time(&mpGraphics->getStageTimes(), "Ambient occlusion");
        occlusionBuffer = &mSSAO.Render(in);
    }
    FrameBuffer& occlusion = *occlusionBuffer;

    // Render chooses mpLighting before calling this, and every uniform below goes to that program.
    OGLProgram& program = *getLightingProgram();
    program.Use();
    // viewspace_mtx receives the same full-screen quad scale that the other full-screen passes
    // send as mv_mtx.
    const glm::mat4 quad = FullScreenQuadMatrix();
    const glm::mat4 inverseView = glm::inverse(camera->getViewMtx());
    program.setUniformMat4("viewspace_mtx", glm::value_ptr(quad));
    program.setUniformMat4("inverse_cam_mtx", glm::value_ptr(inverseView));
    const bool shadows = mShadowSystem.isOn();
    program.setUniformInt("enable_shadows", shadows ? 1 : 0);
    // shadow_strength is the complement of the darkness, so a darkness of 0.3 gives 0.7.
    program.setUniformFloat("shadow_strength", 1.0f - mShadowSystem.getDarkness());
    program.setUniformFloat("far_plane", camera->getFarPlane());
    program.setUniformFloat("near_plane", camera->getNearPlane());
    program.setUniformFloats("cascade_thresholds", 2, mShadowSystem.getCascadeThresholds());

    BindAttachments(in, 5);
    // Unit 5 gets the occlusion factor, or nothing.
    if (Texture* factor = occlusion.getColorTexture(0))
        factor->Bind(5);
    else
        Texture::BindName(5, GL_TEXTURE_2D, 0);
    // Units 6 to 9 are emptied first, so with shadows off no map from an earlier pass stays bound.
    // With shadows on, units 7 to 13 get the depth textures of the dynamic, static and cascade
    // shadow buffers.
    Texture::BindName(6, GL_TEXTURE_2D, 0);
    Texture::BindName(7, GL_TEXTURE_CUBE_MAP_ARRAY, 0);
    Texture::BindName(8, GL_TEXTURE_2D_ARRAY, 0);
    Texture::BindName(9, GL_TEXTURE_2D_ARRAY, 0);
    if (shadows)
    {
        FrameBuffers& buffers = mpGraphics->getFrameBuffers();
        const struct
        {
            GLuint unit;
            GLenum target;
            FrameBuffer& buffer;
        } maps[] = {{7, GL_TEXTURE_CUBE_MAP_ARRAY, buffers.mDynamicPointShadows},
                    {8, GL_TEXTURE_2D_ARRAY, buffers.mDynamicDirectionalShadows},
                    {9, GL_TEXTURE_2D_ARRAY, buffers.mDynamicSpotShadows},
                    {10, GL_TEXTURE_CUBE_MAP_ARRAY, buffers.mStaticPointShadows},
                    {11, GL_TEXTURE_2D_ARRAY, buffers.mStaticDirectionalShadows},
                    {12, GL_TEXTURE_2D_ARRAY, buffers.mStaticSpotShadows},
                    {13, GL_TEXTURE_2D_ARRAY, buffers.mCascadeShadows}};
        for (const auto& map : maps)
            Texture::BindName(map.unit, map.target, map.buffer.getDepthTexture().getHandle());
    }
}

void LightingSystem::SelectLightingMode()
{
    // Mode 0 selects subroutine 0, the lit path, and any other mode selects 1. This must follow
    // the program's Use, because subroutine choices do not survive a program change.
    const GLuint index = mLightingMode == 0 ? 0u : 1u;
    glUniformSubroutinesuiv(GL_FRAGMENT_SHADER, 1, &index);
}

FrameBuffer& LightingSystem::RenderUnlit(FrameBuffer& in)
{
    FrameBuffer& scene = mpGraphics->getFrameBuffers().mSceneBuffer;
    scene.Bind();
    // Unlike the light buffer, the scene buffer is cleared before the unlit draw.
    scene.Clear();
    scene.SetViewport();
    BindAttachments(in, 5);
    getLightingProgram()->Use();
    SelectLightingMode();
    DrawFullScreenQuad(mQuad.get(), mpGraphics);
    return scene;
}

FrameBuffer& LightingSystem::RenderLightingPass(FrameBuffer&)
{
    FrameBuffer& light = mpGraphics->getFrameBuffers().mLightBuffer;
    light.Bind();
    light.SetViewport();
    // Each pass adds its light (GL_SRC_ALPHA, GL_ONE). The first pass lands on the cleared buffer, where
    // adding equals writing (the program's alpha is 1 on surfaces and 0 with black elsewhere): it is
    // written without the read-back that blending costs.
    mpGraphics->EnableBlending(mPassIndex > 0, Graphics::ADDITIVE);
    getLightingProgram()->Use();
    SelectLightingMode();
    // A pass that is not confined, including each frame's first pass, covers the whole buffer.
    if (!mbPassScissored)
    {
        DrawFullScreenQuad(mQuad.get(), mpGraphics);
        return light;
    }
    // An empty or inverted area skips the draw entirely, because the pass's lights reach no pixel
    // of the buffer.
    if (mPassArea.z > mPassArea.x && mPassArea.w > mPassArea.y)
    {
        glEnable(GL_SCISSOR_TEST);
        glScissor(mPassArea.x, mPassArea.y, mPassArea.z - mPassArea.x, mPassArea.w - mPassArea.y);
        DrawFullScreenQuad(mQuad.get(), mpGraphics);
        // The scissor test is switched off again so that later passes and stages draw the whole
        // buffer.
        glDisable(GL_SCISSOR_TEST);
    }
    return light;
}

FrameBuffer& LightingSystem::RenderMergeLighting(FrameBuffer& in)
{
    FrameBuffers& buffers = mpGraphics->getFrameBuffers();
    OGLProgram* merge = mMergeProgram.get();
    if (merge == nullptr)
        return buffers.mSceneBuffer;
    const std::shared_ptr<Camera3D> camera = getCamera();
    const Texture* maps = buffers.mReflectionBuffer.getColorTexture(0);
    // Reflections need the setting, baked reflections, a camera and the colour texture of the
    // reflection buffer.
    const bool reflections = mbReflectionsEnabled && mReflections.isBaked() && camera && maps;
    // Without reflection maps the plain merge draws the same image without the reflection code; the full
    // program still learns that no map is in use.
    OGLProgram* plain = mMergePlainProgram.get();
    if (!reflections)
    {
        merge->Use();
        glUniform1i(scMergeMapCount, 0);
        if (plain)
            merge = plain;
    }
    // One map needs no search for the nearest: the same image without the search's loop.
    OGLProgram* oneMap = mMergeOneMapProgram.get();
    // The one-map program is used only when it is linked and the reflections report exactly one
    // merged map.
    if (reflections && oneMap && oneMap->getHandle() != 0 && mReflections.getMergedMapCount() == 1)
        merge = oneMap;
    merge->Use();
    const glm::mat4 quad = FullScreenQuadMatrix();
    merge->setUniformMat4("mv_mtx", glm::value_ptr(quad));
    merge->setUniformFloat("base_ambient_light", mBaseAmbientLight);

    // The specular light's mip chain only serves blurred reflections: it is built while reflection maps
    // are in use, which spares every frame without them a full chain of half-float levels.
    Texture* specular = buffers.mLightBuffer.getColorTexture(1);
    if (specular && mbReflectionsEnabled && mReflections.isBaked())
    {
        // The specular texture is bound to unit 0 only to build its mipmaps. Unit 0 is rebound to
        // the lit image just below.
        Texture::BindName(0, GL_TEXTURE_2D, specular->getHandle());
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    const auto handle = [](FrameBuffer& buffer, std::size_t i)
    {
        const Texture* texture = buffer.getColorTexture(i);
        return texture ? texture->getHandle() : 0u;
    };
    // Unit 0 gets the lit image, unit 1 the specular light, and units 2 and 3 the G-buffer
    // attachments 0 and 4. With reflections, units 4 to 6 get attachments 2, 1 and 3, and unit 7
    // gets the map array.
    Texture::BindName(0, GL_TEXTURE_2D, handle(in, 0));
    Texture::BindName(1, GL_TEXTURE_2D, handle(buffers.mLightBuffer, 1));
    Texture::BindName(2, GL_TEXTURE_2D, handle(buffers.mGBuffer, 0));
    Texture::BindName(3, GL_TEXTURE_2D, handle(buffers.mGBuffer, 4));
    if (reflections)
    {
        Texture::BindName(4, GL_TEXTURE_2D, handle(buffers.mGBuffer, 2));
        Texture::BindName(5, GL_TEXTURE_2D, handle(buffers.mGBuffer, 1));
        Texture::BindName(6, GL_TEXTURE_2D, handle(buffers.mGBuffer, 3));
        Texture::BindName(7, GL_TEXTURE_CUBE_MAP_ARRAY, maps->getHandle());
        mReflections.SetMergeUniforms(*camera);
    }

    FrameBuffer& scene = buffers.mSceneBuffer;
    scene.Bind();
    scene.SetViewport();
    DrawFullScreenQuad(mQuad.get(), mpGraphics);
    return scene;
}

void LightingSystem::SetLightUniforms(int base, const LightCmp& light)
{
    // Colours are multiplied by their intensities on the CPU, and distances are sent squared as
    // Attenuation stores them.
    SendVec3(base, light.diffuse_color * light.diffuse_intensity);
    SendVec3(base + 1, light.ambient_color * light.ambient_intensity);
    SendVec3(base + 2, light.specular_color * light.specular_intensity);
    glUniform1f(base + 3, light.attenuation.min_distance_sq);
    glUniform1f(base + 4, light.attenuation.max_distance_sq);
    glUniform1i(base + 5, light.attenuation.interpolation_curve);
}

void LightingSystem::SetPointUniforms(unsigned start)
{
    OGLProgram& program = *getLightingProgram();
    program.Use();
    // The count is at most scPointLightsPerPass and never below 0, so a start past the end of the
    // list gives 0 point lights.
    const int count = std::max(0, std::min(int(scPointLightsPerPass), int(mPointLights.size()) - int(start)));
    program.setUniformInt("num_pointlights", count);
    // This opens the pass record with its point count. The directional and spot uploads then fill
    // the same record, so this call must come first in each pass.
    mLastPasses.push_back({count, 0, 0});
    const std::shared_ptr<Camera3D> camera = getCamera();
    const glm::mat4 view = camera ? camera->getViewMtx() : glm::mat4(1.0f);
    for (int k = 0; k < count; ++k)
    {
        const PointLightCmp& light = *mPointLights[start + unsigned(k)];
        const int base = scPointBase + scPointStride * k;
        SetLightUniforms(base, light);
        glUniform1i(base + 6, ShadowValue(light));
        // Positions go in view space with w = 1. Without a camera, world positions are sent
        // unchanged.
        SendVec3(base + 7, glm::vec3(view * glm::vec4(light.getPosition(), 1.0f)));
    }
}

void LightingSystem::SetDirectionalUniforms(unsigned index)
{
    OGLProgram& program = *getLightingProgram();
    program.Use();
    const int count = std::max(0, std::min(1, int(mDirectionalLights.size()) - int(index)));
    program.setUniformInt("num_dirlights", count);
    if (!mLastPasses.empty())
        mLastPasses.back().directionals = count;
    if (count == 0)
        return;
    const std::shared_ptr<Camera3D> camera = getCamera();
    const glm::mat4 view = camera ? camera->getViewMtx() : glm::mat4(1.0f);
    const DirectionLightCmp& light = *mDirectionalLights[index];
    const int b = scDirectionalBase;
    SendVec3(b, light.diffuse_color * light.diffuse_intensity);
    SendVec3(b + 1, light.ambient_color * light.ambient_intensity);
    SendVec3(b + 2, light.specular_color * light.specular_intensity);
    glUniform1f(b + 3, light.attenuation.min_distance_sq);
    const std::vector<float>& splits = mShadowSystem.getCascadeSplitDistances();
    // The squared splits are used only for a cascaded sun with at least three splits, and they go
    // to 134 to 136. Otherwise max_distance_sq is sent three times. Example: splits 10, 30 and 80
    // send 100, 900 and 6400.
    const bool cascades = light.Cascaded && splits.size() >= 3;
    for (int i = 0; i < 3; ++i)
        glUniform1f(b + 4 + i, cascades ? splits[i] * splits[i] : light.attenuation.max_distance_sq);
    glUniform1i(b + 7, light.attenuation.interpolation_curve);
    const bool on = mShadowSystem.isOn();
    // A sun whose shadow could not be drawn (no direction, an empty cascade) samples no map.
    glUniform1i(b + 8, on && !mShadowSystem.hasDirectionalShadow() ? -2 : ShadowValue(light));
    // The cascade layer is sent only for a sun with shadows. Otherwise the location keeps its last
    // value.
    if (light.shadows.enable_shadows)
        glUniform1i(b + 9, light.cascade_layer);
    // The direction goes with w = 0, so the view's translation does not shift it.
    SendVec3(b + 10, glm::vec3(view * glm::vec4(light.Direction, 0.0f)));
    SendVec3(b + 11, glm::vec3(view * glm::vec4(light.getPosition(), 1.0f)));
    program.setUniformInt("dir_cascaded", light.Cascaded ? 1 : 0);
    if (!on)
        return;
    const std::vector<glm::mat4>& plain = mShadowSystem.getDirectionalMatrices();
    const std::vector<glm::mat4>& cascade = mShadowSystem.getCascadeMatrices();
    // Either three cascade matrices or one plain matrix go from 142 on. When the matrices do not
    // match the sun's kind, none are sent.
    if (light.Cascaded && cascade.size() >= 3)
        glUniformMatrix4fv(b + 12, 3, GL_FALSE, glm::value_ptr(cascade.front()));
    else if (!light.Cascaded && !plain.empty())
        glUniformMatrix4fv(b + 12, 1, GL_FALSE, glm::value_ptr(plain.front()));
    // The baked map of a static sun is the plain orthographic one, also for a cascaded sun.
    if (!plain.empty())
        program.setUniformMat4("dir_static_mtx", glm::value_ptr(plain.front()));
}

void LightingSystem::SetSpotUniforms(unsigned index)
{
    OGLProgram& program = *getLightingProgram();
    program.Use();
    const int count = std::max(0, std::min(1, int(mSpotLights.size()) - int(index)));
    program.setUniformInt("num_spotlights", count);
    if (!mLastPasses.empty())
        mLastPasses.back().spots = count;
    if (count == 0)
        return;
    const std::shared_ptr<Camera3D> camera = getCamera();
    const glm::mat4 view = camera ? camera->getViewMtx() : glm::mat4(1.0f);
    const SpotLightCmp& light = *mSpotLights[index];
    const int b = scSpotBase;
    SetLightUniforms(b, light);
    const bool on = mShadowSystem.isOn();
    glUniform1i(b + 6, on && !mShadowSystem.hasSpotShadow() ? -2 : ShadowValue(light));
    SendVec3(b + 7, glm::vec3(view * glm::vec4(light.getPosition(), 1.0f)));
    SendVec3(b + 8, glm::vec3(view * glm::vec4(light.direction, 0.0f)));
    // Angles are in degrees and 0.017453292 is pi / 180, so an outer angle of 60 gives a cosine of
    // 0.5.
    glUniform1f(b + 9, std::cos(light.inner_angle * 0.017453292f));
    glUniform1f(b + 10, std::cos(light.outer_angle * 0.017453292f));
    // Only the first spot matrix is sent, matching the single spot per pass.
    if (on && !mShadowSystem.getSpotMatrices().empty())
        glUniformMatrix4fv(b + 11, 1, GL_FALSE, glm::value_ptr(mShadowSystem.getSpotMatrices().front()));
}

namespace
{
template <typename T> unsigned NumberStaticLights(std::vector<std::shared_ptr<T>>& lights)
{
    unsigned count = 0;
    for (const std::shared_ptr<T>& light : lights)
        light->getShadows().shadow_index = light->is_static ? std::int32_t(count++) : -1;
    return count;
}
} // namespace

void LightingSystem::BakeStaticShadows()
{
    // The drawn lists are copied, then the culled lights are appended, so every light, visible or
    // not, gets an index and a baked map.
    const LightList<PointLightCmp> points = mPointLights;
    const LightList<SpotLightCmp> spots = mSpotLights;
    const LightList<DirectionLightCmp> directionals = mDirectionalLights;
    mPointLights.insert(mPointLights.end(), mCulledPointLights.begin(), mCulledPointLights.end());
    mSpotLights.insert(mSpotLights.end(), mCulledSpotLights.begin(), mCulledSpotLights.end());
    mDirectionalLights.insert(mDirectionalLights.end(), mCulledDirectionalLights.begin(),
                              mCulledDirectionalLights.end());
    const unsigned nP = NumberStaticLights(mPointLights);
    const unsigned nS = NumberStaticLights(mSpotLights);
    const unsigned nD = NumberStaticLights(mDirectionalLights);
    if ((nP > 0 || nS > 0 || nD > 0) && mpGraphics != nullptr)
    {
        // The static shadow buffers are sized for the counts before baking. Nothing is baked when
        // no light is static.
        mpGraphics->ResizeStaticShadowBuffers(nP, nS, nD);
        mStaticShadowSystem.Bake();
    }
    // The drawn lists are restored from their copies, the culled lists were never changed, and the
    // new shadow indices stay on the lights.
    mPointLights = points;
    mSpotLights = spots;
    mDirectionalLights = directionals;
}

} // namespace Gfx
