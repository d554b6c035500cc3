/*
 * Opens a final door once the protagonist enters a trigger zone carrying at least collNum
 * collectibles. The contact handler sits on the trigger child entity: InternalInit registers it
 * and LogicDestroy unregisters it through a weak reference. The collectibles are taken from the
 * entering body's container. Open switches off the middle child's collider and plays the door's
 * "Open" animation and moving sound. Update stops that sound once the animation no longer plays.
 */
#include "hazards/FinalDoorCmp.h"

#include "anim/AnimationCmp.h"
#include "core/Console.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "physics/CollisionCmp.h"
#include "physics/CollisionEvents.h"
#include "puzzles/CollectibleContainerCmp.h"
#include "sound/SoundEmitterCmp.h"
#include "sound/Voice.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(FinalDoorCmp, GameLogicCmp);
GAME_CREATOR(FinalDoorCmp);

PROPERTIES_BEGIN(FinalDoorCmp)
GUARDED_PROPERTY("collNum", collNum);
PROPERTIES_END

namespace
{
constexpr const char* TRIGGER_CHILD = "final_door_open_trigger_collision";
constexpr const char* MID_CHILD = "final_door_mid_collision";
} // namespace

void FinalDoorCmp::Load(const Json::Value& value)
{
    const char* place = "FinalDoorCmp::Load";
    if (!JsonMembers::IsDocument(value, place))
        return;
    Component::Load(value["GameLogicCmp"]);
    JsonMembers::Read(value, "collNum", collNum, place);
}

Json::Value FinalDoorCmp::Save()
{
    Json::Value value(Json::objectValue);
    value["collNum"] = collNum;
    return value;
}

std::shared_ptr<Entity> FinalDoorCmp::getOpenTriggerEnt()
{
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Entity> trigger = owner ? owner->getChild(TRIGGER_CHILD) : nullptr;
    // FirstTime limits the warning to the first lookup that misses this child.
    if (!trigger && mMissing.FirstTime(TRIGGER_CHILD))
        detail::LogWarning("FinalDoorCmp::getOpenTriggerEnt",
                           "The entity with the collider that triggers the openning is null.");
    return trigger;
}

std::shared_ptr<Entity> FinalDoorCmp::getCollisionEnt()
{
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Entity> mid = owner ? owner->getChild(MID_CHILD) : nullptr;
    if (!mid && mMissing.FirstTime(MID_CHILD))
        detail::LogWarning("FinalDoorCmp::getCollisionEnt",
                           "The entity with the collider for the final door is null.");
    return mid;
}

void FinalDoorCmp::InternalInit()
{
    // The door hears the trigger zone's contacts, not its own.
    if (std::shared_ptr<Entity> trigger = getOpenTriggerEnt())
    {
        // Kept weakly, so LogicDestroy can reach the trigger without keeping it alive.
        mTrigger = trigger;
        trigger->getEventHandler().register_handler(this, &FinalDoorCmp::OnTriggerStarted);
    }
}

void FinalDoorCmp::LogicDestroy()
{
    // The trigger's handler points at this component: take it back while the trigger lives on.
    if (std::shared_ptr<Entity> trigger = mTrigger.lock())
        trigger->getEventHandler().unregister_handler(this, &FinalDoorCmp::OnTriggerStarted);
}

void FinalDoorCmp::OnTriggerStarted(const CollisionStartedEvent& event)
{
    std::shared_ptr<Entity> other = event.getOtherEntity();
    std::shared_ptr<Entity> owner = getOwner();
    // opened makes the door act only once, and touches by anything not tagged Player are ignored.
    if (opened || !owner || !other || !other->getTags().hasTag("Player"))
        return;
    // The collectibles are spent where the pick-ups counted them: on the entering body.
    std::shared_ptr<CollectibleContainerCmp> container = other->getComponent<CollectibleContainerCmp>();
    if (!container)
    {
        mMissing.Warn("FinalDoorCmp", other.get(), "CollectibleContainerCmp",
                      "it cannot open the final door.");
        return;
    }
    // The animation is checked before anything is taken, so a door that cannot show its opening
    // never spends collectibles.
    if (!getComponent<AnimationCmp>())
    {
        mMissing.Warn("FinalDoorCmp", owner.get(), "AnimationCmp", "it stays shut and takes nothing.");
        return;
    }
    // Example: collNum 5 with count 7 takes 5 and opens the door; count 4 leaves everything
    // unchanged.
    if (container->count < collNum)
        return;
    container->TakeCollectibles(collNum);
    Open();
}

void FinalDoorCmp::Open()
{
    // Set first, so a second trigger contact during Open is ignored.
    opened = true;
    if (std::shared_ptr<Entity> mid = getCollisionEnt())
    {
        if (std::shared_ptr<CollisionCmp> collider = mid->getComponent<CollisionCmp>())
            collider->setActive(false);
        else
            mMissing.Warn("FinalDoorCmp", mid.get(), "collider", "nothing blocked the passage.");
    }
    if (std::shared_ptr<AnimationCmp> animation = getComponent<AnimationCmp>())
        animation->Play("Open");
    if (std::shared_ptr<SoundEmitterCmp> emitter = getComponent<SoundEmitterCmp>())
        if (std::shared_ptr<Voice> voice = emitter->Play("door_moving", false))
            door_voice = voice;
}

void FinalDoorCmp::Update(float)
{
    // Checked every frame. Before Open no voice is held; afterwards, once the animation stops, a
    // still-existing door voice is stopped.
    std::shared_ptr<AnimationCmp> animation = getComponent<AnimationCmp>();
    if (animation && !animation->isPlaying())
        if (std::shared_ptr<Voice> voice = door_voice.lock())
            voice->Stop();
}
