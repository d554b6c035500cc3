/*
 * Moves the water entity up and down by interpolating its transform's Y toward a level an altar
 * requests, and announces each move through global WaterMoveStartedEvent and
 * WaterMoveFinishedEvent. StartLevelChange sets the key frame and the rumble envelope. Each Update
 * starts the ambient sounds once and steps the ocean fade. While enabled, it also fires the
 * one-shot restore timer, steps the level, closes a finished move by releasing its altar, and
 * shapes the rumble volume. A checkpoint load only records a position; RestoreLevel applies it
 * when the timer fires.
 */
#include "water/WaterMovementCmp.h"

#include <cmath>
#include <utility>

#include "core/Console.h"
#include "core/LoadContext.h"
#include "core/Messaging.h"
#include "core/TypeSerializer.h"
#include "framework/CheckpointLoadPlace.h"
#include "framework/CheckpointRecords.h"
#include "framework/GameEvents.h"
#include "framework/GameRegistration.h"
#include "framework/JsonMembers.h"
#include "framework/PlayerEvents.h"
#include "sound/SoundEmitterCmp.h"
#include "sound/Voice.h"
#include "water/WaterAltarCmp.h"
#include "water/WaterEvents.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(WaterMovementCmp, GameLogicCmp);
GAME_CREATOR(WaterMovementCmp);

namespace
{
constexpr const char* CHECKPOINT_CATEGORY = "water";

// The child colliders and how far below the water each one sits.
struct ChildCollider
{
    const char* name;
    float depth;
};
// LogicInit lowers each listed child once by its depth below its authored height, so kill_collider
// ends up 1.0 lower.
constexpr ChildCollider scChildColliders[] = {
    {"inside_collider", 1.38f}, {"kill_collider", 1.0f}, {"surface_collider", 0.8f}};

// Three numbers, each finite as a float (1e308 would put the water at infinity).
bool IsNumberTriple(const Json::Value& value)
{
    if (!value.isArray() || value.size() != 3)
        return false;
    for (const Json::Value& element : value)
        if (!element.isNumeric() || !detail::IsFiniteFloat(element.asDouble()))
            return false;
    return true;
}
} // namespace

WaterMovementCmp::WaterMovementCmp(const WaterMovementCmp& other)
    : GameLogicCmp(other), level_change_max_volume(other.level_change_max_volume),
      level_change_volume_time(other.level_change_volume_time), mRequester(other.mRequester),
      mLevel(other.mLevel), mLevelChangeVoice(other.mLevelChangeVoice),
      mLevelChangeVolumeInterp(other.mLevelChangeVolumeInterp), mLevelChangeVolume(other.mLevelChangeVolume),
      mbFadeOutPending(other.mbFadeOutPending), mbEnabled(other.mbEnabled), mOceanVoice(other.mOceanVoice),
      mOceanVolumeInterp(other.mOceanVolumeInterp), mOceanVolume(other.mOceanVolume),
      mRestoreTimer(other.mRestoreTimer), mRestorePosition(other.mRestorePosition),
      mbRestoreLoaded(other.mbRestoreLoaded), mbSoundsStarted(other.mbSoundsStarted)
{
    // The copied level pointer would aim at the source's transform, and LogicInit aims it at the
    // copy's own owner. The two volume interpolators are re-aimed at this object's fields for the
    // same reason.
    mLevel.target = nullptr;
    mLevelChangeVolumeInterp.target = &mLevelChangeVolume;
    mOceanVolumeInterp.target = &mOceanVolume;
}

void WaterMovementCmp::Load(const Json::Value& value)
{
    const char* place = "WaterMovementCmp::Load";
    if (!JsonMembers::IsDocument(value, place))
        return;
    JsonMembers::Read(value, "level_change_max_volume", level_change_max_volume, place);
    JsonMembers::Read(value, "level_change_volume_time", level_change_volume_time, place);
    // Only the interpolators' stored settings come from the document; their targets are set in
    // code afterwards.
    JsonMembers::ReadObject(value, "level_change_volume_interp", mLevelChangeVolumeInterp, place);
    JsonMembers::ReadObject(value, "ocean_volume_interp", mOceanVolumeInterp, place);
}

