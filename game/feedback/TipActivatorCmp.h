#pragma once

#include <memory>

#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "feedback/OnceWarnings.h"
#include "feedback/TipDealerCmp.h"
#include "world/GameLogicCmp.h"

class PowerContainerCmp;
struct CollisionStartedEvent;

// TipActivatorCmp: a trigger (an entity whose ghost collider reports contacts) that asks the space's
// "tip_dealer" to show `the_tip` when a body tagged "Player" first touches it: tips 0 and 5 at once, tips
// 1 and 2 once that body owns STRONG, 3 once it owns RUN, 4 once it owns MIGHT (until then it stays
// armed); tip 8 clears the text on every touch; 6 and 7 never show on a touch. Every frame, while its tip
// is on screen, it watches for the action the tip teaches (INTERACT, a lifted block, RUN, MIGHT, RUN or
// LIFT, CHANGE_PLAYER, INTERACT) and then clears it, or for 5 and 6 moves on to the next tip of the chain.
// Property "the_tip" (set by archetype overrides; above 8 it warns once and does nothing). A missing
// "tip_dealer" or "Dirozurad_feet"/"body" warns once per activator. No document, no checkpoint. Gameplay
// bucket (2). Main thread only.
class TipActivatorCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    TipActivatorCmp() : GameLogicCmp(Gameplay) {}
    TipActivatorCmp(const TipActivatorCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "TipActivatorCmp"; }

    void Load(const Json::Value&) override {}
    Json::Value Save() override { return Json::Value(); }

    void InternalInit() override;
    void LogicInit() override;
    void Update(float dt) override;

    void OnCollisionStartedEvent(const CollisionStartedEvent& event);

    bool isActivated() const { return activated; }

    Murak_TIP the_tip = TIP_INTERACT;

private:
    std::shared_ptr<TipDealerCmp> Dealer();
    // The protagonist's "body" (under "Dirozurad_feet"), or empty (warned once).
    std::shared_ptr<Entity> ProtagonistBody();
    std::shared_ptr<PowerContainerCmp> ProtagonistPowers();
    bool ProtagonistLifts();

    bool activated = false;
    std::weak_ptr<TipDealerCmp> mDealer;
    OnceWarnings mWarnings;
};
