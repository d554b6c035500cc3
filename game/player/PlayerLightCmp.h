#pragma once

#include <memory>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "framework/InterpolatedValues.h"
#include "world/GameLogicCmp.h"

// PlayerLightCmp: makes the character's point light (a PointLightCmp on the same root) breathe: its
// reach moves smoothly from its starting maximum distance D to D + 0.05 in 1.25 s and back, for as long
// as the component is active; an inactive one leaves the light at its last reach. No data. Main thread.
class PlayerLightCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    PlayerLightCmp() : GameLogicCmp(Gameplay) {}
    // Copies every field; the copy's breath drives its own reach.
    PlayerLightCmp(const PlayerLightCmp& other);

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "PlayerLightCmp"; }

    void LogicInit() override;
    void Update(float dt) override;

    float getReach() const { return reach; }

private:
    float reach = 0.0f;
    float from = 0.0f;
    float to = 0.0f;
    Interpolator<float> breath;
    float half_breath_time = 1.25f;
    float amplitude = 0.05f;
};
