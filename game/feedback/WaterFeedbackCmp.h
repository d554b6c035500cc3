#pragma once

#include <memory>

#include <json/value.h>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "feedback/OnceWarnings.h"
#include "puzzles/InteractiveObjectCmp.h"

class WaterMoveFinishedEvent;

// WaterFeedbackCmp: on a water altar (beside its WaterAltarCmp), aims the altar's spray, the descendant
// "Water_altar_particles", whenever the water has finished moving: down from height 1.5 while the water
// stands above the altar's `water_level`, up from height 0 while it stands below, still at height 0.5 when
// it is exactly there. A missing WaterAltarCmp or spray warns once per component; the event is then
// ignored. No document, no state. Gameplay bucket (2). Main thread only.
class WaterFeedbackCmp : public InteractiveObjectCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    WaterFeedbackCmp() = default;
    WaterFeedbackCmp(const WaterFeedbackCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "WaterFeedbackCmp"; }

    void Load(const Json::Value&) override {}
    Json::Value Save() override { return Json::Value(); }

    void InternalInit() override;

    void OnWaterMoveFinished(const WaterMoveFinishedEvent& event);

private:
    OnceWarnings mWarnings;
};
