/*
 * Draws a layer's liquid surfaces with one program. Render binds the sky box, the water textures
 * and two frame-buffer attachments, makes the program current, and sends the camera, reflection
 * and directional-light uniforms. It then hands each visible registered renderable to its entity's
 * LiquidLogicCmp. A warned list keeps the missing-logic warning to one per renderable and is
 * pruned on unregister. The texture files are resolved on the first Render that passes its early
 * returns.
 */
#include "gfx/LiquidRenderer.h"

#include <algorithm>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "core/Console.h"
#include "gfx/Camera3D.h"
#include "gfx/FrameBuffers.h"
#include "gfx/Graphics.h"
#include "gfx/Layer.h"
#include "gfx/RenderableCmp.h"
#include "gfx/lighting/DirectionLightCmp.h"
#include "gfx/lighting/LiquidLogicCmp.h"
#include "world/Entity.h"

RTTI_DEFINE_TYPE(Gfx::LiquidRenderer, "class Gfx::LiquidRenderer", Gfx::IRenderer);

namespace Gfx
{

namespace
{
// Fixed locations the water program must declare: the count at 49, then three per light from 50,
// so light 2 uses 56 (specular), 57 (range) and 58 (direction).
constexpr int scLightCountLocation = 49;
constexpr int scLightBase = 50;

std::string OwnerName(const RenderableCmp& renderable)
{
    const std::shared_ptr<Entity> owner = renderable.getOwner();
    return owner ? std::string(owner->getName().c_str()) : std::string();
}

// Binds the texture of a handle on the unit (through the unit cache).
void BindNamed(ResourceWrapper<Texture>& handle, int unit)
{
    if (Texture* texture = handle.get())
        texture->Bind(unit);
}

// A missing attachment binds name 0, which clears the unit rather than leaving an older texture on
// it.
void BindAttachment(int unit, FrameBuffer& buffer, std::size_t index)
{
    const Texture* texture = buffer.getColorTexture(index);
    Texture::BindName(unit, GL_TEXTURE_2D, texture ? texture->getHandle() : 0);
}
} // namespace

LiquidRenderer::LiquidRenderer(const std::string& name) : IRenderer(name)
{
    // Without a Graphics singleton at construction the pointer stays null for good: the sky box
    // and attachments are not bound and RenderLiquid sets no render state.
    mpGraphics = ISingleton<Graphics>::hasInstance() ? &ISingleton<Graphics>::getInstance() : nullptr;
}

LiquidRenderer::~LiquidRenderer() = default;

void LiquidRenderer::RegisterRenderable(const std::shared_ptr<RenderableCmp>& renderable)
{
    if (renderable)
        mRenderables.push_back(renderable);
}

void LiquidRenderer::UnregisterRenderable(const std::shared_ptr<RenderableCmp>& renderable)
{
    const auto found = std::find(mRenderables.begin(), mRenderables.end(), renderable);
    if (found == mRenderables.end())
    {
        detail::LogWarning("Gfx::LiquidRenderer::UnregisterRenderable",
                           "Trying to unregister a renderable that is not registered. Entity name is \"",
                           renderable ? OwnerName(*renderable) : std::string(), "\".");
        return;
    }
    // The pointer leaves the warned list before its slot is overwritten, so a renderable made
    // later at the same address is warned about again.
    mWarnedNoLogic.erase(std::remove(mWarnedNoLogic.begin(), mWarnedNoLogic.end(), found->get()),
                         mWarnedNoLogic.end());
    *found = mRenderables.back();
    // Swap-and-pop: the last entry now fills the removed slot, so registration order is not kept
    // after an unregister.
    mRenderables.pop_back();
}

void LiquidRenderer::BindTextures()
{
    if (!mbTexturesResolved)
    {
        // Looked up once: a missing file is logged once, not every frame.
        mbTexturesResolved = true;
        mNormal.Assign("water_normal.jpg");
        mDisplacement.Assign("water_displacement.jpg");
        mFoam.Assign("water_foam.png");
    }
    if (mpGraphics)
    {
        ResourceWrapper<Texture> sky = mpGraphics->getSkyBoxTexture();
        if (Texture* texture = sky.get())
            texture->Bind(0, GL_TEXTURE_CUBE_MAP);
    }
    BindNamed(mNormal, 1);
    BindNamed(mDisplacement, 2);
    if (mpGraphics)
    {
        FrameBuffers& buffers = mpGraphics->getFrameBuffers();
        BindAttachment(3, buffers.mGBuffer, 1);
        BindAttachment(4, buffers.mSceneCopyBuffer, 0);
    }
    BindNamed(mFoam, 5);
}

void LiquidRenderer::SetLightUniforms(const glm::mat4& view)
{
    const std::shared_ptr<Layer> layer = getLayer();
    if (!layer)
    {
        // With no layer the count is zeroed, so the program reads no lights set by an earlier
        // draw.
        glUniform1i(scLightCountLocation, 0);
        return;
    }
    const auto& lights = layer->getLightingSystem().getDirectionalLights();
    glUniform1i(scLightCountLocation, GLint(lights.size()));
    for (std::size_t i = 0; i < lights.size(); ++i)
    {
        const DirectionLightCmp& light = *lights[i];
        const int base = scLightBase + 3 * int(i);
        // Intensity is folded in here, e.g. colour (1, 0.5, 0) at intensity 2 is sent as (2, 1,
        // 0).
        const glm::vec3 specular = light.specular_color * light.specular_intensity;
        glUniform3f(base, specular.x, specular.y, specular.z);
        // Sent for every light: a skipped slot would keep the range of the light drawn there before.
        glUniform1f(base + 1, light.attenuation.max_distance_sq);
        // w = 0 applies only the view's rotation and ignores the camera position, giving a
        // view-space direction.
        const glm::vec3 direction = glm::vec3(view * glm::vec4(light.Direction, 0.0f));
        glUniform3f(base + 2, direction.x, direction.y, direction.z);
    }
}

void LiquidRenderer::Render()
{
    // Reset first, so a Render that returns early reports 0 drawn.
    mLastDrawn = 0;
    if (mRenderables.empty())
        return;
    OGLProgram* program = mProgram.get();
    const std::shared_ptr<Layer> layer = getLayer();
    const std::shared_ptr<Camera3D> camera = getCamera3D();
    if (program == nullptr || !camera)
        return;

    BindTextures();
    // Use must come first: the location-based uniform calls act on the current program, and
    // subroutine selections are lost whenever a program is made current.
    program->Use();
    const glm::mat4 view = camera->getViewMtx();
    const glm::mat4 inverseView = glm::inverse(view);
    const glm::mat4 projection = camera->getProjMtx();
    program->setUniformMat4("inverse_cam", glm::value_ptr(inverseView));
    program->setUniformMat4("proj_mtx", glm::value_ptr(projection));
    program->setUniformFloat("near_plane", camera->getNearPlane());
    program->setUniformFloat("far_plane", camera->getFarPlane());
    program->setUniformInt("max_steps", max_steps);
    program->setUniformFloat("max_reflection_distance", max_reflection_distance);
    SetLightUniforms(view);
    const GLuint subroutine = reflections ? 1u : 0u;
    glUniformSubroutinesuiv(GL_FRAGMENT_SHADER, 1, &subroutine);

    for (const std::shared_ptr<RenderableCmp>& renderable : mRenderables)
        if (renderable->isVisible())
            RenderLiquid(*renderable, *program, *camera);

    Texture::BindName(0, GL_TEXTURE_CUBE_MAP, 0);
}

void LiquidRenderer::RenderLiquid(RenderableCmp& renderable, OGLProgram& program, const Camera& camera)
{
    const std::shared_ptr<Entity> owner = renderable.getOwner();
    const std::shared_ptr<LiquidLogicCmp> liquid = owner ? owner->getComponent<LiquidLogicCmp>() : nullptr;
    if (!liquid)
    {
        // Only the first miss per renderable is logged; later frames skip it silently.
        if (std::find(mWarnedNoLogic.begin(), mWarnedNoLogic.end(), &renderable) == mWarnedNoLogic.end())
        {
            mWarnedNoLogic.push_back(&renderable);
            detail::LogWarning("Gfx::LiquidRenderer::RenderLiquid", "The entity \"", OwnerName(renderable),
                               "\" has no LiquidLogicCmp; its liquid surface is not drawn.");
        }
        return;
    }
    if (mpGraphics)
    {
        // Opaque, depth-tested, filled and unculled, so a surface is drawn from both sides.
        mpGraphics->EnableBlending(false, Graphics::ALPHA);
        mpGraphics->EnableDepthTesting(true);
        mpGraphics->EnableWireframeRender(false);
        mpGraphics->SetCullState(Graphics::CULL_NONE);
    }
    // The LiquidLogicCmp sets its uniforms and draws; handing it over counts as one drawn surface.
    liquid->SetUniforms(program, camera);
    ++mLastDrawn;
}

} // namespace Gfx
