#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "core/RTTI.h"
#include "gfx/IRenderer.h"
#include "gfx/ParticleEmitter.h"

class ParticleSystemCmp;

namespace Gfx
{

// ParticleRenderer: draws and advances the particle systems registered with it. Every layer has three:
// "ParticleRenderer" (into the G-buffer), "ParticleUnlitRenderer" (unlit objects stage) and
// "VolumetricParticleRenderer" (volumetric particles stage). Render walks the active systems farthest
// first (squared distance of the owner to the camera's owner), calls each system's Update with the
// frame's time step (so systems of a layer that is not drawn do not advance), and batches neighbouring
// systems that share a particle model and blend mode into instanced draws of at most scChunk particles,
// with alpha blending and no depth writes. Systems whose active flag is clear wait in an inactive list
// and are neither updated nor drawn. The lists hold the systems strongly between Register and Unregister.
// Main thread only.
class ParticleRenderer : public IRenderer
{
public:
    RTTI_DECLARE_TYPE;

    // Instances per draw: the length of the "viewspace_mtx" and "colors" arrays of the programs.
    static constexpr unsigned scChunk = 150;

    using SystemList = std::vector<std::shared_ptr<ParticleSystemCmp>>;
    struct DrawEntry
    {
        float squaredDistance;
        ParticleSystemCmp* system;
    };

    explicit ParticleRenderer(const std::string& name) : IRenderer(name) {}

    void Render() override;
    void PrepareRenderables() override {}
    void PrepareShadowCasters() override {}
    void RegisterRenderable(const std::shared_ptr<RenderableCmp>&) override {}
    void UnregisterRenderable(const std::shared_ptr<RenderableCmp>&) override {}
    void RegisterParticleSystem(const std::shared_ptr<ParticleSystemCmp>& system) override;
    void UnregisterParticleSystem(const std::shared_ptr<ParticleSystemCmp>& system) override;

    const SystemList& getActiveSystems() const { return mActive; }
    const SystemList& getInactiveSystems() const { return mInactive; }
    // The order of the last frame's draw (farthest first).
    const std::vector<DrawEntry>& getDrawList() const { return mDrawList; }
    // Particles per draw of the last Render, in draw order.
    const std::vector<unsigned>& getLastDrawSizes() const { return mDrawSizes; }

private:
    void RebuildLists(const glm::vec3& cameraPosition);
    void DrawSystems();

    std::vector<DrawEntry> mDrawList;
    GroupList mNoGroups;
    SystemList mActive;
    SystemList mInactive;
    SystemList mKept;
    Particles::ParticleEmitter::ColorList mColours;
    Particles::ParticleEmitter::MatrixList mTransforms;
    std::vector<unsigned> mDrawSizes;
};

} // namespace Gfx
