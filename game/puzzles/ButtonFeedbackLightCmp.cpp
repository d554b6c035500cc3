/*
 * Shows a button's countdown on a listed set of lights. LogicInit records each light's diffuse,
 * ambient and specular intensities in a LightFade whose three interpolators write straight into
 * that LightCmp's members, then starts the state machine in "Inactive". OnSignal, registered on
 * the owner entity, restarts those interpolators from the recorded values and switches to
 * "Active", whose enter step turns the lights on and whose update step advances the fades. A false
 * signal switches to "Inactive", whose enter step turns the lights off.
 */
#include "puzzles/ButtonFeedbackLightCmp.h"

#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/PuzzleEvents.h"
#include "gfx/lighting/LightCmp.h"
#include "puzzles/ReactiveButtonCmp.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(ButtonFeedbackLightCmp, GameLogicCmp);
GAME_CREATOR(ButtonFeedbackLightCmp);

PROPERTIES_BEGIN(ButtonFeedbackLightCmp)
GUARDED_PROPERTY("lights", lights);
PROPERTIES_END

ButtonFeedbackLightCmp::ButtonFeedbackLightCmp(const ButtonFeedbackLightCmp& other)
    : GameLogicCmp(other), lights(other.lights), button(other.button), fades(other.fades)
{
}

void ButtonFeedbackLightCmp::AddStates()
{
    // Entering a state runs its first method and updating runs its second, so only "Active" moves
    // the fades.
    machine.AddState(this, "Inactive", &ButtonFeedbackLightCmp::LightsOff, nullptr, nullptr);
    machine.AddState(this, "Active", &ButtonFeedbackLightCmp::LightsOn, &ButtonFeedbackLightCmp::UpdateFades,
                     nullptr);
}

void ButtonFeedbackLightCmp::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->getEventHandler().register_handler(this, &ButtonFeedbackLightCmp::OnSignal);
}

void ButtonFeedbackLightCmp::LogicInit()
{
    AddStates();
    // A copied component arrives with the source's fades, and clearing here keeps a repeated
    // LogicInit from adding each light twice.
    fades.clear();
    fades.reserve(lights.size());
    for (const EntityReference& reference : lights)
    {
        std::shared_ptr<Entity> entity = reference.getEntity();
        std::shared_ptr<LightCmp> light = entity ? entity->getComponent<LightCmp>() : nullptr;
        // Entries without an entity or a LightCmp get no fade, so fades can be shorter than lights
        // and the two are not index-aligned.
        if (!light)
            continue;
        LightFade fade;
        fade.diffuse = light->diffuse_intensity;
        fade.ambient = light->ambient_intensity;
        fade.specular = light->specular_intensity;
        fade.light = light;
        fades.push_back(fade);
        LightFade& added = fades.back();
        added.diffuse_fade.target = &light->diffuse_intensity;
        added.ambient_fade.target = &light->ambient_intensity;
        added.specular_fade.target = &light->specular_intensity;
    }
    machine.InitializeState("Inactive");
}

void ButtonFeedbackLightCmp::SetLightsActive(bool on)
{
    for (const EntityReference& reference : lights)
    {
        std::shared_ptr<Entity> entity = reference.getEntity();
        if (std::shared_ptr<LightCmp> light = entity ? entity->getComponent<LightCmp>() : nullptr)
            light->setActive(on);
    }
}

void ButtonFeedbackLightCmp::UpdateFades(float dt)
{
    for (LightFade& fade : fades)
    {
        // A light destroyed since LogicInit leaves its fade without a target.
        if (fade.light.expired())
            continue;
        fade.diffuse_fade.Update(dt);
        fade.ambient_fade.Update(dt);
        fade.specular_fade.Update(dt);
    }
}

void ButtonFeedbackLightCmp::OnSignal(const ReactiveButtonStateChangeEvent& event)
{
    // A false state only changes state; the intensities keep whatever values the fades reached.
    if (!event.getState())
    {
        machine.setState("Inactive");
        return;
    }
    std::shared_ptr<Entity> sender = event.getSender();
    std::shared_ptr<ReactiveButtonCmp> sendingButton =
        sender ? sender->getComponent<ReactiveButtonCmp>() : nullptr;
    // Stored as a weak reference, and emptied when the sender has no ReactiveButtonCmp.
    button = sendingButton;
    if (sendingButton)
    {
        const float time = sendingButton->getCountdown().time;
        for (LightFade& fade : fades)
        {
            // Each interpolator is keyed on the button's countdown time and starts from the
            // intensity recorded at LogicInit, so every press starts again from full brightness.
            auto restart = [time](Interpolator<float>& interpolator, float start)
            {
                interpolator.setKeyFrame(time, start, 0.0f, 0.0f);
                interpolator.Start();
            };
            restart(fade.diffuse_fade, fade.diffuse);
            restart(fade.ambient_fade, fade.ambient);
            restart(fade.specular_fade, fade.specular);
        }
    }
    // Runs even for a sender that is not a button, so the lights come on with their fades left as
    // they were.
    machine.setState("Active");
}

void ButtonFeedbackLightCmp::Update(float dt)
{
    machine.Update(dt);
}
