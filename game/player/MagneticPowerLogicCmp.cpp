/*
 * Drives the might power's magnetic field. Each Update moves attached objects along with the body
 * and drops expired ones. It reads "MIGHT" to start or repeat the field (field_state 2) once
 * recharge is full, pulses the "Might" part's emissive glow and fades the field and orbit sounds.
 * While the field is not fired it also lights the closest block within field_range. Objects enter
 * and leave through AddAttractedObject and RemoveAttractedObject. Release runs on the MIGHT
 * key-up, when the power is lost or by a direct call; it throws every object off and fades the
 * sounds out.
 */
#include "player/MagneticPowerLogicCmp.h"

#include <algorithm>

#include "core/Console.h"
#include "core/Messaging.h"
#include "framework/GameRegistration.h"
#include "framework/JsonMembers.h"
#include "gfx/RenderableCmp.h"
#include "platform/Input.h"
#include "platform/InputEvents.h"
#include "player/IPowerBlock.h"
#include "player/PowerContainerCmp.h"
#include "player/PowerEvents.h"
#include "sound/SoundEmitterCmp.h"
#include "sound/Voice.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(MagneticPowerLogicCmp, GameLogicCmp);
GAME_CREATOR(MagneticPowerLogicCmp);

namespace
{
// The same entity, compared by identity; expired entries never match.
bool Same(const std::weak_ptr<Entity>& entry, const std::shared_ptr<Entity>& entity)
{
    std::shared_ptr<Entity> live = entry.lock();
    return live && live == entity;
}
} // namespace

// Smooth-step easing for the glow; LogicInit sets it again when it rebuilds the key frame.
MagneticPowerLogicCmp::MagneticPowerLogicCmp() : GameLogicCmp(Gameplay)
{
    glow.interp_function = InterpFn::SmoothStep;
}

void MagneticPowerLogicCmp::Load(const Json::Value& value)
{
    const char* place = "MagneticPowerLogicCmp::Load";
    if (!JsonMembers::IsDocument(value, place))
        return;
    Component::Load(value["Component"]);
    JsonMembers::Read(value, "field_range", field_range, place);
    JsonMembers::Read(value, "orbit_range", orbit_range, place);
    JsonMembers::Read(value, "force_per_unit", force_per_unit, place);
    JsonMembers::Read(value, "propeling_vel", propeling_vel, place);
    JsonMembers::Read(value, "interpolation_time", interpolation_time, place);
    JsonMembers::ReadObject(value, "volume_interpolator", volume_interpolator, place);
    JsonMembers::ReadObject(value, "attracted_objs_volume_interpolator", attracted_objs_volume_interpolator,
                            place);
}

void MagneticPowerLogicCmp::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->getEventHandler().register_global_handler(this, &MagneticPowerLogicCmp::OnKeyUp);
}

glm::vec3 MagneticPowerLogicCmp::BodyPosition() const
{
    std::shared_ptr<Entity> owner = getOwner();
    return owner ? owner->getWorldTransform().getTranlation() : glm::vec3(0.0f);
}

void MagneticPowerLogicCmp::LogicInit()
{
    // Seeds the previous position so the first Update's movement delta is measured from logic
    // start, not from the origin.
    previous_position = BodyPosition();
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Entity> root = owner ? owner->getParent() : nullptr;
    // The "Might" part is a sibling of the owner under its parent. Without a RenderableCmp on it,
    // mMight is not set here and the pulse in Update has no part to drive.
    std::shared_ptr<Entity> might = root ? root->getChild("Might") : nullptr;
    std::shared_ptr<RenderableCmp> renderable = might ? might->getComponent<RenderableCmp>() : nullptr;
    glow.target = nullptr;
    if (renderable)
    {
        mMight = renderable;
        renderable->getEmissIntensity() = 0.5f;
        glow_low = 0.5f;
        glow_high = 5.0f;
        glow.target = &renderable->getEmissIntensity();
        // The first half-pulse rises from 0.5 to 5 over interpolation_time; Update reverses
        // direction each time one finishes.
        glow.setKeyFrame(interpolation_time, glow_low, glow_high, 0.0f);
        glow.interp_function = InterpFn::SmoothStep;
    }
    volume_interpolator.target = &field_volume;
    attracted_objs_volume_interpolator.target = &orbit_volume;
}

