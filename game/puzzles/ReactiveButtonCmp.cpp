/*
 * A pressure button. Contacts on its "reactive_button_collider" child add and remove pressers: the
 * first presser presses the button and, on autoreversible buttons, the last one leaving starts a
 * countdown that ends in a release. Each press or release restarts a walk over the list in use,
 * and Update sends each target a ReactiveButtonStateChangeEvent once that target's delay runs out.
 * The "reactive_button_mid" renderable glows through glow_interpolator. Global handlers let a
 * signal enable or disable the button and let checkpoints record and restore whether it was
 * pressed.
 */
#include "puzzles/ReactiveButtonCmp.h"

#include <algorithm>

#include "core/Console.h"
#include "core/Messaging.h"
#include "framework/CheckpointLoadPlace.h"
#include "framework/CheckpointRecords.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "framework/PuzzleEvents.h"
#include "gfx/RenderableCmp.h"
#include "physics/CollisionEvents.h"
#include "player/PowerContainerCmp.h"
#include "puzzles/BlockCmp.h"
#include "sound/SoundEmitterCmp.h"
#include "sound/Voice.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(ReactiveButtonCmp, InteractiveObjectCmp);
GAME_CREATOR(ReactiveButtonCmp);
GAME_STRUCT_TYPE(ReactiveButtonCmp::ActivableObject, ISerializable);

PROPERTIES_BEGIN(ReactiveButtonCmp::ActivableObject)
GUARDED_PROPERTY("entity", entity);
GUARDED_PROPERTY("activation_delay", activation_delay);
GUARDED_PROPERTY("deactivation_delay", deactivation_delay);
PROPERTIES_END

PROPERTIES_BEGIN(ReactiveButtonCmp)
GUARDED_PROPERTY("is_heavy", is_heavy);
GUARDED_PROPERTY("is_autoreversible", is_autoreversible);
GUARDED_PROPERTY("is_inverse", is_inverse);
GUARDED_PROPERTY("deactivation_cooldown", deactivation_cooldown);
GUARDED_PROPERTY("first_time_activables", first_time_activables);
GUARDED_PROPERTY("activables_objs", activables_objs);
GUARDED_PROPERTY("play_press_sound", play_press_sound);
GUARDED_PROPERTY("play_clock_sound", play_clock_sound);
GUARDED_PROPERTY("reexecutes_after_checkpoint_load?", reexecutes_after_checkpoint_load);
PROPERTIES_END

bool Fits(const Json::Value& value, const ReactiveButtonCmp::ActivableObject*)
{
    // An absent entry passes; otherwise the value must be an object whose entity and two delays
    // each fit their types.
    if (value.isNull())
        return true;
    return value.isObject() &&
           GuardedProperty::Fits(value["entity"], static_cast<const EntityReference*>(nullptr)) &&
           GuardedProperty::FitsScalar(value["activation_delay"]) &&
           GuardedProperty::FitsScalar(value["deactivation_delay"]);
}

namespace
{
constexpr const char* COLLIDER_NAME = "reactive_button_collider";
constexpr const char* MID_NAME = "reactive_button_mid";
constexpr const char* CHECKPOINT_CATEGORY = "reactive_button";
// Emissive intensities of the middle part when pressed and at rest.
constexpr float PRESSED_GLOW = 2.0f;
constexpr float RELEASED_GLOW = 0.1f;
// A half press glows to this fraction of the pressed intensity over this time: 0.15 x 2.0 gives
// 0.3 in 0.2 s.
constexpr float HALF_PRESS_FRACTION = 0.15f;
constexpr float HALF_PRESS_TIME = 0.2f;
// Seconds left on the countdown below which the slow clock sound gives way to the fast one.
constexpr float FAST_CLOCK_REMAINING = 4.0f;

bool IsNearZero(float value)
{
    return value > -0.0001f && value < 0.0001f;
}

std::string OwnerName(const std::shared_ptr<Entity>& owner)
{
    return owner ? std::string(owner->getName().c_str()) : std::string();
}

// Arms a timer for a new wait.
void Arm(CoolDown& timer, float time)
{
    timer.time = time;
    timer.done = false;
    timer.elapsed = 0.0f;
}
} // namespace

// ------------------------------------------------------------------------------------------ life cycle

