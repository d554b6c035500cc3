#pragma once

#include <memory>
#include <vector>

#include <json/value.h>

#include "core/Factory.h"
#include "core/IBase.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "framework/CoolDown.h"
#include "framework/InterpolatedValues.h"
#include "puzzles/InteractiveObjectCmp.h"
#include "world/EntityReference.h"

class CheckpointLoadEvent;
class CheckpointTakenEvent;
class Entity;
class ReactiveButtonStateChangeEvent;
class RenderableCmp;
class Voice;
struct CollisionEndedEvent;
struct CollisionStartedEvent;

// ReactiveButtonCmp: a pressure button, the main sender of the activation signal.
//
// The owner has two descendants: "reactive_button_collider" (required: its contacts say who stands on
// the button; without it the button logs a warning and ignores contacts) and "reactive_button_mid" (the
// middle part, whose RenderableCmp's emissive intensity glows with the button's state). The player's
// feet (an entity tagged "Feet" above a "Player" part with a PowerContainerCmp) press it; a heavy button
// only half-glows for them. Pressing and releasing switch the button; each switch starts a sequence that
// Update serves one target per frame at most: it waits the target's delay (activation delay on a press,
// deactivation delay on a release, counted from the previous send) and sends the state, inverted when
// is_inverse is set, with Entity::HandleEvent on the target. The first switch serves
// first_time_activables when that list has elements, every other switch activables_objs.
//
// An autoreversible button releases itself deactivation_cooldown's time after the last presser left,
// ticking "watch_slow" and, in its last 4 seconds, "watch_fast"; the countdown only runs while the
// button is pressed. Pressers that no longer exist are dropped before the button asks whether anybody
// stands on it, so a destroyed presser never holds it down. A false signal switches the button off
// (inactive, released, its unserved targets told at once) until a true signal. The button writes its
// state under the checkpoint category "reactive_button" and restores it on a checkpoint load.
//
// Targets, delays and timings are registered properties, set by the archetype instance's overrides under
// "class ReactiveButtonCmp"; the component's own document reads only "deactivation_cooldown". Main
// thread only.
class ReactiveButtonCmp : public InteractiveObjectCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    // One target of a button's list.
    struct ActivableObject : public ISerializable
    {
        RTTI_DECLARE_TYPE;
        PROPERTIES_DECLARE;

        EntityReference entity;
        float activation_delay = 0.0f;
        float deactivation_delay = 0.0f;

        // The override shape of one element (see GuardedProperty).
        friend bool Fits(const Json::Value& value, const ActivableObject*);
    };
    using ActivableList = std::vector<ActivableObject>;

    ReactiveButtonCmp() = default;
    ReactiveButtonCmp(const ReactiveButtonCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "ReactiveButtonCmp"; }

    void InternalInit() override;
    void LogicInit() override;
    void LogicDestroy() override;
    void Update(float dt) override;
    void Load(const Json::Value& value) override;
    Json::Value Save() override;

    // The switch: see the class comment. A release while somebody stands on the button does nothing.
    void setPressed(bool pressed);
    // Adds a presser once; the first one presses the button.
    void AddPresser(const std::shared_ptr<Entity>& presser);
    // The short glow of a press too light for a heavy button.
    void StartHalfPress();
    // The glow runs down to the released intensity over the countdown's remaining time.
    void StartFadeBack();

    // The entity of the current target of the list in use, or empty past its end.
    std::shared_ptr<Entity> getCurrentActivable() const;
    // The current target's delay for the button's state; 0 past the end.
    float getCurrentDelay() const;

    void OnCollisionStarted(const CollisionStartedEvent& event);
    void OnCollisionEnded(const CollisionEndedEvent& event);
    void OnSignal(const ReactiveButtonStateChangeEvent& event);
    void OnCheckpointTaken(CheckpointTakenEvent& event);
    void OnCheckpointLoad(const CheckpointLoadEvent& event);

    bool isActivated() const { return activated; }
    bool isHalfPressed() const { return half_pressed; }
    bool isSequenceDone() const { return sequence_done; }
    bool isFirstActivation() const { return first_activation; }
    bool isSwitchedOff() const { return deactivate_cmp; }
    const CoolDown& getCountdown() const { return deactivation_cooldown; }
    float getOffIntensity() const { return off_intensity; }
    float getOnIntensity() const { return on_intensity; }
    std::size_t getPresserCount() const { return pressing_entities.size(); }

    bool is_heavy = false;
    bool is_autoreversible = false;
    bool is_inverse = false;
    ActivableList first_time_activables;
    ActivableList activables_objs;
    bool reexecutes_after_checkpoint_load = true;
    CoolDown deactivation_cooldown;
    bool play_press_sound = true;
    bool play_clock_sound = true;

private:
    const ActivableList& ListInUse() const
    {
        return use_first_time_list ? first_time_activables : activables_objs;
    }
    // Sends state XOR is_inverse to the target (skipped when it does not resolve).
    void Send(const std::shared_ptr<Entity>& target, bool state) const;
    // Sends state XOR is_inverse at once to the list in use from `from` to its end.
    void SendRest(std::size_t from, bool state) const;
    // Drops the pressers that no longer exist.
    void PrunePressers();
    // The last presser has left an autoreversible button: the countdown starts and the glow runs down.
    void StartCountdown();
    void StartPressGlow();
    RenderableCmp* Mid() const;
    void PlaySound(const char* alias, std::weak_ptr<Voice>* keep);
    static void StopVoice(std::weak_ptr<Voice>& voice);

    CoolDown activation_timer;
    bool half_pressed = false;
    bool activated = false;
    bool first_activation = true;
    bool deactivate_cmp = false;
    std::vector<std::weak_ptr<Entity>> pressing_entities;
    float off_intensity = 0.0f;
    float on_intensity = 0.0f;
    float glow_time = 1.0f;
    unsigned current_index = 0;
    bool use_first_time_list = true;
    bool sequence_done = true;
    bool fade_pending = false;
    Interpolator<float> glow_interpolator;
    std::weak_ptr<Voice> slow_clock_voice;
    std::weak_ptr<Voice> fast_clock_voice;

    // The middle part's renderable (the glow's target) and the collider entity whose handlers are ours.
    std::weak_ptr<RenderableCmp> mMid;
    std::weak_ptr<Entity> mCollider;
};
