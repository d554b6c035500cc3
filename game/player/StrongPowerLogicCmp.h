#pragma once

#include <memory>

#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "framework/CoolDown.h"
#include "framework/InterpolatedValues.h"
#include "world/GameLogicCmp.h"

class CheckpointLoadEvent;
class CheckpointTakenEvent;
class Entity;
class PowerContainerCmp;
struct CollisionPersistedEvent;

// StrongPowerLogicCmp: the strong power, on a character's "body" entity beside its PowerContainerCmp,
// PlayerHealthCmp and SoundEmitterCmp.
//
// While the STRONG slot is available and the character lives, "LIFT" on a touched "Block" lifts it
// (LiftBlock): the block and a pair of lifter hands ("block_lifter.arche", placed against the touched side)
// rise lift_distance over time_block seconds, the slot goes to 1 (in use, parts hidden) and "lift_block"
// plays. LIFT again, once the block is up, or the lift timer running out, puts it down (ReleaseBlock): the
// block falls, the slot is back at 2, "hands_back_particles.arche" appears at each hand, the root receives
// HandsBackEvent and "release_block" plays. The LIFT press that puts a block down never lifts it again
// in the same frame. A held block that is destroyed gives the slot back at once (BlockDestroyed), the
// lifter goes and the timer is reset and blocked. While holding, a checkpoint records {"is_lifting": true}
// under "strong_power_logic", whose load gives the slot back. Document: "lift_distance", "lift_timer",
// "time_block" (also a property, "class StrongPowerLogicCmp"). Main thread only.
class StrongPowerLogicCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    StrongPowerLogicCmp() : GameLogicCmp(Gameplay) {}
    StrongPowerLogicCmp(const StrongPowerLogicCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "StrongPowerLogicCmp"; }

    void InternalInit() override;
    void LogicInit() override;
    void Update(float dt) override;
    void Load(const Json::Value& value) override;

    // Starts a lift of the block; false (nothing changed) for a heavy block, one already lifted, or a block
    // without BlockCmp.
    bool LiftBlock(const std::shared_ptr<Entity>& block);
    // Puts the held block down; nothing without one. The lifter goes in any case.
    void ReleaseBlock();
    // The held block is going away: the slot, the lifter and the timer are given back.
    void BlockDestroyed(const std::shared_ptr<Entity>& block);

    void OnCollisionPersisted(const CollisionPersistedEvent& event);
    void OnCheckpointTaken(CheckpointTakenEvent& event);
    void OnCheckpointLoad(const CheckpointLoadEvent& event);

    std::shared_ptr<Entity> getLifter() const { return block_lifter.lock(); }
    const CoolDown& getLiftTimer() const { return lift_timer; }
    float getLiftDistance() const { return lift_distance; }
    bool isBlockRising() const { return !block_motion.finished; }

    // Public: read by the tutorial tips.
    std::weak_ptr<Entity> held_block;

private:
    std::shared_ptr<PowerContainerCmp> Container() const;
    void setStrongSlot(int state);
    void PlaySound(const char* alias);
    void SpawnHandParticles(const char* minionName, const char* playerName);
    void StartMotion(Interpolator<glm::vec3>& motion, glm::vec3& value, const glm::vec3& from);

    float lift_distance = 50.0f;
    CoolDown lift_timer;
    std::weak_ptr<Entity> block_lifter;
    float time_block = 1.0f;
    Interpolator<glm::vec3> block_motion;
    Interpolator<glm::vec3> lifter_motion;

    // The values the two motions drive, copied onto the block and the lifter each frame.
    glm::vec3 mBlockPosition{0.0f};
    glm::vec3 mLifterPosition{0.0f};
    // A release happened since this component's last update: no lift before the next one.
    bool mbReleasedThisFrame = false;
    mutable bool mbWarnedContainer = false;
};