void ReactiveButtonCmp::Load(const Json::Value& value)
{
    if (!JsonMembers::IsDocument(value, "ReactiveButtonCmp::Load"))
        return;
    // Only the component part and the countdown are read; the rest of the state is not loaded
    // here.
    Component::Load(value["Component"]);
    JsonMembers::ReadObject(value, "deactivation_cooldown", deactivation_cooldown, "ReactiveButtonCmp::Load");
}

Json::Value ReactiveButtonCmp::Save()
{
    Json::Value value(Json::objectValue);
    value["deactivation_cooldown"] = deactivation_cooldown.Save();
    return value;
}

void ReactiveButtonCmp::InternalInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    Messaging::EventHandler& handler = owner->getEventHandler();
    // The signal and checkpoint handlers are registered before the collider check, so a button
    // without a collider can still be enabled, disabled and restored.
    handler.register_global_handler(this, &ReactiveButtonCmp::OnCheckpointTaken);
    handler.register_global_handler(this, &ReactiveButtonCmp::OnCheckpointLoad);
    handler.register_global_handler(this, &ReactiveButtonCmp::OnSignal);

    std::shared_ptr<Entity> collider = owner->getChild(COLLIDER_NAME);
    if (!collider)
    {
        detail::LogWarning("ReactiveButtonCmp::InternalInit", "the button \"", OwnerName(owner),
                           "\" has no descendant \"", COLLIDER_NAME, "\"; nothing can press it.");
        return;
    }
    // Kept weakly so LogicDestroy detaches the handlers only if the collider still exists.
    mCollider = collider;
    collider->getEventHandler().register_handler(this, &ReactiveButtonCmp::OnCollisionStarted);
    collider->getEventHandler().register_handler(this, &ReactiveButtonCmp::OnCollisionEnded);
}

void ReactiveButtonCmp::LogicInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Entity> mid = owner ? owner->getChild(MID_NAME) : nullptr;
    if (!mid)
        return;
    std::shared_ptr<RenderableCmp> renderable = mid->getComponent<RenderableCmp>();
    if (!renderable)
    {
        detail::LogWarning("ReactiveButtonCmp::LogicInit", "the middle part \"", MID_NAME, "\" of \"",
                           OwnerName(owner), "\" has no RenderableCmp; the button does not glow.");
        return;
    }
    mMid = renderable;
    renderable->getEmissIntensity() = RELEASED_GLOW;
    off_intensity = RELEASED_GLOW;
    on_intensity = PRESSED_GLOW;
    // The interpolator writes straight into the renderable's intensity; Update clears this pointer
    // once the renderable is gone.
    glow_interpolator.target = &renderable->getEmissIntensity();
    if (is_heavy)
        renderable->setModel("heavy_button.model");
}

void ReactiveButtonCmp::LogicDestroy()
{
    // The collider's handlers point at this component: take them back while the collider lives on.
    if (std::shared_ptr<Entity> collider = mCollider.lock())
    {
        collider->getEventHandler().unregister_handler(this, &ReactiveButtonCmp::OnCollisionStarted);
        collider->getEventHandler().unregister_handler(this, &ReactiveButtonCmp::OnCollisionEnded);
    }
    StopVoice(slow_clock_voice);
    StopVoice(fast_clock_voice);
}

// ------------------------------------------------------------------------------------------- helpers

RenderableCmp* ReactiveButtonCmp::Mid() const
{
    return mMid.lock().get();
}

void ReactiveButtonCmp::Send(const std::shared_ptr<Entity>& target, bool state) const
{
    if (!target)
        return;
    // An inverse button flips what it sends: with is_inverse set, a press (true) reaches the
    // target as false.
    ReactiveButtonStateChangeEvent event(getOwner(), state != is_inverse);
    target->HandleEvent(event);
}

void ReactiveButtonCmp::SendRest(std::size_t from, bool state) const
{
    // A target's handler may change the list; index it afresh at every step.
    for (std::size_t i = from; i < ListInUse().size(); ++i)
        Send(ListInUse()[i].entity.getEntity(), state);
}

void ReactiveButtonCmp::PlaySound(const char* alias, std::weak_ptr<Voice>* keep)
{
    std::shared_ptr<SoundEmitterCmp> emitter = getComponent<SoundEmitterCmp>();
    if (!emitter)
        return;
    std::shared_ptr<Voice> voice = emitter->Play(alias, false);
    // The voice is kept so the clock can be stopped or swapped later; with no emitter the slot is
    // left as it was.
    if (keep != nullptr)
        *keep = voice;
}

