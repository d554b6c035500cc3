#pragma once

#include <memory>

#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "feedback/OnceWarnings.h"
#include "world/EntityReference.h"
#include "world/GameLogicCmp.h"

class ParticleSystemCmp;
class ReactiveButtonStateChangeEvent;
namespace Particles
{
class ParticleEmitter;
}

// ParticleEmmitterTriggerCmp: a switch for a particle effect of the level. LogicInit switches the emission
// of the entity named by `particles_to_activate` off; every activation signal sent to this component's own
// entity (a press and a release alike) makes that ParticleSystemCmp active and inverts its emission.
//
// `particles_to_activate` comes only from a property override under "class ParticleEmmitterTriggerCmp"
// ({"entity_id": N}); the component's own document is not read. An empty reference, or a target without a
// ParticleSystemCmp, is warned about once and the signals are ignored; a target that is gone later is
// ignored silently. Gameplay bucket; main thread only.
class ParticleEmmitterTriggerCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    ParticleEmmitterTriggerCmp() : GameLogicCmp(Gameplay) {}
    ParticleEmmitterTriggerCmp(const ParticleEmmitterTriggerCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "ParticleEmmitterTriggerCmp"; }

    void InternalInit() override;
    void LogicInit() override;
    void Load(const Json::Value&) override {}
    Json::Value Save() override { return Json::Value(); }

    void OnReactiveButtonStateChange(const ReactiveButtonStateChangeEvent& event);

    EntityReference particles_to_activate;

private:
    // The target's particle system, or null (warned once when the data names none or it has none).
    std::shared_ptr<ParticleSystemCmp> Target();

    OnceWarnings mWarnings;
};
