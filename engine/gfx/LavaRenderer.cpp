/*
 * Implements the lava renderer on the shared model-group helpers, adding three fixed textures
 * looked up on the first draw and a looping animation of one float. Render prepares the groups and
 * sets the camera uniforms. It then binds the textures, advances the animation by the FRC time
 * step and uploads its value before drawing each group.
 */
#include "gfx/LavaRenderer.h"

#include <glm/gtc/type_ptr.hpp>

#include "gfx/Camera3D.h"
#include "gfx/InstancedRenderer.h"
#include "gfx/Model.h"
#include "gfx/RenderableCmp.h"
#include "platform/FRC.h"

RTTI_DEFINE_TYPE(Gfx::LavaRenderer, "class Gfx::LavaRenderer", Gfx::IRenderer);

namespace Gfx
{

LavaRenderer::LavaRenderer(const std::string& name) : IRenderer(name) {}

LavaRenderer::~LavaRenderer() = default;

void LavaRenderer::PrepareRenderables()
{
    // Unlike InstancedRenderer, the groups are prepared only for a perspective camera.
    if (const std::shared_ptr<Camera3D> camera = getCamera3D())
        PrepareModelGroups(mGroupsByModel, *camera);
}

void LavaRenderer::RegisterRenderable(const std::shared_ptr<RenderableCmp>& renderable)
{
    AddToModelGroup(mGroupsByModel, renderable, "Gfx::LavaRenderer::RegisterRenderable");
}

void LavaRenderer::UnregisterRenderable(const std::shared_ptr<RenderableCmp>& renderable)
{
    RemoveFromModelGroup(mGroupsByModel, renderable, "Gfx::LavaRenderer::UnregisterRenderable");
}

std::uint32_t LavaRenderer::getRenderableCount() const
{
    return CountModelGroups(mGroupsByModel);
}

void LavaRenderer::SetUpAnimation()
{
    mTimeAnimation.interp_function = InterpFn::SmoothStep;
    mTimeAnimation.frames.emplace_back(2.0f, 0.0f, 0.6f, 0.0f);
    mTimeAnimation.frames.emplace_back(2.0f, 0.6f, 0.0f, 0.0f);
    mTimeAnimation.loop = true;
    // The interpolator writes mLavaValue through this raw pointer, which stays bound to this
    // object.
    mTimeAnimation.target = &mLavaValue;
    mTimeAnimation.Start();
    mbAnimationSetUp = true;
}

void LavaRenderer::Render()
{
    if (mGroupsByModel.empty())
        return;
    if (mGroups.size() != mGroupsByModel.size())
    {
        mGroups.clear();
        for (auto& entry : mGroupsByModel)
            mGroups.push_back(&entry.second);
    }
    OGLProgram* program = mProgram.get();
    // Returning here leaves the textures and the animation untouched, so their setup waits for a
    // frame that has both a program and a perspective camera.
    if (program == nullptr || !getCamera3D())
        return;
    PrepareRenderables();
    SetCameraUniforms(*program);

    if (!mbTexturesResolved)
    {
        // Looked up once: a missing file is logged once, not every frame.
        mbTexturesResolved = true;
        // A name that does not resolve leaves get() null, and the loop below skips that unit.
        mLava.Assign("Lava_e.png");
        mDisplacement.Assign("water_displacement.jpg");
        mHeight.Assign("height_map6_d.png");
    }
    int unit = 0;
    // Units follow list order: lava on 0, displacement on 1, height on 2. A missing texture still
    // advances the unit and leaves that unit's previous binding in place.
    for (ResourceWrapper<Texture>* handle : {&mLava, &mDisplacement, &mHeight})
    {
        if (Texture* texture = handle->get())
            texture->Bind(unit);
        ++unit;
    }

    if (!mbAnimationSetUp)
        SetUpAnimation();
    // With no FRC singleton the step is 0, so the value does not advance.
    const float dt = ISingleton<FRC>::hasInstance() ? ISingleton<FRC>::getInstance().getDt() : 0.0f;
    mTimeAnimation.Update(dt);
    program->setUniformFloat("what_the_fuck", mLavaValue);

    for (auto& entry : mGroupsByModel)
        RenderGroup(*program, entry.second);
}

void LavaRenderer::RenderGroup(OGLProgram& program, RenderableCmpGroup& group)
{
    if (group.empty())
        return;
    Model& model = group.getRenderables().front()->getModel();
    const GLint matrices = program.getUniformLocation("viewspace_mtx");
    const MatrixPoolSet& pools = group.getPools();
    for (std::uint32_t i = 0; i <= pools.getCurrent() && i < pools.getPools().size(); ++i)
    {
        const MatrixPool& pool = *pools.getPools()[i];
        const GLsizei n = static_cast<GLsizei>(pool.count);
        if (n == 0)
            continue;
        glUniformMatrix4fv(matrices, n, GL_FALSE, glm::value_ptr(pool.matrices[0]));
        // Only the matrices are uploaded per instance; there are no colour or emissive arrays.
        model.Draw(n, mbLit, false);
    }
}

} // namespace Gfx
