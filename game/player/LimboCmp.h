#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "world/GameLogicCmp.h"

class Entity;
class PowerContainerCmp;
class PowerTransferStartedEvent;
class PowerTransferInConnectionEvent;
class ConnectionEndedEvent;
class LifeTransferEvent;
class CheckpointTakenEvent;
class CheckpointLoadEvent;
class CutSceneEvent;

// LimboCmp: the level's pairing of the protagonist and the minion (one per level). It keeps the "Player"-
// tagged entities of the character the user controls and of the other one, and the powers in limbo
// (power indices nobody holds, in the order they entered).
//
// It reacts only to global events: the altars' PowerTransferStartedEvent and PowerTransferInConnectionEvent
// and the connection end's ConnectionEndedEvent (all queued) move powers at once and queue a
// LifeTransferEvent; the references follow when that event (or any other one, such as the player camera's)
// is delivered. While paired its Update reads "CHANGE_PLAYER" (swap control, ignored during a cut-scene)
// and the "PICK_..._POWER" actions (one power from limbo to the controlled character; the minion's
// MinionPMCmp may refuse). Sounds "change_player" and "transfer_power" play on the owner's emitter when it
// has one. Checkpoints keep limbo and the two roots' names under "limbo_powers"; a load that finds the saved
// roots queues RestoreControlEvent, so that the controlled one has control again. No JSON keys of its own.
// Main thread only.
class LimboCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    LimboCmp() : GameLogicCmp(Gameplay) {}
    LimboCmp(const LimboCmp& other) = default;
    ~LimboCmp() override = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "LimboCmp"; }

    void InternalInit() override;
    void Update(float dt) override;
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    // Every power of the character (its "body", or the entity itself without one) goes into limbo.
    void TakePowers(const std::shared_ptr<Entity>& character);
    // Every power in limbo goes to the container, newest first; limbo ends empty.
    void GivePowersBack(PowerContainerCmp& container);
    // The power named by the action ("PICK_STRONG_POWER", ...) goes from limbo to the controlled character.
    void PickPower(const std::shared_ptr<Entity>& controlled, const std::string& action);
    // Queues the control swap between the two characters.
    void ChangePlayer();
    bool isInLimbo(int power) const;

    const std::vector<int>& getLimboPowers() const { return limboPowers; }
    std::shared_ptr<Entity> getControlledPlayer() const { return controlledPlayer.lock(); }
    std::shared_ptr<Entity> getOtherPlayer() const { return otherPlayer.lock(); }
    const glm::vec3& getMinionHomePosition() const { return minionHomePosition; }
    bool isConnectionEnded() const { return connectionEnded; }
    bool isChangeAllowed() const { return changeAllowed; }

    void OnPowerTransferStarted(const PowerTransferStartedEvent& event);
    void OnPowerTransferInConnection(const PowerTransferInConnectionEvent& event);
    void OnConnectionEnded(const ConnectionEndedEvent& event);
    void OnLifeTransfer(const LifeTransferEvent& event);
    void OnCheckpointTaken(CheckpointTakenEvent& event);
    void OnCheckpointLoad(const CheckpointLoadEvent& event);
    void OnCutScene(const CutSceneEvent& event);

private:
    void PlaySound(const char* alias) const;

    glm::vec3 minionHomePosition{0.0f};
    bool connectionEnded = false;
    std::vector<int> limboPowers;
    std::weak_ptr<Entity> controlledPlayer;
    std::weak_ptr<Entity> otherPlayer;
    bool changeAllowed = true;
};
