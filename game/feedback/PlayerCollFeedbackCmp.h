#pragma once

#include <memory>

#include <json/value.h>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "feedback/FeedbackSlots.h"
#include "framework/CoolDown.h"
#include "world/GameLogicCmp.h"

class CollectibleFeedbackEvent;
class CollectibleFeedbackStartEvent;
class CollectibleFeedbackEndEvent;

// PlayerCollFeedbackCmp: on the fireflies that follow the protagonist ("Velumar_Fireflyes.arche"), shows
// how many collectibles it holds as a row of slots, one per direct child (each with a "Firefly" light and
// a "coll_feedback_particles" spray). A pick-up lights the first `count` slots for 5 s; entering a marked
// room (PlayerInRoomCmp) lights them until it is left, leaving hides all; a hand-over darkens slot
// count - 1. Counts beyond the row light the slots there are. Events are global; no document, no
// checkpoint. Gameplay bucket (2). Main thread only.
class PlayerCollFeedbackCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    static constexpr float HIDE_TIME = 5.0f;

    PlayerCollFeedbackCmp() : GameLogicCmp(Gameplay) {}
    PlayerCollFeedbackCmp(const PlayerCollFeedbackCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "PlayerCollFeedbackCmp"; }

    void Load(const Json::Value&) override {}
    Json::Value Save() override { return Json::Value(); }

    void InternalInit() override;
    void LogicInit() override;
    void Update(float dt) override;

    void OnFeedbackStart(const CollectibleFeedbackStartEvent& event);
    void OnFeedbackEnd(const CollectibleFeedbackEndEvent& event);
    void OnCollectibleFeedback(const CollectibleFeedbackEvent& event);

    const FeedbackSlots& getSlots() const { return feedback_slots; }
    const CoolDown& getHideCooldown() const { return hide_cooldown; }

private:
    CoolDown hide_cooldown;
    FeedbackSlots feedback_slots{"Firefly", "coll_feedback_particles", "PlayerCollFeedbackCmp"};
};
