#pragma once

#include <memory>

#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "world/GameLogicCmp.h"

class Entity;
class PowerTransferStartedEvent;

// MinionPMCmp: the minion's power manager, on the minion's "body" beside its PowerContainerCmp. It limits
// how many powers the minion takes from limbo per transfer (max_num_powers; negative: no limit), counts
// them (reset by every PowerTransferStartedEvent of the level, whoever sent it), tells the minion's power
// feedback with MinionFeedbackInit and MinionTakePower, and keeps an instance of "Minion_Fireflyes.arche"
// at the minion's world position. Limbo calls TakePower when the minion picks a power. JSON:
// {"max_num_powers": int} (also a registered property). Nothing is saved. Main thread only.
class MinionPMCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    MinionPMCmp() : GameLogicCmp(Gameplay) {}
    MinionPMCmp(const MinionPMCmp& other) = default;
    ~MinionPMCmp() override = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "MinionPMCmp"; }

    void InternalInit() override;
    void LogicInit() override;
    void Update(float dt) override;
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    // One more power for the minion: true when the limit allows it (counted, MinionTakePower sent).
    bool TakePower();

    void OnPowerTransferStarted(const PowerTransferStartedEvent& event);

    int getPowersTaken() const { return powersTaken; }
    std::shared_ptr<Entity> getFireflies() const { return fireflies.lock(); }

    int max_num_powers = -1;

private:
    // MinionFeedbackInit with the limit and the available slots of the owner's container (none without one).
    void SendFeedbackInit() const;

    int powersTaken = 0;
    std::weak_ptr<Entity> fireflies;
};