Json::Value WaterMovementCmp::Save()
{
    Json::Value value(Json::objectValue);
    value["level_change_max_volume"] = level_change_max_volume;
    value["level_change_volume_time"] = level_change_volume_time;
    value["level_change_volume_interp"] = mLevelChangeVolumeInterp.Save();
    value["ocean_volume_interp"] = mOceanVolumeInterp.Save();
    return value;
}

void WaterMovementCmp::InternalInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    Messaging::EventHandler& handler = owner->getEventHandler();
    // Registered as global handlers, unlike OnFadeOut below.
    handler.register_global_handler(this, &WaterMovementCmp::OnCheckpointTaken);
    handler.register_global_handler(this, &WaterMovementCmp::OnCheckpointLoad);
    handler.register_global_handler(this, &WaterMovementCmp::OnPlayerAboutToDie);
    // Delivered to the water entity only.
    handler.register_handler(this, &WaterMovementCmp::OnFadeOut);
    // The restore delay counts down only in enabled Updates. The position captured here is what
    // RestoreLevel puts back when no checkpoint was loaded.
    mRestoreTimer.time = scRestoreDelay;
    mRestorePosition = owner->getTransform().getTranlation();
}

// The level interpolator writes through this pointer straight into the water's Y, so the transform
// itself holds the level; the result is null without an owner.
float* WaterMovementCmp::LevelTarget()
{
    std::shared_ptr<Entity> owner = getOwner();
    return owner ? &owner->getTransform().getTranlation().y : nullptr;
}

float WaterMovementCmp::getLevel() const
{
    std::shared_ptr<Entity> owner = getOwner();
    return owner ? owner->getTransform().getTranlation().y : 0.0f;
}

void WaterMovementCmp::LogicInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    for (const ChildCollider& child : scChildColliders)
    {
        // A missing child is only logged; the other children are still lowered.
        if (std::shared_ptr<Entity> collider = owner->getChild(child.name))
            collider->getTransform().getTranlation().y -= child.depth;
        else
            detail::LogWarning("WaterMovementCmp::LogicInit", "The water \"", owner->getName().c_str(),
                               "\" has no child \"", child.name, "\"; it is skipped.");
    }
    // Aims the level at the owner's Y and leaves it inactive until StartLevelChange.
    mLevel.target = LevelTarget();
    mLevel.interp_function = InterpFn::SmoothStep;
    mLevel.active = false;
    mLevel.finished = false;
    // Lets listeners such as the altar sprays start from the initial level.
    Messaging::trigger_event(WaterMoveFinishedEvent(getLevel()));
    mLevelChangeVolumeInterp.target = &mLevelChangeVolume;
    mOceanVolumeInterp.target = &mOceanVolume;
}

void WaterMovementCmp::StartLevelChange(float target, float velocity, bool linear,
                                        const std::shared_ptr<WaterAltarCmp>& requester)
{
    // Hands the water over: a different altar that was still waiting is released at once, so only
    // the latest requester stays busy.
    std::shared_ptr<WaterAltarCmp> previous = mRequester.lock();
    if (previous && previous != requester)
        previous->setBusy(false);
    mRequester = requester;
    mLevel.interp_function = linear ? InterpFn::Lerp : InterpFn::SmoothStep;
    const float level = getLevel();
    // A velocity that is not above 0 would give an endless or undefined time: such a move is immediate.
    const float moveTime = velocity > 0.0f ? std::fabs(target - level) / velocity : 0.0f;
    // At level 2 with target 8 and velocity 3, moveTime is 6 / 3 = 2 s, and it is announced before
    // the key frame starts.
    Messaging::trigger_event(WaterMoveStartedEvent(level, target, moveTime));
    mLevel.setKeyFrame(moveTime, level, target, 0.0f);
    mLevel.Start();
    // For a target within scSameLevel the move and its event still happen but the rumble is
    // skipped; CloseMovement still releases the requester once the move finishes.
    if (std::fabs(level - target) < scSameLevel)
        return;
    // The rumble rises from 0 to level_change_max_volume over level_change_volume_time;
    // mbFadeOutPending lets StepLevelChangeSound schedule its fall later.
    mLevelChangeVolumeInterp.setKeyFrame(level_change_volume_time, 0.0f, level_change_max_volume, 0.0f);
    mLevelChangeVolumeInterp.Start();
    mbFadeOutPending = true;
    if (std::shared_ptr<SoundEmitterCmp> emitter = getComponent<SoundEmitterCmp>())
        mLevelChangeVoice = emitter->Play("water_level_change", false);
}