void ReactiveButtonCmp::StopVoice(std::weak_ptr<Voice>& voice)
{
    if (std::shared_ptr<Voice> live = voice.lock())
        live->Stop();
}

void ReactiveButtonCmp::PrunePressers()
{
    pressing_entities.erase(std::remove_if(pressing_entities.begin(), pressing_entities.end(),
                                           [](const std::weak_ptr<Entity>& presser)
                                           { return presser.expired(); }),
                            pressing_entities.end());
}

std::shared_ptr<Entity> ReactiveButtonCmp::getCurrentActivable() const
{
    const ActivableList& list = ListInUse();
    // Null past the end of the list, which happens at once with an empty list; Send then does
    // nothing.
    return current_index < list.size() ? list[current_index].entity.getEntity() : nullptr;
}

float ReactiveButtonCmp::getCurrentDelay() const
{
    const ActivableList& list = ListInUse();
    if (current_index >= list.size())
        return 0.0f;
    return activated ? list[current_index].activation_delay : list[current_index].deactivation_delay;
}

// ------------------------------------------------------------------------------------------- pressing

void ReactiveButtonCmp::OnCollisionStarted(const CollisionStartedEvent& event)
{
    if (!isActive())
        return;
    std::shared_ptr<Entity> other = event.getOtherEntity();
    if (!other)
        return;
    if (other->getTags().hasTag("Block"))
    {
        std::shared_ptr<BlockCmp> block = other->getComponent<BlockCmp>();
        if (!block)
            return;
        // A block presses a light button whatever its weight and a heavy button only when it is
        // heavy; a light block on a heavy button only half-glows.
        if (!is_heavy || block->heavy)
            AddPresser(other);
        else
            StartHalfPress();
        return;
    }
    if (!other->getTags().hasTag("Feet"))
        return;
    // Feet count only when they carry a "Player"-tagged child with a PowerContainerCmp.
    std::shared_ptr<Entity> player = other->getChildByTag("Player");
    if (!player || !player->getComponent<PowerContainerCmp>())
        return;
    // Players press only light buttons; on a heavy one they get a half press, and not even that
    // once it is already pressed.
    if (!is_heavy)
        AddPresser(other);
    else if (!activated)
        StartHalfPress();
}

void ReactiveButtonCmp::AddPresser(const std::shared_ptr<Entity>& presser)
{
    if (!presser)
        return;
    PrunePressers();
    const bool wasEmpty = pressing_entities.empty();
    const bool listed = std::any_of(pressing_entities.begin(), pressing_entities.end(),
                                    [&](const std::weak_ptr<Entity>& p) { return p.lock() == presser; });
    if (!listed)
        pressing_entities.push_back(presser);
    // Only the first presser presses the button; later ones just join the list, so the walk is not
    // restarted.
    if (wasEmpty && !pressing_entities.empty())
        setPressed(true);
}

void ReactiveButtonCmp::OnCollisionEnded(const CollisionEndedEvent& event)
{
    if (!isActive())
        return;
    const bool wasEmpty = pressing_entities.empty();
    if (std::shared_ptr<Entity> other = event.getOtherEntity())
    {
        auto found = std::find_if(pressing_entities.begin(), pressing_entities.end(),
                                  [&](const std::weak_ptr<Entity>& p) { return p.lock() == other; });
        if (found != pressing_entities.end())
            pressing_entities.erase(found);
    }
    PrunePressers();
    // Only the change from some pressers to none starts the countdown, and only on an
    // autoreversible button; other buttons stay pressed.
    if (is_autoreversible && !wasEmpty && pressing_entities.empty())
        StartCountdown();
}

void ReactiveButtonCmp::StartCountdown()
{
    deactivation_cooldown.blocked = false;
    deactivation_cooldown.done = false;
    deactivation_cooldown.elapsed = 0.0f;
    half_pressed = false;
    // If the press glow is still rising, the fade waits for it; Update starts the fade once the
    // glow finishes.
    if (glow_interpolator.finished)
        StartFadeBack();
    else
        fade_pending = true;
}

void ReactiveButtonCmp::StartPressGlow()
{
    if (glow_interpolator.target == nullptr || !Mid())
        return;
    glow_interpolator.setKeyFrame(glow_time, *glow_interpolator.target, on_intensity, 0.0f);
    glow_interpolator.interp_function = InterpFn::SmoothStep;
    glow_interpolator.Start();
}

