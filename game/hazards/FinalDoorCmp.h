#pragma once

#include <memory>

#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "hazards/MissingParts.h"
#include "world/GameLogicCmp.h"

class Entity;
class Voice;
struct CollisionStartedEvent;

// FinalDoorCmp: the door at the end of a level, shut until enough collectibles have been gathered. Its
// entity carries an AnimationCmp with the clip "Open", a sound emitter knowing "door_moving", a child
// "final_door_open_trigger_collision" (the trigger zone in front of it, whose contacts the door hears) and
// a child "final_door_mid_collision" (the collider that blocks the passage). When an entity tagged
// "Player" enters the zone carrying a CollectibleContainerCmp (where pick-ups are counted) that holds at
// least `collNum`, the door spends them there and opens for good: the mid collider goes off, "Open" plays
// and "door_moving" sounds until the clip ends. Too few: nothing is taken, a later entry may try again.
// JSON and property: "collNum". Nothing saved in checkpoints. Gameplay bucket; main thread only.
class FinalDoorCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    FinalDoorCmp() : GameLogicCmp(Gameplay) {}
    FinalDoorCmp(const FinalDoorCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "FinalDoorCmp"; }

    void InternalInit() override;
    void LogicDestroy() override;
    void Update(float dt) override;
    void Load(const Json::Value& value) override;
    Json::Value Save() override;

    void OnTriggerStarted(const CollisionStartedEvent& event);

    // The trigger zone and the passage's collider, each warned about once when missing.
    std::shared_ptr<Entity> getOpenTriggerEnt();
    std::shared_ptr<Entity> getCollisionEnt();

    bool isOpened() const { return opened; }
    std::shared_ptr<Voice> getDoorVoice() const { return door_voice.lock(); }

    int collNum = 0;
    bool opened = false;
    std::weak_ptr<Voice> door_voice;

private:
    void Open();

    std::weak_ptr<Entity> mTrigger;
    MissingParts mMissing;
};