void WaterMovementCmp::StartAmbientSounds()
{
    // Flagged first, so a missing SoundEmitterCmp does not make Update retry every frame.
    mbSoundsStarted = true;
    std::shared_ptr<SoundEmitterCmp> emitter = getComponent<SoundEmitterCmp>();
    if (!emitter)
        return;
    // Only the ocean voice is kept, for its fades; the wind plays without a handle.
    mOceanVoice = emitter->Play("ocean", false);
    emitter->Play("wind", false);
}

void WaterMovementCmp::StepOceanVolume(float dt)
{
    // Idle until OnFadeOut arms it.
    if (!mOceanVolumeInterp.active)
        return;
    mOceanVolumeInterp.Update(dt);
    // The frame a fade ends applies its end value too, so a fade to silence leaves no residue.
    if (std::shared_ptr<Voice> ocean = mOceanVoice.lock())
        ocean->setVolume(mOceanVolume);
    if (mOceanVolumeInterp.finished)
    {
        mOceanVolumeInterp.active = false;
        mOceanVolumeInterp.finished = false;
    }
}

void WaterMovementCmp::CloseMovement()
{
    // Runs every frame but acts once per move, since the requester is reset after its release;
    // with no live requester nothing is released or sent.
    if (!mLevel.finished)
        return;
    std::shared_ptr<WaterAltarCmp> requester = mRequester.lock();
    if (!requester)
        return;
    requester->setBusy(false);
    mRequester.reset();
    Messaging::trigger_event(WaterMoveFinishedEvent(getLevel()));
}

void WaterMovementCmp::StepLevelChangeSound(float dt)
{
    if (mbFadeOutPending)
    {
        // A movement that has already ended counts as wholly done, so its sound still fades out.
        const float progress = mLevel.finished ? 1.0f : mLevel.elapsed / mLevel.key_frame.time;
        const float remaining = mLevel.finished ? 0.0f : mLevel.key_frame.time - mLevel.elapsed;
        // The fall starts once the move is at least half done and no more move time remains than
        // the envelope's current length. For a 2 s move with a 0.5 s envelope it starts at 1.5 s
        // elapsed, with progress 0.75 and 0.5 s remaining.
        if (progress >= 0.5f && mLevelChangeVolumeInterp.key_frame.time >= remaining)
        {
            mbFadeOutPending = false;
            // A rise that is no longer active falls from full volume over the whole envelope time.
            // A rise still running reverses from its current volume over the time it has run so
            // far.
            if (!mLevelChangeVolumeInterp.active)
                mLevelChangeVolumeInterp.setKeyFrame(level_change_volume_time, level_change_max_volume, 0.0f,
                                                     0.0f);
            else
                mLevelChangeVolumeInterp.setKeyFrame(mLevelChangeVolumeInterp.elapsed, mLevelChangeVolume,
                                                     0.0f, 0.0f);
            mLevelChangeVolumeInterp.Start();
        }
    }
    if (!mLevelChangeVolumeInterp.active)
        return;
    mLevelChangeVolumeInterp.Update(dt);
    // Also on the frame the envelope ends: the looping rumble must reach silence, not the step before it.
    if (std::shared_ptr<Voice> voice = mLevelChangeVoice.lock())
        voice->setVolume(mLevelChangeVolume);
}

