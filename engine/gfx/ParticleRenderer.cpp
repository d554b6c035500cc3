/*
 * Keeps one renderer's particle systems in an active and an inactive list. Each Render sorts them
 * by their active flags, orders the active ones farthest from the camera first, updates each with
 * the frame's time step and draws them in instanced batches. RebuildLists fills the draw list that
 * DrawSystems walks; that list holds raw pointers into systems the two lists keep alive. The
 * scratch vectors are members so their capacity lasts across frames.
 */
#include "gfx/ParticleRenderer.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "gfx/Camera3D.h"
#include "gfx/Graphics.h"
#include "gfx/ParticleSystemCmp.h"
#include "platform/FRC.h"
#include "world/Entity.h"

RTTI_DEFINE_TYPE(Gfx::ParticleRenderer, "class Gfx::ParticleRenderer", Gfx::IRenderer);

namespace Gfx
{

namespace
{
// Removes the system by moving the last element into its place; false when it is not listed.
bool SwapRemove(ParticleRenderer::SystemList& list, const ParticleSystemCmp* system)
{
    // Matches by raw pointer and removes only the first match; the list's order is not kept.
    const auto found =
        std::find_if(list.begin(), list.end(),
                     [system](const std::shared_ptr<ParticleSystemCmp>& s) { return s.get() == system; });
    if (found == list.end())
        return false;
    *found = std::move(list.back());
    list.pop_back();
    return true;
}

glm::vec3 WorldPosition(const Component& component)
{
    const std::shared_ptr<Entity> owner = component.getOwner();
    // A component without an owner counts as sitting at the origin.
    return owner ? owner->getWorldTransform().getTranlation() : glm::vec3(0.0f);
}

bool SameBatch(const ParticleSystemCmp& a, const ParticleSystemCmp& b)
{
    if (a.getBlendMode() != b.getBlendMode())
        return false;
    const auto ra = a.getModel().getData().getUnderlyingResource();
    const auto rb = b.getModel().getData().getUnderlyingResource();
    // Equal handles batch together, two null ones included; different handles still do when both
    // resources carry the same name.
    if (ra == rb)
        return true;
    return ra && rb && ra->getName() == rb->getName();
}
} // namespace

void ParticleRenderer::RegisterParticleSystem(const std::shared_ptr<ParticleSystemCmp>& system)
{
    if (system)
        mActive.push_back(system);
}

void ParticleRenderer::UnregisterParticleSystem(const std::shared_ptr<ParticleSystemCmp>& system)
{
    // The active list is searched first, then the inactive one; a system in neither is ignored.
    if (!SwapRemove(mActive, system.get()))
        SwapRemove(mInactive, system.get());
}

void ParticleRenderer::RebuildLists(const glm::vec3& cameraPosition)
{
    const auto wakes = [](const std::shared_ptr<ParticleSystemCmp>& s) { return s->isActive(); };
    const auto sleeps = [](const std::shared_ptr<ParticleSystemCmp>& s) { return !s->isActive(); };
    // Stable moves between the two lists, keeping the order of both; the kept ones pass through a
    // scratch list that keeps its capacity from frame to frame.
    const auto moveInto = [this](SystemList& from, SystemList& to, const auto& predicate)
    {
        mKept.clear();
        for (std::shared_ptr<ParticleSystemCmp>& s : from)
            (predicate(s) ? to : mKept).push_back(std::move(s));
        // Swapping puts the kept systems back in their old order; mKept is left holding the
        // moved-from slots, which the clear drops.
        from.swap(mKept);
        mKept.clear();
    };
    moveInto(mInactive, mActive, wakes);
    // Waking runs first, so a system that just woke is checked again here and stays, since no flag
    // changes between the passes.
    moveInto(mActive, mInactive, sleeps);

    mDrawList.clear();
    for (const std::shared_ptr<ParticleSystemCmp>& system : mActive)
    {
        const glm::vec3 d = WorldPosition(*system) - cameraPosition;
        mDrawList.push_back({glm::dot(d, d), system.get()});
    }
    // Farthest first, equal distances in list order. An insertion sort keeps that order without the
    // temporary buffer of std::stable_sort, and the list is nearly sorted from one frame to the next.
    const auto farther = [](const DrawEntry& a, const DrawEntry& b)
    { return a.squaredDistance > b.squaredDistance; };
    for (auto next = mDrawList.begin(); next != mDrawList.end(); ++next)
        std::rotate(std::upper_bound(mDrawList.begin(), next, *next, farther), next, next + 1);
}

void ParticleRenderer::Render()
{
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    if (ISingleton<Graphics>::hasInstance())
        ISingleton<Graphics>::getInstance().EnableBlending(true, static_cast<Graphics::BLENDING_MODE>(4));
    // Depth writes stay off while particles draw so one transparent particle does not hide those
    // behind it, then are turned back on.
    glDepthMask(GL_FALSE);
    DrawSystems();
    glDepthMask(GL_TRUE);
}

void ParticleRenderer::DrawSystems()
{
    // Cleared before the early return, so a frame without program or camera reports no draws.
    mDrawSizes.clear();
    OGLProgram* program = mProgram.get();
    const std::shared_ptr<Camera3D> camera = getCamera3D();
    if (program == nullptr || !camera)
        return;
    program->Use();
    const glm::mat4 projection = camera->getProjMtx();
    program->setUniformMat4("proj_mtx", &projection[0][0]);
    const GLint viewspace = program->getUniformLocation("viewspace_mtx");
    const GLint colors = program->getUniformLocation("colors");

    const glm::vec3 cameraPosition = WorldPosition(*camera);
    RebuildLists(cameraPosition);
    // Without a frame-rate controller dt is zero and the systems do not advance.
    const float dt = ISingleton<FRC>::hasInstance() ? ISingleton<FRC>::getInstance().getDt() : 0.0f;
    Graphics* graphics = ISingleton<Graphics>::hasInstance() ? &ISingleton<Graphics>::getInstance() : nullptr;

    // Updates may destroy entities (queued) but never unregister at once; the list stays valid.
    for (std::size_t first = 0; first < mDrawList.size();)
    {
        ParticleSystemCmp& batch = *mDrawList[first].system;
        mTransforms.clear();
        mColours.clear();
        if (graphics != nullptr)
            graphics->EnableBlending(true, batch.getBlendMode());
        std::size_t next = first;
        // A run takes at least one system and grows while the next one matches the run's first
        // system, not the previous one.
        do
        {
            ParticleSystemCmp& system = *mDrawList[next].system;
            const glm::mat4 view =
                system.getEmitter()->getFacingCamera() ? camera->getViewMtxNoRot() : camera->getViewMtx();
            system.Update(dt, cameraPosition, view, mTransforms, mColours);
            ++next;
        } while (next < mDrawList.size() && SameBatch(*mDrawList[next].system, batch));

        Model& model = batch.getModel();
        // Particles go out in pieces of scChunk: 320 transforms give draws of 150, 150 and 20. A
        // run whose systems are all finished draws nothing.
        for (std::size_t w = 0; w < mTransforms.size(); w += scChunk)
        {
            const GLsizei n = static_cast<GLsizei>(std::min<std::size_t>(scChunk, mTransforms.size() - w));
            glUniformMatrix4fv(viewspace, n, GL_FALSE, &mTransforms[w][0][0]);
            glUniform4fv(colors, n, &mColours[w][0]);
            // Every system in the run is drawn with the first system's model.
            model.Draw(n, false, true);
            mDrawSizes.push_back(static_cast<unsigned>(n));
        }
        first = next;
    }
}

} // namespace Gfx
