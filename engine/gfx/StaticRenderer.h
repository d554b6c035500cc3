#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/RTTI.h"
#include "gfx/IRenderer.h"
#include "gfx/RenderableCmpGroup.h"

namespace Gfx
{

// StaticRenderer: the instanced renderer of geometry that never moves ("StaticRenderer",
// "deferred_instanced.prog", lit, into the G-buffer); its groups are also what the static shadow bake
// draws. It differs from InstancedRenderer in keeping its groups in a hash map (visited in the map's
// order), setting the camera's "proj_mtx", "near_plane" and "far_plane", and always uploading the mapping
// flags and the emissive intensities. Main thread only.
class StaticRenderer : public IRenderer
{
public:
    RTTI_DECLARE_TYPE;

    using GroupMap = std::unordered_map<std::string, RenderableCmpGroup>;

    explicit StaticRenderer(const std::string& name) : IRenderer(name) {}

    void Render() override;
    void PrepareRenderables() override;
    void PrepareShadowCasters() override;
    void RegisterRenderable(const std::shared_ptr<RenderableCmp>& renderable) override;
    void UnregisterRenderable(const std::shared_ptr<RenderableCmp>& renderable) override;
    std::uint32_t getRenderableCount() const override;

    // Rebuilds the group list when its length differs from the number of groups.
    void RebuildRenderableArray();
    const GroupMap& getGroupMap() const { return mGroupsByModel; }
    const std::vector<std::uint32_t>& getLastDrawSizes() const { return mDrawSizes; }

private:
    GroupMap mGroupsByModel;
    std::vector<std::uint32_t> mDrawSizes;
};

} // namespace Gfx
