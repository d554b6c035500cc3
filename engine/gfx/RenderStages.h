#pragma once

#include <functional>
#include <memory>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Gfx
{

class FrameBuffer;
class Graphics;
class StageTimes;

// RenderStage: one pass of a layer or an effect: a callback from the incoming frame buffer to the
// outgoing one, and the depth-test, wireframe, blending and culling states it runs with. The callback is
// shared, so a run that must keep it alive while a stage adds stages takes a reference, not a copy.
struct RenderStage
{
    std::shared_ptr<const std::function<FrameBuffer&(FrameBuffer&)>> callback;
    std::string name;
    bool depth_test = false;
    bool wireframe = false;
    bool blending = false;
    int cull_state = 0; // Graphics::CULL_STATE
};

// RenderStages: an owner's ordered list of stages (layers, the bloom) and its table of stages by name
// (blurs, ambient occlusion, lighting). The owner sets itself and the graphics system in its Initialize
// and adds its stages once; Render runs the list in order, RenderStage one named stage. Before each
// callback the stage's states are applied through the graphics system's cache: depth test and polygon
// mode only on a change, culling through Graphics::SetCullState, the alpha blend function and the blend
// switch on every stage. A frame buffer passes from stage to stage by reference. Main thread only.
class RenderStages
{
public:
    using Callback = std::function<FrameBuffer&(FrameBuffer&)>;

    template <typename Owner> void setOwner(Owner* owner, Graphics* graphics)
    {
        mpOwner = owner;
        mpGraphics = graphics;
    }
    void* getOwner() const { return mpOwner; }
    Graphics* getGraphics() const { return mpGraphics; }

    // Appends a stage whose callback is the owner's member function.
    template <typename Owner>
    void AddStage(bool depthTest, bool wireframe, bool blending, int cullState,
                  FrameBuffer& (Owner::*member)(FrameBuffer&), const std::string& name)
    {
        Owner* owner = static_cast<Owner*>(mpOwner);
        AddStage(
            depthTest, wireframe, blending, cullState,
            [owner, member](FrameBuffer& in) -> FrameBuffer& { return (owner->*member)(in); }, name);
    }
    void AddStage(bool depthTest, bool wireframe, bool blending, int cullState, Callback callback,
                  const std::string& name);

    // Registers (or replaces) the stage of that name in the table.
    template <typename Owner>
    void AddNamedStage(FrameBuffer& (Owner::*member)(FrameBuffer&), const std::string& name, bool depthTest,
                       bool wireframe, bool blending, int cullState)
    {
        Owner* owner = static_cast<Owner*>(mpOwner);
        AddNamedStage([owner, member](FrameBuffer& in) -> FrameBuffer& { return (owner->*member)(in); }, name,
                      depthTest, wireframe, blending, cullState);
    }
    void AddNamedStage(Callback callback, const std::string& name, bool depthTest, bool wireframe,
                       bool blending, int cullState);

    // Runs every stage in order, each on what the previous one returned; no stage returns `in`.
    FrameBuffer& Render(FrameBuffer& in);
    // Runs the named stage; a name never registered returns `in` unchanged.
    FrameBuffer& RenderStage(std::string_view name, FrameBuffer& in);

    const std::vector<Gfx::RenderStage>& getStages() const { return mStages; }
    const Gfx::RenderStage* getNamedStage(const std::string& name) const;

private:
    void ApplyStates(const Gfx::RenderStage& stage);
    StageTimes* Times() const;

    std::vector<Gfx::RenderStage> mStages;
    std::map<std::string, Gfx::RenderStage, std::less<>> mNamedStages;
    void* mpOwner = nullptr;
    Graphics* mpGraphics = nullptr;
};

} // namespace Gfx
