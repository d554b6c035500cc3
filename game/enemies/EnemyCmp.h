#pragma once

#include <memory>

#include <json/value.h>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "world/GameLogicCmp.h"

class CheckpointLoadEvent;
class CheckpointTakenEvent;
class Voice;

// EnemyCmp: the base of every enemy component and of an enemy's parts (movement patterns, view field).
// It puts them in the enemies' logic bucket (stopped while paused), binds the global checkpoint events to
// two virtual hooks (from its InternalInit; subclasses that replace InternalInit and want the calls bind
// them themselves) and offers the death hook and the four enemy sounds, each played through the owner's
// SoundEmitterCmp and silent without one. No properties; Load ignores its input. Main thread only.
class EnemyCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    EnemyCmp() : GameLogicCmp(Enemies) {}
    EnemyCmp(const EnemyCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "EnemyCmp"; }

    void InternalInit() override;
    void Load(const Json::Value&) override {}
    Json::Value Save() override { return Json::Value(); }

    virtual void OnCheckpointLoad(const CheckpointLoadEvent&) {}
    virtual void OnCheckpointTaken(CheckpointTakenEvent&) {}
    // The default death: stops the aura and plays "death".
    virtual void OnDie();

    // "aura", unless the aura voice still plays.
    void PlayAuraSound();
    // "player_targeted", kept as the targeted voice.
    void PlayTargetedSound();
    // "stunned", then stops a targeted voice that still plays.
    void PlayStunnedSound();
    // "attack".
    void PlayAttackSound();

protected:
    // Binds the checkpoint events to the hooks on the owner's handler.
    void RegisterCheckpointHooks();
    // Plays the alias on the owner's emitter; empty without one.
    std::shared_ptr<Voice> PlaySound(const char* alias) const;

private:
    void CallCheckpointLoad(const CheckpointLoadEvent& event) { OnCheckpointLoad(event); }
    void CallCheckpointTaken(CheckpointTakenEvent& event) { OnCheckpointTaken(event); }

    std::weak_ptr<Voice> mAuraVoice;
    std::weak_ptr<Voice> mTargetedVoice;
};
