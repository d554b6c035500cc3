#pragma once

#include <memory>

#include <json/value.h>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "framework/InterpolatedValues.h"
#include "world/GameLogicCmp.h"

// CollectibleShineCmp: makes a collectible glow by pulsing the emissive intensity of its entity's
// RenderableCmp in an endless cycle of three phases of `interpolation_time` each (smoothstep): up from
// `original_intensity` to `new_intensity`, back down, then a rest. The update that ends a phase shows that
// phase's end value exactly. A phase time of 0 or below ends each phase in the update it starts (warned at
// load). Without a renderable it warns once and stays inert. Document: "original_intensity",
// "new_intensity", "interpolation_time" (a missing key keeps its default). Gameplay bucket (2). Main thread
// only.
class CollectibleShineCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    CollectibleShineCmp() : GameLogicCmp(Gameplay) {}
    // Copies every field; the copy's interpolator is bound at its own LogicInit.
    CollectibleShineCmp(const CollectibleShineCmp& other);

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "CollectibleShineCmp"; }

    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    void LogicInit() override;
    void Update(float dt) override;

    float original_intensity = 1.0f;
    float new_intensity = 4.0f;
    float interpolation_time = 1.5f;

private:
    MultiInterpolator<float> shine_interpolator;
};
