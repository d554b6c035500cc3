/*
 * Drives a door from its entity-local activation signal. SetOpen spawns dust, toggles the collider
 * of "door_mid_collider", swaps the animation clip at the mirrored position and restarts the
 * moving sound. Update stops that sound once the animation stops playing, and LogicDestroy stops
 * it as well, so the sound never outlives the door. LogicInit replays the opening for doors loaded
 * open.
 */
#include "puzzles/DoorCmp.h"

#include <glm/vec3.hpp>

#include "anim/AnimationCmp.h"
#include "core/Console.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "framework/PuzzleEvents.h"
#include "physics/CollisionCmp.h"
#include "sound/SoundEmitterCmp.h"
#include "sound/Voice.h"
#include "world/Entity.h"
#include "world/Space.h"

GAME_CLASS_TYPE(DoorCmp, InteractiveObjectCmp);
GAME_CREATOR(DoorCmp);

PROPERTIES_BEGIN(DoorCmp)
GUARDED_PROPERTY("opened", opened);
PROPERTIES_END

namespace
{
constexpr const char* LOAD_PLACE = "DoorCmp::Load";
// Half the gap between the two closing dust bursts, which land 0.5 units to either side of the
// door along x.
const glm::vec3 DUST_SPREAD(0.5f, 0.0f, 0.0f);

// The voice is held weakly; one already released is skipped.
void StopVoice(const std::weak_ptr<Voice>& voice)
{
    if (std::shared_ptr<Voice> live = voice.lock())
        live->Stop();
}
} // namespace

// Reads the base Component part first, then the particle archetype name and "opened". A value that
// is not a document leaves everything unchanged.
void DoorCmp::Load(const Json::Value& value)
{
    if (!JsonMembers::IsDocument(value, LOAD_PLACE))
        return;
    Component::Load(value["Component"]);
    JsonMembers::ReadName(value, "particles", particles, LOAD_PLACE);
    JsonMembers::Read(value, "opened", opened, LOAD_PLACE);
}

void DoorCmp::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->getEventHandler().register_handler(this, &DoorCmp::OnSignal);
}

// Here opened is already true, so changed is false and nothing is logged. The dust, the collider
// switch, the "Open" clip and the sound still happen.
void DoorCmp::LogicInit()
{
    if (opened)
        SetOpen(true);
}

void DoorCmp::LogicDestroy()
{
    StopVoice(moving_voice);
}

void DoorCmp::Update(float)
{
    std::shared_ptr<AnimationCmp> anim = getComponent<AnimationCmp>();
    if (anim && !anim->isPlaying())
        StopVoice(moving_voice);
}

std::shared_ptr<Entity> DoorCmp::getColliderEnt() const
{
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Entity> collider = owner ? owner->getChild("door_mid_collider") : nullptr;
    if (!collider)
        detail::LogWarning("DoorCmp::getColliderEnt", "The collider of the door was not found.");
    return collider;
}

void DoorCmp::OnSignal(const ReactiveButtonStateChangeEvent& event)
{
    // Equal states are dropped here, so a repeated signal neither restarts the clip nor spawns
    // dust again.
    if (event.getState() != opened)
        SetOpen(event.getState());
}

void DoorCmp::SetOpen(bool open)
{
    // opened is updated before the owner check, so the state follows the request even for a
    // component without an owner.
    const bool changed = open != opened;
    opened = open;
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    if (changed)
        detail::LogLine("Door \"", owner->getName(), "\" ", open ? "opens." : "closes.");

    std::shared_ptr<Space> space = owner->getSpace();
    if (space && particles.isValid())
    {
        const glm::vec3 at = owner->getWorldTransform().getTranlation();
        if (open)
            space->InstantiateArchetype(particles, at);
        else
        {
            space->InstantiateArchetype(particles, at - DUST_SPREAD);
            space->InstantiateArchetype(particles, at + DUST_SPREAD);
        }
    }

    if (std::shared_ptr<Entity> collider = getColliderEnt())
    {
        if (std::shared_ptr<CollisionCmp> blocker = collider->getComponent<CollisionCmp>())
            blocker->setActive(!open);
        else
            detail::LogWarning("DoorCmp::SetOpen", "\"door_mid_collider\" of \"", owner->getName(),
                               "\" has no collider; nothing blocks the passage.");
    }

    // For example, in a 2 s clip, 0.5 s into "Open": rest is 1.5, so "Close" starts at 1.5 s,
    // which is the same door pose.
    if (std::shared_ptr<AnimationCmp> anim = getComponent<AnimationCmp>())
    {
        // The other clip continues from the mirrored point: both clips last as long and retrace each other.
        const float rest = anim->getCurrAnimDuration() - anim->getEllapsedTime();
        anim->Play(open ? "Open" : "Close");
        anim->setEllapsedTime(rest);
    }

    // The previous sound is stopped before a new one starts, so a reversal never leaves two
    // "door_moving" voices playing.
    StopVoice(moving_voice);
    if (std::shared_ptr<SoundEmitterCmp> emitter = getComponent<SoundEmitterCmp>())
        if (std::shared_ptr<Voice> voice = emitter->Play("door_moving", false))
            moving_voice = voice;
}
