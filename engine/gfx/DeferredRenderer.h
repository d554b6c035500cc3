#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/RTTI.h"
#include "gfx/IRenderer.h"
#include "gfx/RenderableCmpGroup.h"

namespace Gfx
{

// DeferredRenderer: draws its renderables into the G-buffer one draw per mesh and renderable, without
// instancing: "viewspace_mtx" (view x world) and "color" per renderable, the mapping flags at location 10.
// Every layer has one ("DeferredRenderer", "deferred.prog", lit); the "GBuffer rendering" stage renders it
// after the static, instanced and lava renderers. It keeps every registered renderable, whatever its
// model, in one group (a renderable registered twice is drawn twice); one whose model yields no data is
// not drawn. Main thread only, with the GL context current.
class DeferredRenderer : public IRenderer
{
public:
    RTTI_DECLARE_TYPE;

    explicit DeferredRenderer(const std::string& name);

    void Render() override;
    void PrepareRenderables() override;
    void PrepareShadowCasters() override;
    void RegisterRenderable(const std::shared_ptr<RenderableCmp>& renderable) override;
    void UnregisterRenderable(const std::shared_ptr<RenderableCmp>& renderable) override;
    std::uint32_t getRenderableCount() const override { return static_cast<std::uint32_t>(mGroup.size()); }

    RenderableCmpGroup& getGroup() { return mGroup; }

private:
    RenderableCmpGroup mGroup;
};

} // namespace Gfx
