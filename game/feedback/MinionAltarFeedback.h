#pragma once

#include <memory>

#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "feedback/OnceWarnings.h"
#include "framework/CoolDown.h"
#include "framework/InterpolatedValues.h"
#include "puzzles/InteractiveObjectCmp.h"

class FirstFeedbackDoneEvent;

// MinionAltarFeedback: on a power altar (beside its PowerTransferCmp), pulses the emissive intensity of
// the descendant "altar_model" from 0 up to 5 and back, 1 s each way (smoothstep). An altar of
// `feedback_order` 1 waits 2 s, pulses, announces the end with FirstFeedbackDoneEvent and waits again: one
// pulse every 4 s. An altar of order 2 pulses once each time the altar its PowerTransferCmp is connected to
// announces; any other order stays dark. A missing "altar_model", PowerTransferCmp or connected altar warns
// once per component and leaves that part out. Property and document key: "feedback_order". Gameplay
// bucket (2). Main thread only.
class MinionAltarFeedback : public InteractiveObjectCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    static constexpr float WAIT_TIME = 2.0f;
    static constexpr float PEAK = 5.0f;
    static constexpr float HALF_PULSE = 1.0f;

    MinionAltarFeedback() = default;
    // Copies every field; the copy's interpolator is bound at its own LogicInit.
    MinionAltarFeedback(const MinionAltarFeedback& other);

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "MinionAltarFeedback"; }

    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    void InternalInit() override;
    void LogicInit() override;
    void Update(float dt) override;

    void OnFirstFeedbackDone(const FirstFeedbackDoneEvent& event);

    bool isPulsing() const { return pulse_interpolator.active; }

    int feedback_order = 1;

private:
    CoolDown wait_cooldown{WAIT_TIME};
    MultiInterpolator<float> pulse_interpolator;
    OnceWarnings mWarnings;
};
