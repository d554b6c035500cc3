#include "gfx/ParticleSystemCmp.h"

#include <string>

#include "core/Console.h"
#include "core/TypeSerializer.h"
#include "world/Entity.h"
#include "physics/SimulationRegionEvents.h"

RTTI_DEFINE_TYPE(ParticleSystemCmp, "class ParticleSystemCmp", Component);
CREATOR_REGISTER(ParticleSystemCmp);

ParticleSystemCmp::~ParticleSystemCmp() = default;

void ParticleSystemCmp::InternalInit()
{
    if (const std::shared_ptr<Entity> owner = getOwner())
        owner->getEventHandler().register_handler(this, &ParticleSystemCmp::OnSimRegionDeactivationEvent);
}

void ParticleSystemCmp::Load(const Json::Value& value)
{
    if (!value.isObject())
        return;
    TypeSerializer::Load(value["layer_name"], mLayerName);
    TypeSerializer::Load(value["renderer_name"], mRendererName);
    TypeSerializer::Load(value["emit_in_local"], mbEmitInLocal);
    TypeSerializer::Load(value["destroy_when_finished"], mbDestroyWhenFinished);
    const Json::Value& blend = value["blend_mode"];
    if (!blend.isNull())
    {
        static const char* const names[] = {"ALPHA", "ADDITIVE", "MULTIPLY", "SCREEN"};
        const std::string name = blend.isString() ? blend.asString() : std::string();
        bool known = false;
        for (int mode = 0; mode < 4; ++mode)
            if (name == names[mode])
            {
                mBlendMode = static_cast<Gfx::Graphics::BLENDING_MODE>(mode);
                known = true;
            }
        if (!known)
            detail::LogWarning("ParticleSystemCmp::Load", "Unknown blend mode.");
    }
}

void ParticleSystemCmp::OnSimRegionDeactivationEvent(const SimRegionDeactivationEvent&)
{
    mEmitter.FreeAllParticles();
}
