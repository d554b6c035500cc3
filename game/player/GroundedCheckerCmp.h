#pragma once

#include <memory>

#include <json/value.h>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "framework/CoolDown.h"
#include "world/GameLogicCmp.h"

struct CollisionPersistedEvent;
struct PreCollisionUpdateEvent;

// GroundedCheckerCmp: tells whether a body stands on something. Sits on a small trigger entity under the
// feet of a character ("ground_checker") or under a block, watches that entity's persisting contacts and
// keeps three flags: grounded, touched since the last collision pass began, and on a slope or stairs.
// Both handlers run inside the collision system's update: a contact marks touched (a "Slope" or "Stairs"
// contact also sets grounded at once); each pass start turns touched into grounded, or, without contact,
// lets the grace timer run and clears grounded once it is done. Update steps the grace timer.
// Document: {"threshold_timer": CoolDown}. LogicInit sets the collider's group by the parent's name
// ("Minion_feet": "Minion", "block": "Block_GroundChecker"). Main thread only.
class GroundedCheckerCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    GroundedCheckerCmp() : GameLogicCmp(Gameplay) {}
    GroundedCheckerCmp(const GroundedCheckerCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "GroundedCheckerCmp"; }

    void InternalInit() override;
    void LogicInit() override;
    void Update(float dt) override;
    void Load(const Json::Value& value) override;

    bool isGrounded() const { return mbGrounded; }
    bool isOnSlopeOrStairs() const { return mbOnSlopeOrStairs; }
    const CoolDown& getGraceTimer() const { return mGraceTimer; }

    void OnCollisionPersisted(const CollisionPersistedEvent& event);
    void OnPreCollisionUpdate(const PreCollisionUpdateEvent& event);

private:
    bool mbGrounded = false;
    bool mbTouched = false;
    bool mbOnSlopeOrStairs = false;
    CoolDown mGraceTimer;
};
