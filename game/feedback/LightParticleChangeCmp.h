#pragma once

#include <memory>

#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "feedback/OnceWarnings.h"
#include "world/GameLogicCmp.h"

// LightParticleChangeCmp: makes the owner's particle effect restless: every 50th update sets its
// emitter's rate to a random whole number from `emit_min` to `emit_max`. A range given upside down (max
// below min) is swapped, with one warning; without a ParticleSystemCmp nothing changes (warned once).
//
// Document: "GameLogicCmp" (base part), "emit_min", "emit_max"; the same two as properties. Gameplay
// bucket; main thread only.
class LightParticleChangeCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    static constexpr int UPDATES_PER_CHANGE = 50;

    LightParticleChangeCmp() : GameLogicCmp(Gameplay) {}
    LightParticleChangeCmp(const LightParticleChangeCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "LightParticleChangeCmp"; }

    void LogicInit() override;
    void Update(float dt) override;
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    // A rate from emit_min to emit_max for the 15-bit draw `draw` (0 gives emit_min, 32767 emit_max).
    int RateFor(int draw) const;

    int emit_min = 0;
    int emit_max = 0;

private:
    // Puts an upside-down range the right way round (warned once).
    void CheckRange();

    int update_counter = 0;
    OnceWarnings mWarnings;
};
