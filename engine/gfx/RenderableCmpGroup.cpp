/*
 * Hands out per-instance slots from fixed-size pools and assigns them to a renderer's renderables
 * each frame. MatrixPoolSet fills pool after pool and keeps every pool it has made. Prepare and
 * PrepareShadowCasters both Reset the same set before assigning slots, so whichever ran last owns
 * the slots. getShadowMatrices reads back each caster's stored matrix and keeps the casters that
 * some light reaches.
 */
#include "gfx/RenderableCmpGroup.h"

#include <algorithm>

#include "core/Console.h"
#include "core/Memory.h"
#include "gfx/Camera3D.h"
#include "gfx/Graphics.h"
#include "gfx/RenderableCmp.h"
#include "gfx/lighting/LightCmp.h"
#include "world/Entity.h"

namespace Gfx
{

MatrixPoolSet::MatrixPoolSet()
{
    mPools.push_back(Memory::MakeShared<MatrixPool>());
}

void MatrixPoolSet::Reset()
{
    // Only the counts are zeroed. The pools and their old contents stay and are overwritten as
    // slots are handed out again.
    mCurrent = 0;
    for (const std::shared_ptr<MatrixPool>& pool : mPools)
        pool->count = 0;
}

MatrixPoolSet::Instance MatrixPoolSet::AllocateInstance()
{
    // Example: with 150 slots per pool, the 151st allocation moves to pool 1. That pool is
    // appended only if no earlier, busier frame made it.
    if (mPools[mCurrent]->count >= MatrixPool::scCapacity)
    {
        ++mCurrent;
        if (mCurrent == mPools.size())
            mPools.push_back(Memory::MakeShared<MatrixPool>());
    }
    MatrixPool& pool = *mPools[mCurrent];
    const std::uint32_t slot = pool.count++;
    return {&pool.matrices[slot], &pool.colors[slot], &pool.emissive[slot]};
}

void RenderableCmpGroup::Remove(const std::shared_ptr<RenderableCmp>& renderable)
{
    // Counting down with i-- > 0 handles an empty list without unsigned underflow. Swapping in the
    // last element removes in constant time but changes the order. Of duplicates, only the last
    // one is removed.
    for (std::size_t i = mRenderables.size(); i-- > 0;)
    {
        if (mRenderables[i] != renderable)
            continue;
        mRenderables[i] = mRenderables.back();
        mRenderables.pop_back();
        return;
    }
}

namespace
{
float LargestScale(const glm::vec3& scale)
{
    return std::max({scale.x, scale.y, scale.z});
}
} // namespace

void RenderableCmpGroup::Prepare(const Camera& camera)
{
    mPools.Reset();
    // Only a perspective camera has a frustum; the menus' flat camera shows all it is given.
    const Camera3D* perspective = dynamic_cast<const Camera3D*>(&camera);
    // Culling needs a perspective Camera3D that is not orthographic, plus either no graphics
    // system or one with frustum culling enabled.
    const bool culling = (!ISingleton<Graphics>::hasInstance() ||
                          ISingleton<Graphics>::getInstance().getEnableFrustumCulling()) &&
                         perspective != nullptr && !perspective->isOrtho();
    const glm::mat4 view = camera.getViewMtx();
    for (const std::shared_ptr<RenderableCmp>& renderable : mRenderables)
    {
        // An invisible renderable gets the dummy slot and is marked unprepared.
        if (!renderable->isVisible())
        {
            renderable->setRenderMatrixSlot(&RenderableCmp::mDummyMatrix);
            renderable->setPrepared(false);
            continue;
        }
        if (culling)
        {
            const ModelData* data = renderable->getModel().getData().get();
            const std::shared_ptr<Entity> owner = renderable->getOwner();
            // A renderable with no model data or no owner is treated as outside and skipped.
            bool outside = data == nullptr || !owner;
            if (!outside)
            {
                const Transform3D& world = owner->getWorldTransform();
                // The bounding sphere's radius is the model range times the largest axis scale.
                // Example: range 2 with scale (1, 3, 0.5) gives radius 6, which covers non-uniform
                // scaling.
                outside = perspective->getFrustum().isSphereOutside(
                    world.getTranlation(), data->mRange * LargestScale(world.getScale()));
            }
            if (outside)
            {
                // The slot pointer is left as it was; only the prepared flag changes.
                renderable->setPrepared(false);
                continue;
            }
        }
        // The slot is set before ComputeModelToCamera, so the camera-space matrix is written into
        // this frame's pool.
        const MatrixPoolSet::Instance slot = mPools.AllocateInstance();
        renderable->setRenderMatrixSlot(slot.matrix);
        *slot.color = renderable->getColor();
        *slot.emissive = renderable->getEmissIntensity();
        renderable->setPrepared(true);
        renderable->ComputeModelToCamera(view);
    }
}

void RenderableCmpGroup::PrepareShadowCasters()
{
    // Reuses the pools that Prepare filled, so running this overwrites the camera pass's slots.
    mPools.Reset();
    for (const std::shared_ptr<RenderableCmp>& renderable : mRenderables)
    {
        if (renderable->isShadowCaster())
        {
            // Casters get world-space matrices, not camera-space ones.
            renderable->setRenderMatrixSlot(mPools.AllocateMatrix());
            renderable->ComputeModelToWorld();
        }
        else
            renderable->setRenderMatrixSlot(&RenderableCmp::mDummyMatrix);
    }
}

void RenderableCmpGroup::getShadowMatrices(std::vector<glm::mat4>& out,
                                           const std::vector<std::weak_ptr<LightCmp>>& lights,
                                           const ModelData* model)
{
    // Remembers the last model warned about. A run of renderables sharing one zero-range model
    // warns once, while a missing model warns every time.
    const ModelData* warned = nullptr;
    for (const std::shared_ptr<RenderableCmp>& renderable : mRenderables)
    {
        const std::shared_ptr<Entity> owner = renderable->getOwner();
        if (!renderable->isShadowCaster() || !owner)
            continue;
        const ModelData* data = renderable->getModel().getData().get();
        if (model != nullptr && data != model)
            continue;
        // Missing model data counts as zero range.
        const float range = data ? data->mRange : 0.0f;
        if (range == 0.0f && (warned != data || data == nullptr))
        {
            warned = data;
            detail::LogWarning("Gfx::RenderableCmpGroup::getShadowMatrices", "Model '",
                               data ? data->getName() : std::string(), "' has zero range.");
        }
        const Transform3D& world = owner->getWorldTransform();
        const float reach = LargestScale(world.getScale()) * range;
        for (const std::weak_ptr<LightCmp>& weak : lights)
        {
            const std::shared_ptr<LightCmp> light = weak.lock();
            const std::shared_ptr<Entity> lightOwner = light ? light->getOwner() : nullptr;
            if (!lightOwner)
                continue;
            const glm::vec3 d = lightOwner->getWorldTransform().getTranlation() - world.getTranlation();
            const float sum = reach + light->getAttenuation().getMaxDistance();
            // Compares squared distances to avoid a square root. Example: reach 2 plus a light
            // distance of 8 gives 10; at a distance of 9, 100 > 81, so the caster is included. The
            // break adds a caster once even when several lights reach it.
            if (sum * sum > glm::dot(d, d))
            {
                // Holds world matrices when PrepareShadowCasters ran last.
                out.push_back(renderable->getRenderMtx());
                break;
            }
        }
    }
}

} // namespace Gfx
