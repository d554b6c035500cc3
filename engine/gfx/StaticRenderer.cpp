/*
 * Keeps static renderables in groups keyed by model name and draws each group instanced.
 * Registration refuses renderables without a valid model, so their count does not grow and the
 * component does not remember this renderer. Render prepares every group against the 3D camera,
 * sets the camera uniforms, uploads the mapping flags, then draws each group and records the draw
 * sizes. Groups are created on first use and never erased.
 */
#include "gfx/StaticRenderer.h"

#include "gfx/Camera3D.h"
#include "gfx/Graphics.h"
#include "gfx/InstancedRenderer.h"
#include "gfx/RenderableCmp.h"

RTTI_DEFINE_TYPE(Gfx::StaticRenderer, "class Gfx::StaticRenderer", Gfx::IRenderer);

namespace Gfx
{

void StaticRenderer::PrepareRenderables()
{
    const std::shared_ptr<Camera3D> camera = getCamera3D();
    if (!camera)
        return;
    // Every group is prepared against the same camera, so the pool slots hold this frame's
    // camera-space matrices.
    for (auto& entry : mGroupsByModel)
        entry.second.Prepare(*camera);
}

void StaticRenderer::PrepareShadowCasters()
{
    for (auto& entry : mGroupsByModel)
        entry.second.PrepareShadowCasters();
}

void StaticRenderer::RegisterRenderable(const std::shared_ptr<RenderableCmp>& renderable)
{
    if (!renderable->getModel().getData().isValid())
    {
        WarnInvalidModel("Gfx::StaticRenderer::RegisterRenderable", *renderable);
        return;
    }
    // operator[] creates the group for a new model name. A group that becomes empty stays in the
    // map.
    mGroupsByModel[renderable->getModelName()].Add(renderable);
}

void StaticRenderer::UnregisterRenderable(const std::shared_ptr<RenderableCmp>& renderable)
{
    if (!renderable->getModel().getData().isValid())
    {
        WarnInvalidModel("Gfx::StaticRenderer::UnregisterRenderable", *renderable);
        return;
    }
    // The lookup uses the current model name, which must match the name used at registration.
    const auto group = mGroupsByModel.find(renderable->getModelName());
    if (group == mGroupsByModel.end())
    {
        WarnModelNotRegistered("Gfx::StaticRenderer::UnregisterRenderable", *renderable);
        return;
    }
    group->second.Remove(renderable);
}

std::uint32_t StaticRenderer::getRenderableCount() const
{
    std::uint32_t count = 0;
    for (const auto& entry : mGroupsByModel)
        count += static_cast<std::uint32_t>(entry.second.size());
    return count;
}

void StaticRenderer::RebuildRenderableArray()
{
    // Only the lengths are compared. Groups are never erased, and element addresses in an
    // unordered_map survive rehashing, so the stored pointers stay valid.
    if (mGroups.size() == mGroupsByModel.size())
        return;
    mGroups.clear();
    for (auto& entry : mGroupsByModel)
        mGroups.push_back(&entry.second);
}

void StaticRenderer::Render()
{
    // Cleared first, so a frame that draws nothing reports no sizes.
    mDrawSizes.clear();
    if (mGroupsByModel.empty())
        return;
    OGLProgram* program = mProgram.get();
    if (mGroupsByModel.empty() || program == nullptr || !getCamera3D())
        return;
    RebuildRenderableArray();
    PrepareRenderables();
    SetCameraUniforms(*program);
    if (ISingleton<Graphics>::hasInstance())
        ISingleton<Graphics>::getInstance().UploadMappingFlags();
    for (auto& entry : mGroupsByModel)
        DrawInstancedGroup(*program, entry.second, mbLit, true, mDrawSizes);
}

} // namespace Gfx
