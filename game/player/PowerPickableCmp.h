#pragma once

#include <memory>

#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "player/PowerContainerCmp.h"
#include "world/Archetype.h"
#include "world/GameLogicCmp.h"
#include "world/ResourceWrapper.h"

class Entity;
class Voice;
class CheckpointLoadEvent;
class CheckpointTakenEvent;
struct CollisionStartedEvent;

// PowerPickableCmp: a power orb of the level, on its root entity (collider, SoundEmitterCmp, a child
// "collectible_animated" whose model shows the power). It hums "aura" while it waits; the first entity with
// a PowerContainerCmp that touches it gets the slot of "unlock_power" set to 2 (5: no power), and the orb
// bursts into "particles", has a wailer cry "pick_power", goes silent, stops colliding and hides its
// descendants. A taken orb records {"taken": true} under "collectibles" and is destroyed by the checkpoint
// load that reads it back; the power itself comes back from the container's own record. A taken orb never
// grants again. Missing parts are skipped (the missing wailer component with a warning). Main thread only.
class PowerPickableCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    PowerPickableCmp() : GameLogicCmp(Gameplay) {}
    PowerPickableCmp(const PowerPickableCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "PowerPickableCmp"; }

    void InternalInit() override;
    void LogicInit() override;
    void Update(float dt) override;
    // Reads "unlock_power" (an integer 0..5) and "particles".
    void Load(const Json::Value& value) override;

    bool isTaken() const { return mbTaken; }
    int getUnlockPower() const { return unlock_power; }
    std::shared_ptr<Voice> getAuraVoice() const { return mAuraVoice.lock(); }

    void OnCollisionStarted(const CollisionStartedEvent& event);
    void OnCheckpointTaken(CheckpointTakenEvent& event);
    void OnCheckpointLoad(const CheckpointLoadEvent& event);

    // 0..4 a PowerContainerCmp::PowerIndex, 5 none.
    int unlock_power = 5;

private:
    ResourceWrapper<Archetype> mParticles;
    bool mbTaken = false;
    std::weak_ptr<Voice> mAuraVoice;
    bool mbAuraStarted = false;
};
