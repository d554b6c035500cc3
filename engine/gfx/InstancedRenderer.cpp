/*
 * Implements the renderers that group by model. Free functions keep a map from model name to
 * RenderableCmpGroup (add, remove, count, prepare) and draw one group pool by pool, and
 * InstancedRenderer is built from them. Each Render prepares the groups against the layer's
 * camera, sets the projection and, when lit, the Graphics mapping flags. It then draws every group
 * in map order and records the instance count of each draw.
 */
#include "gfx/InstancedRenderer.h"

#include <glm/gtc/type_ptr.hpp>

#include "core/Console.h"
#include "gfx/Camera3D.h"
#include "gfx/Graphics.h"
#include "gfx/RenderableCmp.h"
#include "world/Entity.h"

RTTI_DEFINE_TYPE(Gfx::InstancedRenderer, "class Gfx::InstancedRenderer", Gfx::IRenderer);

namespace Gfx
{

namespace
{
std::string OwnerName(const RenderableCmp& renderable)
{
    const std::shared_ptr<Entity> owner = renderable.getOwner();
    // A renderable with no owner gives an empty name in the warnings.
    return owner ? std::string(owner->getName().c_str()) : std::string();
}
} // namespace

void WarnInvalidModel(const char* place, const RenderableCmp& renderable)
{
    detail::LogWarning(place, "The renderable has an invalid model. Entity name is \"", OwnerName(renderable),
                       "\".");
}

void WarnModelNotRegistered(const char* place, const RenderableCmp& renderable)
{
    detail::LogWarning(
        place, "Trying to unregister a renderable with a model that is not registered. Entity name is \"",
        OwnerName(renderable), "\".");
}

void DrawInstancedGroup(OGLProgram& program, RenderableCmpGroup& group, bool lit, bool emissive,
                        std::vector<std::uint32_t>& sizes)
{
    if (group.empty())
        return;
    // The whole group draws with the first renderable's model, since the group is filed by model
    // name.
    Model& model = group.getRenderables().front()->getModel();
    const GLint matrices = program.getUniformLocation("viewspace_mtx");
    const GLint colors = program.getUniformLocation("colors");
    // Location -1 stands for no emissive array; the upload below is skipped in that case.
    const GLint intensities = emissive ? program.getUniformLocation("emiss_intensity") : -1;
    const MatrixPoolSet& pools = group.getPools();
    // Pools up to and including getCurrent are drawn, clamped to the pools that exist, and pools
    // with count 0 are skipped. For example, getCurrent 2 with three pools draws pools 0, 1 and 2.
    for (std::uint32_t i = 0; i <= pools.getCurrent() && i < pools.getPools().size(); ++i)
    {
        const MatrixPool& pool = *pools.getPools()[i];
        const GLsizei n = static_cast<GLsizei>(pool.count);
        if (n == 0)
            continue;
        glUniformMatrix4fv(matrices, n, GL_FALSE, glm::value_ptr(pool.matrices[0]));
        glUniform3fv(colors, n, glm::value_ptr(pool.colors[0]));
        if (emissive)
            glUniform1fv(intensities, n, pool.emissive);
        model.Draw(n, lit, true);
        sizes.push_back(pool.count);
    }
}

void PrepareModelGroups(std::map<std::string, RenderableCmpGroup>& groups, const Camera& camera)
{
    for (auto& entry : groups)
        entry.second.Prepare(camera);
}

void PrepareModelGroupCasters(std::map<std::string, RenderableCmpGroup>& groups)
{
    for (auto& entry : groups)
        entry.second.PrepareShadowCasters();
}

void AddToModelGroup(std::map<std::string, RenderableCmpGroup>& groups,
                     const std::shared_ptr<RenderableCmp>& renderable, const char* place)
{
    if (!renderable->getModel().getData().isValid())
    {
        WarnInvalidModel(place, *renderable);
        return;
    }
    // operator[] makes an empty group the first time a model name is used, and nothing in these
    // helpers erases a group.
    groups[renderable->getModelName()].Add(renderable);
}

void RemoveFromModelGroup(std::map<std::string, RenderableCmpGroup>& groups,
                          const std::shared_ptr<RenderableCmp>& renderable, const char* place)
{
    // Removal checks the model in the same way as adding does, so a renderable whose model stopped
    // resolving after it was added is not removed here.
    if (!renderable->getModel().getData().isValid())
    {
        WarnInvalidModel(place, *renderable);
        return;
    }
    const auto group = groups.find(renderable->getModelName());
    if (group == groups.end())
    {
        WarnModelNotRegistered(place, *renderable);
        return;
    }
    group->second.Remove(renderable);
}

std::uint32_t CountModelGroups(const std::map<std::string, RenderableCmpGroup>& groups)
{
    std::uint32_t count = 0;
    // The sum of the sizes of all groups; an empty group adds 0.
    for (const auto& entry : groups)
        count += static_cast<std::uint32_t>(entry.second.size());
    return count;
}

void InstancedRenderer::PrepareRenderables()
{
    // Without a camera, Prepare is not called on any group.
    if (const std::shared_ptr<Camera> camera = getCamera())
        PrepareModelGroups(mGroupsByModel, *camera);
}

void InstancedRenderer::PrepareShadowCasters()
{
    PrepareModelGroupCasters(mGroupsByModel);
}

void InstancedRenderer::RegisterRenderable(const std::shared_ptr<RenderableCmp>& renderable)
{
    AddToModelGroup(mGroupsByModel, renderable, "Gfx::InstancedRenderer::RegisterRenderable");
}

void InstancedRenderer::UnregisterRenderable(const std::shared_ptr<RenderableCmp>& renderable)
{
    RemoveFromModelGroup(mGroupsByModel, renderable, "Gfx::InstancedRenderer::UnregisterRenderable");
}

std::uint32_t InstancedRenderer::getRenderableCount() const
{
    return CountModelGroups(mGroupsByModel);
}

void InstancedRenderer::Render()
{
    // Cleared first so that getLastDrawSizes is empty after any early return.
    mDrawSizes.clear();
    if (mGroupsByModel.empty())
        return;
    OGLProgram* program = mProgram.get();
    const std::shared_ptr<Camera> camera = getCamera();
    if (mGroupsByModel.empty() || program == nullptr || !camera)
        return;
    // mGroups mirrors the map's groups as pointers for getRenderableGroups. It is rebuilt only
    // when the counts differ. That is enough because no group is erased here and std::map keeps
    // the addresses of its elements stable.
    if (mGroups.size() != mGroupsByModel.size())
    {
        mGroups.clear();
        for (auto& entry : mGroupsByModel)
            mGroups.push_back(&entry.second);
    }
    PrepareRenderables();
    program->Use();
    const glm::mat4 projection = camera->getProjMtx();
    program->setUniformMat4("proj_mtx", glm::value_ptr(projection));
    // The mapping flags are uploaded only for a lit renderer, and only while a Graphics singleton
    // exists.
    if (mbLit && ISingleton<Graphics>::hasInstance())
        ISingleton<Graphics>::getInstance().UploadMappingFlags();
    for (auto& entry : mGroupsByModel)
        DrawInstancedGroup(*program, entry.second, mbLit, mbLit, mDrawSizes);
}

} // namespace Gfx
