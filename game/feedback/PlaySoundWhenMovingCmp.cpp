/*
 * Plays movement sounds by comparing the owner's world position frame to frame. Load and Save
 * handle the flags, threshold and water reference; LogicInit seeds previous_position so the first
 * Update has a baseline. Update restarts the start sound when its voice has ended, decides motion
 * per axis with Differs, plays the stop sound on the move-to-rest transition, starts a move voice
 * while moving, then applies the water volume to the held voices. Voices are held weakly, so ones
 * the emitter drops read as absent.
 */
#include "feedback/PlaySoundWhenMovingCmp.h"

#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "sound/SoundEmitterCmp.h"
#include "sound/Voice.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(PlaySoundWhenMovingCmp, SoundLogicCmp);
GAME_CREATOR(PlaySoundWhenMovingCmp);

PROPERTIES_BEGIN(PlaySoundWhenMovingCmp)
GUARDED_PROPERTY("move_sound", play_move);
GUARDED_PROPERTY("stop_sound", play_stop);
GUARDED_PROPERTY("water_reference", water_reference);
PROPERTIES_END

namespace
{
bool Differs(float a, float b, float rest)
{
    const float d = a - b;
    // Example with rest 0.0001: d 0.00005 is rest, d 0.0001 counts as movement because the bound
    // is strict; a NaN difference fails both comparisons and also counts as movement.
    return !(d > -rest && d < rest);
}
} // namespace

void PlaySoundWhenMovingCmp::Load(const Json::Value& value)
{
    const char* place = "PlaySoundWhenMovingCmp::Load";
    if (!JsonMembers::IsDocument(value, place))
        return;
    if (value["Component"].isObject())
        Component::Load(value["Component"]);
    JsonMembers::Read(value, "play_move", play_move, place);
    JsonMembers::Read(value, "play_stop", play_stop, place);
    JsonMembers::Read(value, "play_start", play_start, place);
    float rest = rest_threshold;
    // Only a read value of 0 or more replaces the threshold; a negative one keeps the current
    // value.
    if (JsonMembers::Read(value, "rest_threshold", rest, place))
    {
        if (rest >= 0.0f)
            rest_threshold = rest;
        else
            detail::LogWarning(place, "\"rest_threshold\" ", rest, " is below 0; it is ignored.");
    }
    const Json::Value& water = value["water_reference"];
    // Needs an object with an integral "entity_id"; an absent key is null and silently keeps the
    // reference.
    if (water.isObject() && water["entity_id"].isIntegral())
        water_reference.Load(water["entity_id"]);
    else if (!water.isNull())
        detail::LogWarning(place, "\"water_reference\" must be {\"entity_id\": N}; it is ignored.");
}

Json::Value PlaySoundWhenMovingCmp::Save()
{
    Json::Value value(Json::objectValue);
    value["play_move"] = play_move;
    value["play_stop"] = play_stop;
    value["play_start"] = play_start;
    value["rest_threshold"] = rest_threshold;
    // Saved in the same {"entity_id": N} shape Load reads.
    value["water_reference"]["entity_id"] = water_reference.Save();
    return value;
}

void PlaySoundWhenMovingCmp::LogicInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
        previous_position = owner->getWorldTransform().getTranlation();
}

float PlaySoundWhenMovingCmp::VolumeAt(const glm::vec3& position) const
{
    std::shared_ptr<Entity> water = water_reference.getEntity();
    // Strictly below the water gives 0: water at y 2 and owner at 1.5 gives 0, equal heights give
    // 1; no water entity always gives 1.
    return water && water->getWorldTransform().getTranlation().y > position.y ? 0.0f : 1.0f;
}

std::shared_ptr<Voice> PlaySoundWhenMovingCmp::Play(SoundEmitterCmp& emitter, const char* alias)
{
    std::shared_ptr<Entity> owner = getOwner();
    // The warning names Update because Play is only called from there.
    if (!FeedbackSounds::HasAlias(emitter, alias, mWarnings, "PlaySoundWhenMovingCmp::Update",
                                  owner ? owner->getName().c_str() : ""))
        return nullptr;
    return emitter.Play(alias, false);
}

void PlaySoundWhenMovingCmp::Update(float)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    std::shared_ptr<SoundEmitterCmp> emitter = owner->getComponent<SoundEmitterCmp>();
    if (!emitter && (play_move || play_stop || play_start))
        mWarnings.Warn("emitter", "PlaySoundWhenMovingCmp::Update", "\"", owner->getName().c_str(),
                       "\" has no SoundEmitterCmp; it moves silently.");

    std::shared_ptr<Voice> start = start_voice.lock();
    // A start voice that has ended or vanished is replaced, so the start sound keeps playing.
    if (play_start && emitter && (!start || !start->isPlaying()))
    {
        start = Play(*emitter, "start_sound");
        start_voice = start;
    }

    const glm::vec3 position = owner->getWorldTransform().getTranlation();
    const float volume = VolumeAt(position);
    std::shared_ptr<Voice> move = move_voice.lock();
    const bool moving = Differs(position.x, previous_position.x, rest_threshold) ||
                        Differs(position.y, previous_position.y, rest_threshold) ||
                        Differs(position.z, previous_position.z, rest_threshold);
    if (!moving)
    {
        // was_moving limits the stop sound to the first resting frame after motion.
        if (emitter && play_stop && was_moving)
            if (std::shared_ptr<Voice> stop = Play(*emitter, "stop_sound"))
                stop->setVolume(volume);
        // The move voice is cut on every resting frame.
        if (move)
            move->Stop();
    }
    else if (play_move && emitter && (!move || !move->isPlaying()))
    {
        move = Play(*emitter, "move_sound");
        move_voice = move;
    }
    // Stored every frame, moving or not, so each comparison is against the previous frame.
    previous_position = position;
    was_moving = moving;

    // The stop voice gets its volume once when played; move and start voices are set every frame,
    // which restores 1 after leaving the water.
    if (move)
        move->setVolume(volume);
    if (start)
        start->setVolume(volume);
}