bool MagneticPowerLogicCmp::hasPower() const
{
    std::shared_ptr<PowerContainerCmp> container = getComponent<PowerContainerCmp>();
    if (!container)
    {
        // Warns only on the first miss; the flag is written from this const method.
        if (!mbWarnedContainer)
        {
            mbWarnedContainer = true;
            detail::LogWarning(
                "MagneticPowerLogicCmp::hasPower",
                "the magnetic power's entity has no PowerContainerCmp; the power is never held.");
        }
        return false;
    }
    // Any non-zero state of the MIGHT slot counts as holding the power, not only state 2.
    return container->slots[PowerContainerCmp::MIGHT].state != 0;
}

std::size_t MagneticPowerLogicCmp::getAttractedCount() const
{
    // Counts only live entries; expired ones stay in the list until the next Update prunes them.
    return static_cast<std::size_t>(std::count_if(attracted_objects.begin(), attracted_objects.end(),
                                                  [](const std::weak_ptr<Entity>& e)
                                                  { return !e.expired(); }));
}

void MagneticPowerLogicCmp::RestartFade(Interpolator<float>& fade, float& volume, float from, float to,
                                        float time)
{
    fade.target = &volume;
    // The volume is snapped to `from` before starting, so a fade restarted midway jumps rather
    // than continuing from the current level.
    volume = from;
    fade.setKeyFrame(time, from, to, 0.0f);
    fade.Start();
}

// ------------------------------------------------------------------------------------------- attraction

void MagneticPowerLogicCmp::AddAttractedObject(const std::shared_ptr<Entity>& object)
{
    if (!object)
        return;
    // Duplicates are ignored. Only the first object into an empty list starts the orbit sound and
    // its fade-in, and only when the owner has a sound emitter.
    if (std::any_of(attracted_objects.begin(), attracted_objects.end(),
                    [&](const std::weak_ptr<Entity>& e) { return Same(e, object); }))
        return;
    const bool wasEmpty = attracted_objects.empty();
    attracted_objects.push_back(object);
    if (!wasEmpty)
        return;
    if (std::shared_ptr<SoundEmitterCmp> emitter = getComponent<SoundEmitterCmp>())
    {
        orbit_voice = emitter->Play("magnetic_object_orbitating", false);
        RestartFade(attracted_objs_volume_interpolator, orbit_volume, 0.0f, 1.0f, -1.0f);
        keep_orbit_voice = true;
    }
}

void MagneticPowerLogicCmp::RemoveAttractedObject(const std::shared_ptr<Entity>& object)
{
    auto found = std::find_if(attracted_objects.begin(), attracted_objects.end(),
                              [&](const std::weak_ptr<Entity>& e) { return Same(e, object); });
    if (found == attracted_objects.end())
        return;
    attracted_objects.erase(found);
    // Only the removal that empties the list fades the orbit sound out; StepVoice stops the voice
    // once that fade finishes.
    if (!attracted_objects.empty())
        return;
    RestartFade(attracted_objs_volume_interpolator, orbit_volume, 1.0f, 0.0f, -1.0f);
    keep_orbit_voice = false;
}

// ------------------------------------------------------------------------------------------- field

void MagneticPowerLogicCmp::ActivateField()
{
    ActiveMagneticFieldEvent event(BodyPosition(), field_range, force_per_unit, orbit_range, getOwner());
    // Triggered globally and also handed to the closest block directly.
    Messaging::trigger_event(event);
    if (std::shared_ptr<Entity> block = closest_block.lock())
        block->HandleEvent(event);
}

