#pragma once

#include <memory>
#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "gfx/Graphics.h"
#include "gfx/Model.h"
#include "gfx/ParticleEmitter.h"
#include "world/Component.h"

struct SimRegionDeactivationEvent;

namespace Gfx
{
class IRenderer;
class Layer;
} // namespace Gfx

// ParticleSystemCmp: makes its entity a particle effect. Owns its emitter, the model every particle is
// drawn with ("ParticleCube" unless the data names one), a blend mode and the names of the layer
// ("World") and renderer ("ParticleRenderer") that draw it.
//
// Register hands it to that renderer (a missing layer or renderer is logged once by its lookup and the
// system is then simply not drawn); InternalInit binds the emitter to the spawner, position animator and
// colour animator on the same entity, resets the emitter and registers OnSimRegionDeactivationEvent on
// the owner, so when the owner's simulation region goes inactive the live particles are dropped (the
// emission state stays). Once a frame the renderer calls Update, which places the emitter at the owner's
// world position (or, emitting in local space, moves every particle with the owner) and runs it; with
// destroy_when_finished the entity is destroyed in the frame its last particle dies. Main thread only.
class ParticleSystemCmp : public Component
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    ParticleSystemCmp() = default;
    // Copies every field, the emitter with its live particles included; the copy is registered nowhere.
    ParticleSystemCmp(const ParticleSystemCmp& other);
    ~ParticleSystemCmp() override;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "ParticleSystemCmp"; }
    void InternalInit() override;
    void Register() override;
    void Unregister() override;

    // "layer_name", "renderer_name", "emit_in_local", "destroy_when_finished", "particle_model",
    // "blend_mode" ("ALPHA", "ADDITIVE", "MULTIPLY", "SCREEN"; any other text is logged and keeps the
    // mode), "Emitter" (the emitter's own keys). A component left without model data gets "ParticleCube".
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    // Frees every live particle and the pool's storage.
    void OnSimRegionDeactivationEvent(const SimRegionDeactivationEvent&);

    // Runs the emitter for one frame, appending one matrix (base x the particle's transform) and one
    // colour per live particle; a finished emitter appends nothing.
    void Update(float dt, const glm::vec3& cameraPosition, const glm::mat4& base,
                Particles::ParticleEmitter::MatrixList& matrices,
                Particles::ParticleEmitter::ColorList& colours);

    Particles::ParticleEmitter* getEmitter() { return &mEmitter; }
    const Gfx::Model& getModel() const { return mModel; }
    Gfx::Model& getModel() { return mModel; }
    Gfx::Graphics::BLENDING_MODE getBlendMode() const { return mBlendMode; }
    void setBlendMode(Gfx::Graphics::BLENDING_MODE mode) { mBlendMode = mode; }
    const std::string& getLayerName() const { return mLayerName; }
    const std::string& getRendererName() const { return mRendererName; }
    bool isEmittingInLocal() const { return mbEmitInLocal; }
    bool& getDestroyWhenFinished() { return mbDestroyWhenFinished; }

private:
    std::shared_ptr<Gfx::Layer> getLayer() const;
    std::shared_ptr<Gfx::IRenderer> getRenderer() const;

    Gfx::Model mModel;
    bool mbDestroyWhenFinished = false;
    Gfx::Graphics::BLENDING_MODE mBlendMode = Gfx::Graphics::ADDITIVE;
    bool mbEmitInLocal = false;
    Particles::ParticleEmitter mEmitter;
    std::string mLayerName = "World";
    std::string mRendererName = "ParticleRenderer";
    // Set by Register, cleared by Unregister.
    std::weak_ptr<Gfx::IRenderer> mRegisteredRenderer;
};
