#pragma once

#include <memory>

#include <json/value.h>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "world/GameLogicCmp.h"

// FireBallMovementCmp: the tumble of a fireball. When its entity starts, the local transform is turned
// about its X axis, then about its Y axis, by random angles in [-90, 90] degrees; every frame it turns by
// `rot` degrees about X, then Y. The step is per frame, not per second, so a faster frame rate spins the
// ball faster. JSON: "rot" (number). No checkpoint state. Gameplay bucket; main thread only.
class FireBallMovementCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    FireBallMovementCmp() : GameLogicCmp(Gameplay) {}
    FireBallMovementCmp(const FireBallMovementCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "FireBallMovementCmp"; }

    void InternalInit() override;
    void Update(float dt) override;
    void Load(const Json::Value& value) override;

    // Degrees per frame about X and about Y.
    float rot = 3.0f;
};
