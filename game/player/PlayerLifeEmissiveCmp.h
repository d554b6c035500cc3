#pragma once

#include <memory>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "framework/InterpolatedValues.h"
#include "world/GameLogicCmp.h"

class Entity;

// PlayerLifeEmissiveCmp: on a character root, makes its life light (the descendant "Life", or else
// "Minion_Life") breathe: the emissive intensity swings between 0.5 and 1.0, 1.25 s each way, until
// StopPulse, which the player controller calls when the death animation ends. The light is looked for
// every frame; without one nothing is written. Main thread only.
class PlayerLifeEmissiveCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    PlayerLifeEmissiveCmp() : GameLogicCmp(Gameplay) {}
    // Copies every field; the copy drives its own value.
    PlayerLifeEmissiveCmp(const PlayerLifeEmissiveCmp& other);

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "PlayerLifeEmissiveCmp"; }

    void LogicInit() override;
    void Update(float dt) override;

    // Stops the pulse for good: the light keeps its last intensity.
    void StopPulse();
    bool isPulsing() const { return life_interpolator.active; }

    std::shared_ptr<Entity> FindLifeLight() const;

private:
    float life_value = 0.5f;
    float from_intensity = 0.5f;
    float to_intensity = 1.0f;
    Interpolator<float> life_interpolator;
    float half_time = 1.25f;
};
