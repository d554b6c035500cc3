#include "gfx/Layer.h"

#include "core/Console.h"
#include "core/TypeSerializer.h"
#include "gfx/Camera.h"
#include "gfx/Graphics.h"
#include "gfx/IRenderer.h"
#include "gfx/ParticleRenderer.h"
#include "gfx/TextRenderer.h"
#include "world/Entity.h"

RTTI_DEFINE_TYPE(Gfx::Layer, "class Gfx::Layer", IBase);

namespace Gfx
{

Layer::Layer() = default;

Layer::~Layer() = default;

void Layer::Load(const Json::Value& value)
{
    if (!value.isObject())
        return;
    TypeSerializer::Load(value["name"], mName);
    TypeSerializer::Load(value["camera_name"], mCameraName);
    const Json::Value& visible = value["visible"];
    if (!visible.isNull())
        mbVisible = visible.asBool();
}

void Layer::AddRenderer(const std::shared_ptr<IRenderer>& renderer)
{
    if (!renderer)
        return;
    renderer->setLayer(shared_from_this());
    mRenderers.push_back(renderer);
}

std::shared_ptr<IRenderer> Layer::getRenderer(const std::string& name) const
{
    for (const std::shared_ptr<IRenderer>& renderer : mRenderers)
        if (renderer->getName() == name)
            return renderer;
    detail::LogWarning("Gfx::Layer::getRenderer", "Renderer '", name, "' not found.");
    return nullptr;
}

std::shared_ptr<IRenderer> Layer::getRenderer(unsigned index) const
{
    if (index < mRenderers.size())
        return mRenderers[index];
    detail::LogWarning("Gfx::Layer::getRenderer", "In renderer: '", mName, "' Index ", index,
                       " is out of boundaries.");
    return nullptr;
}

unsigned Layer::getRenderableCount() const
{
    unsigned count = 0;
    for (const std::shared_ptr<IRenderer>& renderer : mRenderers)
        count += renderer->getRenderableCount();
    return count;
}

void Layer::RenderRenderer(const char* name)
{
    for (const std::shared_ptr<IRenderer>& renderer : mRenderers)
        if (renderer->getName() == name)
        {
            renderer->Render();
            return;
        }
}

void Layer::Initialize()
{
    // The renderers of texts and particles (the model renderers join them as they are built).
    const auto add = [this](const std::shared_ptr<IRenderer>& renderer, const char* program, bool lit) {
        AddRenderer(renderer);
        renderer->setProgram(program);
        renderer->setLit(lit);
    };
    add(Memory::MakeShared<TextRenderer>("TextRenderer"), "text_shader.prog", false);
    add(Memory::MakeShared<ParticleRenderer>("ParticleRenderer"), "particles_deferred_instanced.prog", true);
    add(Memory::MakeShared<ParticleRenderer>("ParticleUnlitRenderer"), "particles_deferred_instanced.prog", false);
    add(Memory::MakeShared<ParticleRenderer>("VolumetricParticleRenderer"), "volumetric_unlit_particles.prog",
        false);

    mpGraphics = ISingleton<Graphics>::hasInstance() ? &ISingleton<Graphics>::getInstance() : nullptr;
    mLightingMode = 0;
}

void Layer::Render()
{
    // The render stages draw into the window's frame buffer once they are in place.
}

std::shared_ptr<Camera> Layer::getCamera()
{
    if (mCamera.expired())
        setCamera(mCameraName);
    std::shared_ptr<Camera> camera = mCamera.lock();
    if (!camera)
        detail::LogWarning("Gfx::Layer::getCamera", "In layer '", mName, "' getting null camera.");
    return camera;
}

void Layer::setCamera(const std::string& name)
{
    std::shared_ptr<Camera> camera;
    if (ISingleton<Graphics>::hasInstance())
        camera = ISingleton<Graphics>::getInstance().getCamera(name);
    if (!camera)
    {
        detail::LogWarning("Gfx::Layer::setCamera", "Tried to set a null camera.");
        return;
    }
    setCamera(camera);
}

void Layer::setCamera(const std::shared_ptr<Camera>& camera)
{
    if (!camera)
    {
        detail::LogWarning("Gfx::Layer::setCamera", "Tried to set a null camera.");
        return;
    }
    mCamera = camera;
    if (const std::shared_ptr<Entity> owner = camera->getOwner())
        mCameraName = owner->getName().c_str();
}

} // namespace Gfx