void MagneticPowerLogicCmp::Update(float dt)
{
    const bool held = hasPower();
    // The power taken away while the field is on (or refused) lets the field go.
    if (!held && field_state != 0)
        Release();

    // Attached objects follow the body first; handlers may change the list, so a copy is walked. The
    // field below measures them where the body's movement since the last frame has taken them: measured
    // before that, a block carried at walking speed would lie beyond its attach range and break away.
    const glm::vec3 position = BodyPosition();
    const std::vector<std::weak_ptr<Entity>> attracted = attracted_objects;
    // The delta is the body's movement since the last Update. For example, a body moved from
    // (0,0,0) to (0.1,0,0) sends (0.1,0,0) with the position (0.1,0,0).
    MagneticAttachmentUpdateEvent update(position - previous_position, position);
    for (const std::weak_ptr<Entity>& entry : attracted)
        if (std::shared_ptr<Entity> object = entry.lock())
            object->HandleEvent(update);
    previous_position = position;
    // Prunes entries whose objects died, including any that died while handling the update.
    attracted_objects.erase(std::remove_if(attracted_objects.begin(), attracted_objects.end(),
                                           [](const std::weak_ptr<Entity>& e) { return e.expired(); }),
                            attracted_objects.end());

    bool activated = false;
    if (held && Input::CheckAction("MIGHT"))
    {
        // The exact comparison works because the recharge step below ends by setting
        // recharge_progress to recharge_time itself. Pressing while still recharging moves to
        // field_state 1, which fades the sound out and does not fire; only Release returns the
        // state to 0.
        if (field_state == 0 && recharge_progress == recharge_time)
        {
            field_state = 2;
            ActivateField();
            activated = true;
            if (std::shared_ptr<SoundEmitterCmp> emitter = getComponent<SoundEmitterCmp>())
                field_voice = emitter->Play("magnetic_power", false);
            RestartFade(volume_interpolator, field_volume, 0.0f, 1.0f, recharge_time);
            keep_field_voice = true;
        }
        else if (field_state == 0)
        {
            field_state = 1;
            RestartFade(volume_interpolator, field_volume, 1.0f, 0.0f, recharge_time);
            keep_field_voice = false;
        }
        else if (field_state == 2)
        {
            // While the action is held with the field on, the field is sent again every frame from
            // the body's current position.
            ActivateField();
            activated = true;
        }
    }

    // The "Might" part pulses while the field is on and fades back after a release.
    std::shared_ptr<RenderableCmp> might = mMight.lock();
    // glow_release_request and glow_finishing keep the glow running after field_state leaves 2,
    // until the fade back to glow_low ends.
    if (might && (field_state == 2 || glow_release_request || glow_finishing))
    {
        glow.target = &might->getEmissIntensity();
        if (glow.finished)
        {
            // A fade-out that ended leaves the part at glow_low; otherwise the next half-pulse starts (a
            // pending release turns it into the fade-out in the next frame).
            if (glow_finishing)
                glow_finishing = false;
            else
            {
                // The part's current intensity picks the direction: at or above glow_high the next
                // half-pulse falls, otherwise it rises.
                if (might->getEmissIntensity() >= glow_high)
                    glow.setKeyFrame(interpolation_time, glow_high, glow_low, 0.0f);
                else
                    glow.setKeyFrame(interpolation_time, glow_low, glow_high, 0.0f);
                glow.Start();
            }
        }
        else
        {
            if (glow_release_request)
            {
                glow_finishing = true;
                glow_release_request = false;
                // The fade-out takes the time left in the current half-pulse and starts from the
                // intensity reached; a negative remainder is replaced by -1.
                const float remaining = glow.key_frame.time - glow.elapsed;
                glow.setKeyFrame(remaining >= 0.0f ? remaining : -1.0f, might->getEmissIntensity(), glow_low,
                                 0.0f);
                glow.Start();
            }
            glow.Update(dt);
        }
    }

    // Recharge grows only while the field is off and may pass recharge_time for one frame before
    // snapping to it. For example, with recharge_time 1 and dt 0.4 from 0 it reads 0.4, 0.8, 1.2,
    // then 1.
    if (field_state != 2)
        recharge_progress = recharge_progress < recharge_time ? recharge_progress + dt : recharge_time;

    // Both fades advance every frame, so a fade started by Release or RemoveAttractedObject
    // finishes even after the power is gone.
    StepVoice(field_voice, volume_interpolator, field_volume, keep_field_voice, dt);
    StepVoice(orbit_voice, attracted_objs_volume_interpolator, orbit_volume, keep_orbit_voice, dt);

    // The closest-block query is skipped on frames the field was sent.
    if (held && !activated)
    {
        GetClosestBlockEvent query(field_range, position);
        Messaging::trigger_event(query);
        std::shared_ptr<Entity> previous = closest_block.lock();
        // On a change the old block's glow is stopped before the new one's starts. An entity
        // without an IPowerBlock component is still remembered as the closest block.
        if (query.result != previous)
        {
            if (previous)
                if (std::shared_ptr<IPowerBlock> block = FindPowerBlock(*previous))
                    block->StopMagneticFeedback();
            if (query.result)
                if (std::shared_ptr<IPowerBlock> block = FindPowerBlock(*query.result))
                    block->StartMagneticFeedback();
            closest_block = query.result;
        }
    }
}

