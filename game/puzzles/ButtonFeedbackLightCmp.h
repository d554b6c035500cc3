#pragma once

#include <memory>
#include <vector>

#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "core/StateMachine.h"
#include "framework/InterpolatedValues.h"
#include "world/EntityReference.h"
#include "world/GameLogicCmp.h"

class LightCmp;
class ReactiveButtonCmp;
class ReactiveButtonStateChangeEvent;

// ButtonFeedbackLightCmp: a set of lights that shows a pressure button's countdown. A true signal
// switches the lights on and dims each light's diffuse, ambient and specular intensities linearly from
// their start-up values to 0 over the sending button's deactivation time; a false signal switches them
// off (the intensities stay where they are; the next true signal starts again from the start-up values).
// A true signal from a sender that is not a button switches the lights on without restarting the fades.
//
// "lights" (registered property, overrides under "class ButtonFeedbackLightCmp") lists entities with a
// LightCmp; missing ones are skipped, and only those present at LogicInit are dimmed. States "Inactive"
// (initial) and "Active" take effect at the next Update. Entity-local handler; sends nothing. Main thread.
class ButtonFeedbackLightCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    // One dimmed light: its start-up intensities and the interpolators bound to its members.
    struct LightFade
    {
        float diffuse = 0.0f;
        float ambient = 0.0f;
        float specular = 0.0f;
        std::weak_ptr<LightCmp> light;
        Interpolator<float> diffuse_fade;
        Interpolator<float> ambient_fade;
        Interpolator<float> specular_fade;
    };

    ButtonFeedbackLightCmp() : GameLogicCmp(Gameplay) {}
    // Copies the lights and the fades; the copy adds its own states at LogicInit.
    ButtonFeedbackLightCmp(const ButtonFeedbackLightCmp& other);

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "ButtonFeedbackLightCmp"; }

    void InternalInit() override;
    void LogicInit() override;
    void Update(float dt) override;
    // The component's own document is not read (not even "active"); only the overrides set "lights".
    void Load(const Json::Value&) override {}
    Json::Value Save() override { return Json::Value(); }

    bool isLit() const { return machine.isCurrentState("Active"); }
    const std::vector<LightFade>& getFades() const { return fades; }

    void OnSignal(const ReactiveButtonStateChangeEvent& event);

    std::vector<EntityReference> lights;

private:
    void SetLightsActive(bool on);
    void LightsOn() { SetLightsActive(true); }
    void LightsOff() { SetLightsActive(false); }
    void UpdateFades(float dt);
    void AddStates();

    std::weak_ptr<ReactiveButtonCmp> button;
    StateMachine machine;
    std::vector<LightFade> fades;
};
