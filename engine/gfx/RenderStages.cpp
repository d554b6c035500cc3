/*
 * Holds an ordered list of render stages and a table of stages by name; each stage is a callback
 * plus depth, wireframe, blending and cull settings. Render runs the list in order, applying and
 * timing each stage, and passes each stage's output frame buffer to the next. RenderStage runs one
 * named stage the same way.
 */
#include "gfx/RenderStages.h"

#include "gfx/FrameBuffer.h"
#include "gfx/Graphics.h"
#include "gfx/StageTimes.h"

namespace Gfx
{

void RenderStages::AddStage(bool depthTest, bool wireframe, bool blending, int cullState, Callback callback,
                            const std::string& name)
{
    Gfx::RenderStage stage;
    // Kept in a shared_ptr so a running callback survives the list growing under it.
    stage.callback = std::make_shared<const Callback>(std::move(callback));
    stage.name = name;
    stage.depth_test = depthTest;
    stage.wireframe = wireframe;
    stage.blending = blending;
    stage.cull_state = cullState;
    mStages.push_back(std::move(stage));
}

void RenderStages::AddNamedStage(Callback callback, const std::string& name, bool depthTest, bool wireframe,
                                 bool blending, int cullState)
{
    // operator[] creates the entry or overwrites a stage already added under that name.
    Gfx::RenderStage& stage = mNamedStages[name];
    stage.callback = std::make_shared<const Callback>(std::move(callback));
    stage.name = name;
    stage.depth_test = depthTest;
    stage.wireframe = wireframe;
    stage.blending = blending;
    stage.cull_state = cullState;
}

const Gfx::RenderStage* RenderStages::getNamedStage(const std::string& name) const
{
    auto found = mNamedStages.find(name);
    return found == mNamedStages.end() ? nullptr : &found->second;
}

StageTimes* RenderStages::Times() const
{
    // Without Graphics there are no times, and the stage timer gets null.
    return mpGraphics ? &mpGraphics->getStageTimes() : nullptr;
}

void RenderStages::ApplyStates(const Gfx::RenderStage& stage)
{
    if (!mpGraphics)
        return;
    mpGraphics->EnableDepthTesting(stage.depth_test);
    mpGraphics->EnableWireframeRender(stage.wireframe);
    mpGraphics->SetCullState(static_cast<Graphics::CULL_STATE>(stage.cull_state));
    // Blending is always switched with the ALPHA mode, whatever the stage.
    mpGraphics->EnableBlending(stage.blending, Graphics::ALPHA);
}

FrameBuffer& RenderStages::Render(FrameBuffer& in)
{
    FrameBuffer* current = &in;
    // A stage may add stages: the count is read again after each one.
    for (std::size_t i = 0; i < mStages.size(); ++i)
    {
        ApplyStates(mStages[i]);
        // Held while it runs: a stage that adds stages may move the list.
        const std::shared_ptr<const Callback> callback = mStages[i].callback;
        const ScopedStageTime time(Times(), mStages[i].name.c_str());
        current = &(*callback)(*current);
    }
    // An empty list returns the input buffer.
    return *current;
}

FrameBuffer& RenderStages::RenderStage(std::string_view name, FrameBuffer& in)
{
    auto found = mNamedStages.find(name);
    if (found == mNamedStages.end())
        return in;
    ApplyStates(found->second);
    const ScopedStageTime time(Times(), found->second.name.c_str());
    const std::shared_ptr<const Callback> callback = found->second.callback;
    return (*callback)(in);
}

} // namespace Gfx
