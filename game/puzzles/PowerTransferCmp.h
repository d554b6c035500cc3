#pragma once

#include <memory>

#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "puzzles/InteractiveObjectCmp.h"
#include "world/EntityReference.h"

class Entity;
struct CollisionPersistedEvent;
struct CollisionEndedEvent;

// PowerTransferCmp: a power transfer altar, paired with the altar of its "connected_altar" reference
// (a registered property; set through the archetype instance's overrides). It tracks the "Player"-tagged
// entity touching it (from the second frame of the contact on). When the controlled character stands on
// it and "INTERACT" is pressed, it queues PowerTransferStartedEvent {its root, the root of the character
// on the partner altar} and plays "change_player", or, with the partner altar empty, queues
// PowerTransferInConnectionEvent. Limbo does the transfer. An unresolved partner is warned about once at
// logic start and counts as empty. Nothing saved. Main thread only.
class PowerTransferCmp : public InteractiveObjectCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    PowerTransferCmp() = default;
    PowerTransferCmp(const PowerTransferCmp& other) = default;
    ~PowerTransferCmp() override = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "PowerTransferCmp"; }

    void InternalInit() override;
    void LogicInit() override;
    void Load(const Json::Value&) override {}
    Json::Value Save() override { return Json::Value(); }

    std::shared_ptr<Entity> getConnectedAltar() const { return connected_altar.getEntity(); }
    std::shared_ptr<Entity> getPlayerOnAltar() const { return playerOnAltar.lock(); }
    std::shared_ptr<Entity> getPlayerOnConnectedAltar() const;
    bool isConnectedAltarOccupied() const;
    bool isPlayerInside() const { return playerInside; }
    // The interact step: starts a transfer toward the partner altar or sends control back.
    void StartTransfer();

    void OnCollisionPersisted(const CollisionPersistedEvent& event);
    void OnCollisionEnded(const CollisionEndedEvent& event);

    EntityReference connected_altar;

private:
    std::shared_ptr<PowerTransferCmp> Partner() const;

    bool playerInside = false;
    std::weak_ptr<Entity> playerOnAltar;
};
