#pragma once

#include <memory>

#include <json/value.h>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "feedback/FeedbackSlots.h"
#include "world/GameLogicCmp.h"

class MinionFeedbackInit;
struct MinionTakePower;

// MinionPowerFeedbackCmp: on the fireflies that follow the minion ("Minion_Fireflyes.arche"), shows the
// powers it can still take as a row of slots, one per direct child (each with a "Minion_firefly" light and
// a "powers_particles" spray). MinionFeedbackInit darkens slots 0 to powers_held - 1, lights the rest up
// to max_powers - 1 and darkens those beyond; MinionTakePower darkens slot `remaining`. Slots the row does
// not have are left out (warned once). Events are global; no document, no checkpoint. Gameplay bucket
// (2). Main thread only.
class MinionPowerFeedbackCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    MinionPowerFeedbackCmp() : GameLogicCmp(Gameplay) {}
    MinionPowerFeedbackCmp(const MinionPowerFeedbackCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "MinionPowerFeedbackCmp"; }

    void Load(const Json::Value&) override {}
    Json::Value Save() override { return Json::Value(); }

    void InternalInit() override;
    void LogicInit() override;

    void OnMinionFeedbackInit(const MinionFeedbackInit& event);
    void OnMinionTakePower(const MinionTakePower& event);

    const FeedbackSlots& getSlots() const { return power_slots; }

private:
    FeedbackSlots power_slots{"Minion_firefly", "powers_particles", "MinionPowerFeedbackCmp"};
};
