#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/RTTI.h"
#include "gfx/IRenderer.h"
#include "gfx/RenderableCmpGroup.h"

namespace Gfx
{

// InstancedRenderer: files its renderables by model name, one group per model (created with the first
// renderable of a model and kept, even when empty), and draws each group, in the byte order of the model
// names, with instanced draws of at most 150 instances: the pools' "viewspace_mtx", "colors" and (lit
// only) "emiss_intensity" arrays are uploaded as they are. Every layer has three: "InstancedRenderer"
// ("deferred_instanced.prog", lit, into the G-buffer), "UnlitRenderer" ("unlit.prog") and
// "SpriteRenderer" ("sprite.prog", blended without depth test) in the unlit objects stage. A renderable
// whose model handle refers to no model resource is refused with a warning. Main thread only.
class InstancedRenderer : public IRenderer
{
public:
    RTTI_DECLARE_TYPE;

    using GroupMap = std::map<std::string, RenderableCmpGroup>;

    explicit InstancedRenderer(const std::string& name) : IRenderer(name) {}

    void Render() override;
    void PrepareRenderables() override;
    void PrepareShadowCasters() override;
    void RegisterRenderable(const std::shared_ptr<RenderableCmp>& renderable) override;
    void UnregisterRenderable(const std::shared_ptr<RenderableCmp>& renderable) override;
    std::uint32_t getRenderableCount() const override;

    const GroupMap& getGroupMap() const { return mGroupsByModel; }
    // The instance count of every instanced draw of the last Render, in draw order (one entry per pool
    // drawn, whatever the number of meshes).
    const std::vector<std::uint32_t>& getLastDrawSizes() const { return mDrawSizes; }

private:
    GroupMap mGroupsByModel;
    std::vector<std::uint32_t> mDrawSizes;
};

// Draws one group of renderables sharing a model with the current program: per pool of the group's set
// that holds instances, "viewspace_mtx", "colors" and (when asked) "emiss_intensity" uploaded at the
// locations OpenGL gives for them, then the first renderable's model drawn with that many instances.
// Appends each draw's instance count to `sizes`.
void DrawInstancedGroup(OGLProgram& program, RenderableCmpGroup& group, bool lit, bool emissive,
                        std::vector<std::uint32_t>& sizes);

// The bookkeeping of the renderers that file renderables by model name (one group per model, kept when it
// empties). Adding or removing a renderable whose model does not resolve, or removing one of a model
// without a group, is refused with the warnings below, naming `place`.
void PrepareModelGroups(std::map<std::string, RenderableCmpGroup>& groups, const Camera& camera);
void PrepareModelGroupCasters(std::map<std::string, RenderableCmpGroup>& groups);
void AddToModelGroup(std::map<std::string, RenderableCmpGroup>& groups,
                     const std::shared_ptr<RenderableCmp>& renderable, const char* place);
void RemoveFromModelGroup(std::map<std::string, RenderableCmpGroup>& groups,
                          const std::shared_ptr<RenderableCmp>& renderable, const char* place);
std::uint32_t CountModelGroups(const std::map<std::string, RenderableCmpGroup>& groups);

// The warning of a renderer refusing a renderable whose model handle refers to no model resource.
void WarnInvalidModel(const char* place, const RenderableCmp& renderable);
// The warning of a renderer asked to unregister a renderable of a model it has no group for.
void WarnModelNotRegistered(const char* place, const RenderableCmp& renderable);

} // namespace Gfx
