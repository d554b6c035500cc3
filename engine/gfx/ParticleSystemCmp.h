#pragma once

#include <memory>
#include <string>

#include <json/value.h>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "gfx/Graphics.h"
#include "gfx/ParticleEmitter.h"
#include "world/Component.h"

struct SimRegionDeactivationEvent;

// ParticleSystemCmp: makes its entity a particle effect drawn by one renderer ("ParticleRenderer") of
// one layer ("World"). Owns its emitter. InternalInit registers OnSimRegionDeactivationEvent on the
// owner's event handler, so when the owner's simulation region goes inactive the live particles are
// dropped (the emission state stays). Main thread only.
class ParticleSystemCmp : public Component
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    ParticleSystemCmp() = default;
    // Copies every field, the emitter with its live particles included.
    ParticleSystemCmp(const ParticleSystemCmp& other) = default;
    ~ParticleSystemCmp() override;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "ParticleSystemCmp"; }
    void InternalInit() override;

    // "layer_name", "renderer_name", "emit_in_local", "destroy_when_finished", "blend_mode" ("ALPHA",
    // "ADDITIVE", "MULTIPLY", "SCREEN"; any other text is logged and keeps the mode).
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    // Frees every live particle and sets the alive counter to zero.
    void OnSimRegionDeactivationEvent(const SimRegionDeactivationEvent&);

    Particles::ParticleEmitter* getEmitter() { return &mEmitter; }
    Gfx::Graphics::BLENDING_MODE getBlendMode() const { return mBlendMode; }
    const std::string& getLayerName() const { return mLayerName; }
    const std::string& getRendererName() const { return mRendererName; }

private:
    bool mbDestroyWhenFinished = false;
    Gfx::Graphics::BLENDING_MODE mBlendMode = Gfx::Graphics::ADDITIVE;
    bool mbEmitInLocal = false;
    Particles::ParticleEmitter mEmitter;
    std::string mLayerName = "World";
    std::string mRendererName = "ParticleRenderer";
};
