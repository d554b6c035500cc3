/*
 * Ties a particle system component to its layer's renderer and drives its emitter. Register looks
 * up the renderer by layer and renderer name and remembers it, and Unregister reaches only that
 * remembered one. InternalInit binds the emitter to sibling components, Load reads the JSON
 * settings, and Update runs the emitter once per frame for the renderer.
 */
#include "gfx/ParticleSystemCmp.h"

#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "core/Console.h"
#include "core/TypeSerializer.h"
#include "gfx/IRenderer.h"
#include "gfx/Layer.h"
#include "gfx/ParticleAnimators.h"
#include "gfx/ParticleSpawners.h"
#include "physics/SimulationRegionEvents.h"
#include "world/Entity.h"

RTTI_DEFINE_TYPE(ParticleSystemCmp, "class ParticleSystemCmp", Component);
CREATOR_REGISTER(ParticleSystemCmp);

PROPERTIES_BEGIN(ParticleSystemCmp)
PROPERTY("particle_model", mModel);
PROPERTY("destroy_when_finished", mbDestroyWhenFinished);
PROPERTY("blend_mode", mBlendMode);
PROPERTY("emitter", mEmitter);
PROPERTIES_END

ParticleSystemCmp::ParticleSystemCmp(const ParticleSystemCmp& other)
    : Component(other), mModel(other.mModel), mbDestroyWhenFinished(other.mbDestroyWhenFinished),
      mBlendMode(other.mBlendMode), mbEmitInLocal(other.mbEmitInLocal), mEmitter(other.mEmitter),
      mLayerName(other.mLayerName), mRendererName(other.mRendererName)
{
}

ParticleSystemCmp::~ParticleSystemCmp() = default;

std::shared_ptr<Gfx::Layer> ParticleSystemCmp::getLayer() const
{
    // Without a Graphics instance there is no layer, and so no renderer.
    if (!ISingleton<Gfx::Graphics>::hasInstance())
        return nullptr;
    return ISingleton<Gfx::Graphics>::getInstance().getLayer(mLayerName);
}

std::shared_ptr<Gfx::IRenderer> ParticleSystemCmp::getRenderer() const
{
    // A missing layer or renderer is logged once by its lookup; the system is then not drawn.
    const std::shared_ptr<Gfx::Layer> layer = getLayer();
    return layer ? layer->getRenderer(mRendererName) : nullptr;
}

void ParticleSystemCmp::Register()
{
    const std::shared_ptr<Gfx::IRenderer> renderer = getRenderer();
    // Stored even when empty, so Unregister then does nothing.
    mRegisteredRenderer = renderer;
    if (renderer)
        renderer->RegisterParticleSystem(std::static_pointer_cast<ParticleSystemCmp>(SharedFromThis()));
}

void ParticleSystemCmp::Unregister()
{
    // The renderer it registered with: a system that found none is not looked up (and logged) again.
    const std::shared_ptr<Gfx::IRenderer> renderer = mRegisteredRenderer.lock();
    // Cleared before the call, so a second Unregister finds nothing to remove.
    mRegisteredRenderer.reset();
    if (renderer)
        renderer->UnregisterParticleSystem(std::static_pointer_cast<ParticleSystemCmp>(SharedFromThis()));
}

void ParticleSystemCmp::InternalInit()
{
    const std::shared_ptr<Entity> owner = getOwner();
    // An ownerless component binds nothing and leaves the emitter unreset.
    if (!owner)
        return;
    owner->getEventHandler().register_handler(this, &ParticleSystemCmp::OnSimRegionDeactivationEvent);
    mEmitter.setSpawner(owner->getComponent<ParticleSpawnerCmp>());
    mEmitter.setPositionAnimator(owner->getComponent<PositionParticleAnimatorCmp>());
    mEmitter.setColorAnimator(owner->getComponent<ColorParticleAnimatorCmp>());
    // Reset runs only after the spawner and animators are bound.
    mEmitter.Reset();
}

void ParticleSystemCmp::Load(const Json::Value& value)
{
    // Anything but a JSON object is ignored and every field keeps its value.
    if (!value.isObject())
        return;
    TypeSerializer::Load(value["layer_name"], mLayerName);
    TypeSerializer::Load(value["renderer_name"], mRendererName);
    TypeSerializer::Load(value["emit_in_local"], mbEmitInLocal);
    TypeSerializer::Load(value["destroy_when_finished"], mbDestroyWhenFinished);
    if (value.isMember("particle_model"))
        mModel.Load(value["particle_model"]);
    const Json::Value& blend = value["blend_mode"];
    if (!blend.isNull())
    {
        static const char* const names[] = {"ALPHA", "ADDITIVE", "MULTIPLY", "SCREEN"};
        // A non-string value becomes an empty name, which matches nothing and is logged.
        const std::string name = blend.isString() ? blend.asString() : std::string();
        bool known = false;
        for (int mode = 0; mode < 4; ++mode)
            if (name == names[mode])
            {
                // The index into names is the mode: "SCREEN" gives mode 3.
                mBlendMode = static_cast<Gfx::Graphics::BLENDING_MODE>(mode);
                known = true;
            }
        if (!known)
            detail::LogWarning("ParticleSystemCmp::Load", "Unknown blend mode.");
    }
    // Checked after the model key, so the fallback applies only when that key is missing or gave
    // no valid data.
    if (!mModel.getData().isValid())
        mModel.getData().Assign("ParticleCube");
    if (value.isMember("Emitter"))
        mEmitter.Load(value["Emitter"]);
}

void ParticleSystemCmp::OnSimRegionDeactivationEvent(const SimRegionDeactivationEvent&)
{
    mEmitter.FreeAllParticles();
}

void ParticleSystemCmp::Update(float dt, const glm::vec3& cameraPosition, const glm::mat4& base,
                               Particles::ParticleEmitter::MatrixList& matrices,
                               Particles::ParticleEmitter::ColorList& colours)
{
    // A finished emitter is neither updated nor checked for destruction here.
    if (mEmitter.isFinished())
        return;
    const std::shared_ptr<Entity> owner = getOwner();
    const glm::vec3 ownerPosition = owner ? owner->getWorldTransform().getTranlation() : glm::vec3(0.0f);
    glm::mat4 emitterBase = base;
    if (mbEmitInLocal)
    {
        mEmitter.setPosition(glm::vec3(0.0f));
        // In local space the emitter sits at the origin and the owner's position goes into the
        // base matrix, so live particles move with the owner: an owner at (5, 0, 0) shifts every
        // particle 5 along x.
        emitterBase = base * glm::translate(glm::mat4(1.0f), ownerPosition);
    }
    else
        mEmitter.setPosition(ownerPosition);
    mEmitter.Update(dt, cameraPosition, ownerPosition, mbEmitInLocal, emitterBase, matrices, colours);
    // Destroys the owner only in the frame the emitter finishes, since a finished emitter returns
    // early above.
    if (mbDestroyWhenFinished && mEmitter.isFinished() && owner)
        owner->Destroy();
}