void WaterMovementCmp::Update(float dt)
{
    // Ambient sounds start on the first Update rather than at init.
    if (!mbSoundsStarted)
        StartAmbientSounds();
    // Stepped before the enabled check, so an ocean fade-out still runs after the player's death.
    StepOceanVolume(dt);
    if (!mbEnabled)
        return;
    // Fires once; blocking the timer keeps RestoreLevel from repeating.
    if (!mRestoreTimer.blocked && mRestoreTimer.Update(dt))
    {
        mRestoreTimer.blocked = true;
        RestoreLevel();
    }
    // The level steps first so CloseMovement sees this frame's finish, and the rumble then reads
    // the same progress.
    mLevel.Update(dt);
    CloseMovement();
    StepLevelChangeSound(dt);
}

void WaterMovementCmp::RestoreLevel()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    const float level = getLevel();
    // The whole position is written even without a checkpoint, which puts back what InternalInit
    // captured.
    owner->getTransform().getTranlation() = mRestorePosition;
    // Events go out only for a checkpoint position at a different height, such as a restored 4
    // against a current 9.
    if (!mbRestoreLoaded || std::fabs(mRestorePosition.y - level) < scSameLevel)
        return;
    // The listeners show the restored level as they show the end of a movement.
    Messaging::trigger_event(WaterMoveStartedEvent(level, mRestorePosition.y, 0.0f));
    Messaging::trigger_event(WaterMoveFinishedEvent(mRestorePosition.y));
}

void WaterMovementCmp::OnFadeOut(const FadeOutEvent& event)
{
    std::shared_ptr<Voice> ocean = mOceanVoice.lock();
    if (!ocean)
        return;
    // Armed directly rather than through Start: it fades from the ocean's present volume to 0 over
    // the event's duration, and StepOceanVolume applies it.
    mOceanVolumeInterp.active = true;
    mOceanVolumeInterp.finished = false;
    mOceanVolumeInterp.setKeyFrame(event.duration, ocean->getVolume(), 0.0f, 0.0f);
}

void WaterMovementCmp::OnPlayerAboutToDie(const PlayerAboutToDieEvent&)
{
    // Stops the restore timer, the level steps and the rumble in Update; the ocean fade still
    // runs.
    mbEnabled = false;
}

void WaterMovementCmp::OnCheckpointTaken(CheckpointTakenEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    Json::Value entry(Json::objectValue);
    // The full translation is saved, not just Y, matching what RestoreLevel writes back.
    TypeSerializer::Save(entry["position"], owner->getTransform().getTranlation());
    event.setEntityData(CHECKPOINT_CATEGORY, *owner, std::move(entry));
}

void WaterMovementCmp::OnCheckpointLoad(const CheckpointLoadEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    const CheckpointLoadPlace loading(*owner);
    // A checkpoint with no entry for this water leaves everything as it is.
    const Json::Value& entry = CheckpointRecords::getEntityData(event.data, CHECKPOINT_CATEGORY, *owner);
    if (entry.isNull())
        return;
    const Json::Value& position = entry.isObject() ? entry["position"] : Json::Value::nullSingleton();
    if (!IsNumberTriple(position))
    {
        detail::LogWarning("WaterMovementCmp::OnCheckpointLoad", "The checkpoint's \"", CHECKPOINT_CATEGORY,
                           "\" entry of \"", owner->getName().c_str(),
                           "\" has no \"position\" of three numbers; the water keeps its level.");
        return;
    }
    // Only recorded here. RestoreLevel applies it when the restore timer fires, and
    // mbRestoreLoaded lets it announce the jump.
    mRestorePosition = glm::vec3(position[0].asFloat(), position[1].asFloat(), position[2].asFloat());
    mbRestoreLoaded = true;
}
