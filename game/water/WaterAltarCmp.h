#pragma once

#include <memory>

#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "framework/InterpolatedValues.h"
#include "world/GameLogicCmp.h"

class Entity;
class RenderableCmp;
struct CollisionEndedEvent;
struct CollisionPersistedEvent;
struct CollisionStartedEvent;

// WaterAltarCmp: an altar that sets the level's water (the entity "water" with its WaterMovementCmp) to its
// own `water_level`. While the steering player (an entity tagged "Player" whose parent's PlayerControlCmp
// has control) touches it and INTERACT is pressed, it asks the water to move at `water_move_velocity`
// (linearly when `water_linear_movement`), unless it is busy with the movement it started; the water clears
// the busy flag when that movement ends or another altar takes over. Its child "water_altar_roulette"
// glows from 1 to 5 while the player touches it (back to 1 when the contact ends) and spins about Z at
// `roulette_rotation_speed` while busy.
//
// Properties: "water_level", "water_move_velocity", "water_linear_movement". Document: those three and
// "roulette_rotation_speed". A missing water, WaterMovementCmp or roulette, and a velocity of 0 or below,
// each give one warning naming the altar; the rest works. Gameplay bucket (2). Main thread only.
class WaterAltarCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    static constexpr float scIdleGlow = 1.0f;
    static constexpr float scTouchedGlow = 5.0f;
    static constexpr float scGlowTime = 1.0f;

    WaterAltarCmp() : GameLogicCmp(Gameplay) {}
    // Copies every field; the copy's glow drives its own value.
    WaterAltarCmp(const WaterAltarCmp& other);

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "WaterAltarCmp"; }

    void InternalInit() override;
    void LogicInit() override;
    void Update(float dt) override;

    void Load(const Json::Value& value) override;
    Json::Value Save() override;

    void OnCollisionStarted(const CollisionStartedEvent& event);
    void OnCollisionEnded(const CollisionEndedEvent& event);
    void OnCollisionPersisted(const CollisionPersistedEvent& event);

    // Asks the water to move to this altar's level (what INTERACT does), unless busy or without water.
    void Use();

    bool isBusy() const { return mbBusy; }
    void setBusy(bool busy) { mbBusy = busy; }
    float getGlow() const { return mGlow; }

    float water_level = 0.0f;
    float water_move_velocity = 3.0f;
    bool water_linear_movement = false;
    float roulette_rotation_speed = 5.0f;

private:
    std::shared_ptr<Entity> Roulette() const;
    std::shared_ptr<RenderableCmp> RouletteRenderable() const;
    void WarnOnce(unsigned bit, const char* what) const;

    bool mbBusy = false;
    std::weak_ptr<Entity> mWater;
    float mGlow = scIdleGlow;
    Interpolator<float> mGlowInterp;
    mutable unsigned mWarned = 0;
};
