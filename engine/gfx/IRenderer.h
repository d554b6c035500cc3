#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/IBase.h"
#include "core/RTTI.h"
#include "gfx/OGLProgram.h"
#include "world/ResourceWrapper.h"

class Camera;
class Camera3D;
class ParticleSystemCmp;
class RenderableCmp;

namespace Gfx
{

class Layer;
class RenderableCmpGroup;

// IRenderer: the base of the renderers, each drawing one kind of thing for one layer. The layer creates
// its renderers by type name when it is set up, gives each its program (setProgram) and its lit flag,
// and its render stages call Render; components register with the renderer named in them (renderables
// through RegisterRenderable, particle systems through RegisterParticleSystem). The renderer holds its
// layer weakly. Main thread only, with the GL context current.
class IRenderer : public IBase
{
public:
    RTTI_DECLARE_TYPE;

    using GroupList = std::vector<RenderableCmpGroup*>;

    explicit IRenderer(const std::string& name) : mName(name) {}
    ~IRenderer() override = default;

    virtual void Render() = 0;
    virtual GroupList& getRenderableGroups() { return mGroups; }
    virtual void PrepareRenderables() = 0;
    virtual void PrepareShadowCasters() = 0;
    virtual void RegisterRenderable(const std::shared_ptr<RenderableCmp>& renderable) = 0;
    virtual void UnregisterRenderable(const std::shared_ptr<RenderableCmp>& renderable) = 0;
    virtual void RegisterParticleSystem(const std::shared_ptr<ParticleSystemCmp>&) {}
    virtual void UnregisterParticleSystem(const std::shared_ptr<ParticleSystemCmp>&) {}
    virtual std::uint32_t getRenderableCount() const { return 0; }

    // The program resource of that name; none: "In renderer '<name>' trying to assign non existing
    // program '<program>'." is logged and the previous program stays.
    void setProgram(const std::string& programName);
    OGLProgram* getProgram() const { return mProgram.get(); }

    // The layer's camera as a perspective camera (empty when it has none or another kind), the program
    // made current with its "proj_mtx", "near_plane" and "far_plane". Returns the camera.
    std::shared_ptr<Camera3D> SetCameraUniforms(OGLProgram& program);
    std::shared_ptr<Camera3D> getCamera3D() const;
    // The layer's camera of any kind (the menus' is flat), or empty.
    std::shared_ptr<Camera> getCamera() const;

    void setLayer(const std::shared_ptr<Layer>& layer) { mLayer = layer; }
    std::shared_ptr<Layer> getLayer() const { return mLayer.lock(); }
    const std::string& getName() const { return mName; }
    bool isLit() const { return mbLit; }
    void setLit(bool lit) { mbLit = lit; }

protected:
    ResourceWrapper<OGLProgram> mProgram;
    std::weak_ptr<Layer> mLayer;
    std::string mName;
    bool mbLit = false;
    GroupList mGroups;
};

} // namespace Gfx