void MagneticPowerLogicCmp::StepVoice(std::weak_ptr<Voice>& voice, Interpolator<float>& fade, float& volume,
                                      bool keep, float dt)
{
    // Rebinds the target before stepping so the fade always writes into this component's own
    // volume member.
    fade.target = &volume;
    fade.Update(dt);
    std::shared_ptr<Voice> live = voice.lock();
    if (!live)
        return;
    // While fading, the voice follows the volume. After the fade, a kept voice plays at full
    // volume and a released one is stopped and forgotten.
    if (!fade.finished)
        live->setVolume(volume);
    else if (keep)
        live->setVolume(1.0f);
    else
    {
        live->Stop();
        voice.reset();
    }
}

// ------------------------------------------------------------------------------------------- release

void MagneticPowerLogicCmp::OnKeyUp(const KeyUpEvent& event)
{
    // Letting go of MIGHT releases only while the power is held; without the power, Update's own
    // check lets the field go.
    if (event.isAction("MIGHT") && hasPower())
        Release();
}

void MagneticPowerLogicCmp::Release()
{
    const glm::vec3 centre = BodyPosition();
    MagneticFieldDeactivationEvent deactivation(centre, propeling_vel);
    // Every attached object is thrown from the body's position at propeling_vel, walked from a
    // copy since handlers may change the list.
    const std::vector<std::weak_ptr<Entity>> attracted = attracted_objects;
    for (const std::weak_ptr<Entity>& entry : attracted)
        if (std::shared_ptr<Entity> object = entry.lock())
            object->HandleEvent(deactivation);
    attracted_objects.clear();
    RestartFade(attracted_objs_volume_interpolator, orbit_volume, 1.0f, 0.0f, -1.0f);
    keep_orbit_voice = false;
    if (std::shared_ptr<Entity> block = closest_block.lock())
        if (std::shared_ptr<IPowerBlock> blockCmp = FindPowerBlock(*block))
            blockCmp->StopMagneticFeedback();
    closest_block.reset();

    Messaging::trigger_event(MagneticInterruptEvent(centre, propeling_vel, field_range));

    glow_release_request = true;
    // Recharge restarts only if the field was actually on; a release from field_state 1 keeps the
    // progress made.
    if (field_state == 2)
        recharge_progress = 0.0f;
    field_state = 0;
    RestartFade(volume_interpolator, field_volume, 1.0f, 0.0f, recharge_time);
    keep_field_voice = false;
}
