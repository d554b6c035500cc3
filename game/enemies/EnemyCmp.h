#pragma once

#include <memory>
#include <string>

#include <json/value.h>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "world/GameLogicCmp.h"

class CheckpointLoadEvent;
class CheckpointTakenEvent;
class Entity;
class LifeTransferEvent;
class Voice;
template <typename T> class Interpolator;

// EnemyCmp: the base of every enemy component and of an enemy's parts (movement patterns, view field).
// It puts them in the enemies' logic bucket (stopped while paused), binds the global checkpoint events to
// two virtual hooks (from its InternalInit; subclasses that replace InternalInit and want the calls bind
// them themselves) and offers the death hook and the four enemy sounds, each played through the owner's
// SoundEmitterCmp and silent without one. It also holds the steps the enemy behaviours (turret, spear)
// share: sight, turning to the target, the hand-over of the target, the death's switching off, the
// checkpoint key and the warnings about missing parts. No properties; Load ignores its input. Main thread
// only.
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

    // What the warnings call this enemy ("the shooter ...").
    virtual const char* EnemyKind() const { return "enemy"; }
    // Logs the missing piece once for this enemy: `the <kind> "<name>" has no <what>; that step is skipped.`
    void WarnMissing(const std::string& what);
    // The owner has a key for its `category` entry (CheckpointRecords::CheckKey); a spawned enemy has none
    // and keeps no entry.
    bool HasRecordKey(const char* category) const;
    // The entity has a view field that sees its target.
    bool Sees() const;
    // Plays "Idle" looped from a random point of the clip (15 bits of rand()), so that enemies side by
    // side do not move as one; nothing without an AnimationCmp.
    void PlayIdleAtRandomPhase();
    // The view field and `target` take the "body" of the character in control (none without one); false
    // without a view field, when nothing changes.
    bool TargetActivePlayer(std::weak_ptr<Entity>& target);
    // The view field and `target` follow the "body" of the character that control passes to; a receiver
    // already gone, or no view field, changes nothing.
    void FollowHandOver(const LifeTransferEvent& event, std::weak_ptr<Entity>& target);
    // Starts `turn` (writing `angle` from 0) toward the target's horizontal place at the owner's height;
    // within `facing` degrees it is finished at once, within 20 degrees it turns at twice `factor`.
    void StartTurn(const std::weak_ptr<Entity>& target, Interpolator<float>& turn, float& angle, float factor,
                   float facing);
    // The death's common steps: the sphere collider, the rigid body and the view field off (a missing
    // collider or body warned), and "enemy_die_particles.arche" at the owner's feet.
    void SwitchOffForDeath();

private:
    void CallCheckpointLoad(const CheckpointLoadEvent& event) { OnCheckpointLoad(event); }
    void CallCheckpointTaken(CheckpointTakenEvent& event) { OnCheckpointTaken(event); }

    std::weak_ptr<Voice> mAuraVoice;
    std::weak_ptr<Voice> mTargetedVoice;
    std::string mWarned;
};
