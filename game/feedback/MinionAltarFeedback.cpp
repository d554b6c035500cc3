/*
 * Drives the altar glow. LogicInit binds a two-keyframe smoothstep pulse, rising to PEAK and
 * falling back, to the emissive intensity of the owner's "altar_model" child and leaves it idle.
 * Update advances the wait cooldown; an order-1 altar arms the pulse once the cooldown is done,
 * and when the pulse finishes it rewinds it, resets the cooldown and broadcasts
 * FirstFeedbackDoneEvent with its previous ID. The global handler registered in InternalInit lets
 * an order-2 altar arm its own pulse when that ID matches its connected altar.
 */
#include "feedback/MinionAltarFeedback.h"

#include "core/Messaging.h"
#include "feedback/FeedbackEvents.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "gfx/RenderableCmp.h"
#include "puzzles/PowerTransferCmp.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(MinionAltarFeedback, InteractiveObjectCmp);
GAME_CREATOR(MinionAltarFeedback);

PROPERTIES_BEGIN(MinionAltarFeedback)
GUARDED_PROPERTY("feedback_order", feedback_order);
PROPERTIES_END

MinionAltarFeedback::MinionAltarFeedback(const MinionAltarFeedback& other)
    : InteractiveObjectCmp(other), feedback_order(other.feedback_order), wait_cooldown(other.wait_cooldown),
      pulse_interpolator(other.pulse_interpolator), mWarnings(other.mWarnings)
{
    // The original's target belongs to the original's model.
    pulse_interpolator.target = nullptr;
}

void MinionAltarFeedback::Load(const Json::Value& value)
{
    if (JsonMembers::IsDocument(value, "MinionAltarFeedback::Load"))
        JsonMembers::Read(value, "feedback_order", feedback_order, "MinionAltarFeedback::Load");
}

void MinionAltarFeedback::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->getEventHandler().register_global_handler(this, &MinionAltarFeedback::OnFirstFeedbackDone);
}

void MinionAltarFeedback::LogicInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Entity> model = owner ? owner->getChild("altar_model") : nullptr;
    std::shared_ptr<RenderableCmp> renderable = model ? model->getComponent<RenderableCmp>() : nullptr;
    if (renderable)
    {
        // Starts dark so the model only glows during a pulse; from here on the interpolator writes
        // into this intensity through the stored pointer.
        renderable->getEmissIntensity() = 0.0f;
        pulse_interpolator.target = &renderable->getEmissIntensity();
    }
    else if (owner)
    {
        mWarnings.Warn("model", "MinionAltarFeedback::LogicInit", "\"", owner->getName().c_str(),
                       "\" has no \"altar_model\" with a RenderableCmp; the altar does not glow.");
    }
    pulse_interpolator.interp_function = InterpFn::SmoothStep;
    using KeyFrame = MultiInterpolator<float>::KeyFrame;
    pulse_interpolator.frames.push_back(KeyFrame(HALF_PULSE, 0.0f, PEAK, 0.0f));
    pulse_interpolator.frames.push_back(KeyFrame(HALF_PULSE, PEAK, 0.0f, 0.0f));
    // Idle and unfinished: the pulse runs only once Update (order 1) or OnFirstFeedbackDone (order
    // 2) arms it.
    pulse_interpolator.active = false;
    pulse_interpolator.finished = false;
}

void MinionAltarFeedback::Update(float dt)
{
    wait_cooldown.Update(dt);
    // The cooldown is reset only after the pulse ends, so this stays true for the whole pulse and
    // re-arming it every frame keeps it running. Trace for order 1: done at 2 s, pulse 1 s up and
    // 1 s down, finished at 4 s, then the wait restarts.
    if (!wait_cooldown.blocked && wait_cooldown.done && feedback_order == 1)
    {
        pulse_interpolator.active = true;
        pulse_interpolator.finished = false;
    }
    pulse_interpolator.Update(dt);
    // Until the pulse reports finished, nothing more happens this frame.
    if (!pulse_interpolator.finished)
        return;
    // Rewinds the pulse for the next time it is armed and leaves it idle.
    pulse_interpolator.Start();
    pulse_interpolator.active = false;
    pulse_interpolator.finished = false;
    // Order-2 altars stop here: they answer pulses but never announce one.
    if (feedback_order != 1)
        return;
    wait_cooldown.Reset();
    if (std::shared_ptr<Entity> owner = getOwner())
        Messaging::trigger_event(FirstFeedbackDoneEvent(owner->getPrevID()));
}

void MinionAltarFeedback::OnFirstFeedbackDone(const FirstFeedbackDoneEvent& event)
{
    // The handler is global, so it sees every altar's announcement; only order 2 answers.
    if (feedback_order != 2)
        return;
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    std::shared_ptr<PowerTransferCmp> transfer = owner->getComponent<PowerTransferCmp>();
    std::shared_ptr<Entity> connected = transfer ? transfer->getConnectedAltar() : nullptr;
    if (!connected)
    {
        mWarnings.Warn("connected", "MinionAltarFeedback::OnFirstFeedbackDone", "\"",
                       owner->getName().c_str(),
                       "\" has no PowerTransferCmp with a connected altar; it never answers a pulse.");
        return;
    }
    // An announcement from any altar other than the connected one is ignored.
    if (connected->getPrevID() == event.altar_prev_id)
    {
        pulse_interpolator.active = true;
        pulse_interpolator.finished = false;
    }
}
