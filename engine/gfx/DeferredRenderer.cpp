/*
 * Implements the non-instanced G-buffer pass. Renderables are kept in one group, prepared against
 * the layer's 3D camera, and drawn one by one with their own matrix and colour.
 */
#include "gfx/DeferredRenderer.h"

#include <glm/gtc/type_ptr.hpp>

#include "gfx/Camera3D.h"
#include "gfx/Graphics.h"
#include "gfx/RenderableCmp.h"

RTTI_DEFINE_TYPE(Gfx::DeferredRenderer, "class Gfx::DeferredRenderer", Gfx::IRenderer);

namespace Gfx
{

DeferredRenderer::DeferredRenderer(const std::string& name) : IRenderer(name)
{
    // mGroups holds the address of the member group, which stays valid as long as this renderer
    // lives.
    mGroups.push_back(&mGroup);
}

void DeferredRenderer::PrepareRenderables()
{
    if (const std::shared_ptr<Camera3D> camera = getCamera3D())
        mGroup.Prepare(*camera);
}

void DeferredRenderer::PrepareShadowCasters()
{
    mGroup.PrepareShadowCasters();
}

void DeferredRenderer::RegisterRenderable(const std::shared_ptr<RenderableCmp>& renderable)
{
    mGroup.Add(renderable);
}

void DeferredRenderer::UnregisterRenderable(const std::shared_ptr<RenderableCmp>& renderable)
{
    mGroup.Remove(renderable);
}

void DeferredRenderer::Render()
{
    // An empty group, a missing program or a missing 3D camera skips the pass before any
    // preparation or uniform upload.
    if (mGroup.empty())
        return;
    OGLProgram* program = mProgram.get();
    if (program == nullptr || !getCamera3D())
        return;
    PrepareRenderables();
    SetCameraUniforms(*program);
    if (ISingleton<Graphics>::hasInstance())
        ISingleton<Graphics>::getInstance().UploadMappingFlags();
    for (const std::shared_ptr<RenderableCmp>& renderable : mGroup.getRenderables())
    {
        // Renderables that are invisible, or that preparation left unprepared, are skipped.
        if (!renderable->isVisible() || !renderable->isPrepared())
            continue;
        program->setUniformMat4("viewspace_mtx", glm::value_ptr(renderable->getRenderMtx()));
        const glm::vec3& color = renderable->getColor();
        program->setUniformVec3("color", color.x, color.y, color.z);
        renderable->getModel().DrawSingle(mbLit);
    }
}

} // namespace Gfx