void ReactiveButtonCmp::setPressed(bool pressed)
{
    PrunePressers();
    // A release is refused while anyone still stands on the button.
    if (!pressed && !pressing_entities.empty())
        return;

    if (RenderableCmp* mid = Mid())
    {
        if (pressed)
            StartPressGlow();
        else
            mid->getEmissIntensity() = off_intensity;
    }

    // A press on a button that is already pressed only restarts the countdown; the targets are not
    // told again.
    if (pressed && activated)
    {
        deactivation_cooldown.done = false;
        deactivation_cooldown.elapsed = 0.0f;
        return;
    }
    activated = pressed;

    if (pressed)
    {
        if (play_press_sound)
            PlaySound("button_well", nullptr);
        // The slow clock plays only when a countdown exists, and its voice is kept for the later
        // switch to the fast clock.
        if (!IsNearZero(deactivation_cooldown.time) && play_clock_sound)
            PlaySound("watch_slow", &slow_clock_voice);
    }

    // A press while the release is still being served: the targets it has not reached yet hear the press
    // at once, so that none of them misses the state.
    if (activated && !sequence_done)
        SendRest(current_index, true);

    // The first-time list is used for the very first press only, and only if it has entries; every
    // later walk uses the regular list. This switch comes after SendRest, so an unfinished walk is
    // completed on the list it started on.
    if (first_activation)
    {
        first_activation = false;
        use_first_time_list = !first_time_activables.empty();
    }
    else
        use_first_time_list = false;

    current_index = 0;
    sequence_done = false;
    // The walk restarts from the first target: with activation delays 0 and 1.5, the first target
    // hears the press on the next Update and the second 1.5 s after that.
    Arm(activation_timer, getCurrentDelay());
}

void ReactiveButtonCmp::StartHalfPress()
{
    RenderableCmp* mid = Mid();
    if (!mid)
        return;
    glow_interpolator.target = &mid->getEmissIntensity();
    glow_interpolator.setKeyFrame(HALF_PRESS_TIME, mid->getEmissIntensity(),
                                  HALF_PRESS_FRACTION * on_intensity, 0.0f);
    glow_interpolator.interp_function = InterpFn::SmoothStep;
    glow_interpolator.Start();
    // half_pressed lets Update run this glow and then drop back to the rest intensity when it
    // finishes.
    half_pressed = true;
}

void ReactiveButtonCmp::StartFadeBack()
{
    RenderableCmp* mid = Mid();
    if (!mid)
        return;
    const float current = mid->getEmissIntensity();
    glow_interpolator.Start();
    // The fade lasts as long as the countdown has left, so the glow reaches rest as the button
    // releases: time 5 with 1 s elapsed gives a 4 s fade.
    glow_interpolator.setKeyFrame(deactivation_cooldown.time - deactivation_cooldown.elapsed, current,
                                  off_intensity, 0.0f);
}

// ------------------------------------------------------------------------------------------- update

void ReactiveButtonCmp::Update(float dt)
{
    // A presser destroyed without a contact end must not hold the button down.
    if (!pressing_entities.empty())
    {
        PrunePressers();
        // Losing the last presser this way starts the countdown just as a contact end would.
        if (pressing_entities.empty() && is_autoreversible && activated)
            StartCountdown();
    }

    bool released = false;
    // The countdown runs only while the button is pressed: a button nobody pressed never releases itself.
    if (!deactivation_cooldown.blocked && activated)
    {
        if (!deactivation_cooldown.done)
        {
            deactivation_cooldown.elapsed += dt;
            if (deactivation_cooldown.elapsed >= deactivation_cooldown.time)
                deactivation_cooldown.done = true;
        }
        if (deactivation_cooldown.done)
        {
            // Blocking the countdown makes the release happen once; StartCountdown unblocks it for
            // the next release.
            deactivation_cooldown.blocked = true;
            setPressed(false);
            StopVoice(slow_clock_voice);
            StopVoice(fast_clock_voice);
            released = true;
        }
    }

    if (!released && !IsNearZero(deactivation_cooldown.time) && !deactivation_cooldown.blocked &&
        deactivation_cooldown.time - deactivation_cooldown.elapsed < FAST_CLOCK_REMAINING)
    {
        std::shared_ptr<Voice> slow = slow_clock_voice.lock();
        // Only a playing slow clock is swapped, so the fast clock starts once per countdown.
        if (slow && slow->isPlaying())
        {
            slow->Stop();
            if (play_clock_sound)
                PlaySound("watch_fast", &fast_clock_voice);
        }
    }

    if (activated || half_pressed)
    {
        RenderableCmp* mid = Mid();
        // Clearing the target keeps the interpolator from writing into a renderable that is gone.
        if (!mid)
            glow_interpolator.target = nullptr;
        if (!glow_interpolator.finished)
            glow_interpolator.Update(dt);
        else if (half_pressed)
        {
            // A finished half press snaps the glow back to rest.
            half_pressed = false;
            if (mid)
                mid->getEmissIntensity() = off_intensity;
        }
    }

    if (!sequence_done)
    {
        if (!activation_timer.blocked && !activation_timer.done)
        {
            activation_timer.elapsed += dt;
            if (activation_timer.elapsed >= activation_timer.time)
                activation_timer.done = true;
        }
        if (activation_timer.done)
        {
            // Each expiry tells the current target the button's current state, then arms the next
            // delay; with an empty list the first expiry sends nothing and ends the walk.
            Send(getCurrentActivable(), activated);
            ++current_index;
            if (current_index < ListInUse().size())
                Arm(activation_timer, getCurrentDelay());
            else
                sequence_done = true;
        }
    }

    // The fade deferred by StartCountdown begins once the press glow has finished.
    if (fade_pending && glow_interpolator.finished)
    {
        fade_pending = false;
        StartFadeBack();
    }
}

