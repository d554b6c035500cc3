#pragma once

#include <memory>

#include <json/value.h>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "world/GameLogicCmp.h"
#include "world/ResourceWrapper.h"

class Archetype;
class ReactiveButtonStateChangeEvent;

// CeilingDustCmp: lets dust fall from a ceiling. Every activation signal (sent to its entity or triggered
// globally; a press and a release alike) instantiates `dust_particles` at the entity's world position; the
// dust is not kept and lives by its own archetype. An archetype that does not exist is warned about by the
// space at each signal and spawns nothing. Document: "dust_particles" (an archetype name). Gameplay bucket;
// main thread only.
class CeilingDustCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    CeilingDustCmp() : GameLogicCmp(Gameplay) {}
    CeilingDustCmp(const CeilingDustCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "CeilingDustCmp"; }

    void InternalInit() override;
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    void OnReactiveButtonStateChange(const ReactiveButtonStateChangeEvent& event);

    ResourceWrapper<Archetype> dust_particles;
};