// ------------------------------------------------------------------------------------------- signal

void ReactiveButtonCmp::OnSignal(const ReactiveButtonStateChangeEvent& event)
{
    if (event.getState())
    {
        setActive(true);
        if (RenderableCmp* mid = Mid())
            mid->setVisible(true);
        return;
    }
    StopVoice(slow_clock_voice);
    StopVoice(fast_clock_voice);
    if (Mid())
    {
        // A zero-length keyframe applied at once snaps the glow to rest.
        glow_interpolator.setKeyFrame(0.0f, 0.0f, off_intensity, 0.0f);
        glow_interpolator.Start();
        glow_interpolator.Update(0.0f);
    }
    // Targets the current walk has not reached hear false, or all targets if the walk had
    // finished; is_inverse still flips what they get.
    SendRest(sequence_done ? 0 : current_index, false);
    activated = false;
    setActive(false);
    // Checkpoints record deactivate_cmp, so a disabled button stays disabled after a load.
    deactivate_cmp = true;
}

// ------------------------------------------------------------------------------------------- checkpoints

void ReactiveButtonCmp::OnCheckpointTaken(CheckpointTakenEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    Json::Value record(Json::objectValue);
    // A record is written only for a button that stays pressed (activated and not autoreversible)
    // or that was pressed before; a never-pressed button writes nothing, and a pressed
    // autoreversible one is saved as released.
    if (activated && !is_autoreversible)
    {
        record["activated"] = true;
        record["deactivate_cmp"] = deactivate_cmp;
        record["first_activation"] = first_activation;
    }
    else if (!first_activation)
    {
        record["first_activation"] = false;
        record["deactivate_cmp"] = deactivate_cmp;
    }
    else
        return;
    event.setEntityData(CHECKPOINT_CATEGORY, *owner, std::move(record));
}

void ReactiveButtonCmp::OnCheckpointLoad(const CheckpointLoadEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    const CheckpointLoadPlace loading(*owner);
    const Json::Value& record = CheckpointRecords::getEntityData(event.data, CHECKPOINT_CATEGORY, *owner);
    // With no record, the button keeps its current state.
    if (!record.isObject())
        return;
    const char* place = "ReactiveButtonCmp::OnCheckpointLoad";
    JsonMembers::Read(record, "deactivate_cmp", deactivate_cmp, place);
    // A disabled button is restored disabled and nothing else is read.
    if (deactivate_cmp)
    {
        setActive(false);
        return;
    }
    JsonMembers::Read(record, "activated", activated, place);
    JsonMembers::Read(record, "first_activation", first_activation, place);
    if (!activated)
        return;
    // Clearing activated first makes setPressed run a full press that replays the walk over the
    // targets, where a plain re-press would only restart the countdown; without reexecution only
    // the glow is restored and the targets are not told again.
    if (reexecutes_after_checkpoint_load)
    {
        activated = false;
        setPressed(true);
    }
    else if (Mid())
        StartPressGlow();
}
