#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "framework/InterpolatedValues.h"
#include "world/GameLogicCmp.h"

class Entity;
class KeyUpEvent;
class PowerContainerCmp;
class RenderableCmp;
class Voice;

// MagneticPowerLogicCmp: the MIGHT power, on a character's "body" entity beside its PowerContainerCmp and
// SoundEmitterCmp; the "Might" part under the character root glows with it.
//
// While the MIGHT slot is held (state not 0) and no field is on, each frame asks the blocks for the closest
// one (GetClosestBlockEvent) and moves the faint highlight to it. While "MIGHT" is held the field is on:
// ActiveMagneticFieldEvent goes to the world and to that block each frame; objects that attach themselves
// (AddAttractedObject) receive MagneticAttachmentUpdateEvent with the body's displacement each frame,
// before the field of that frame, so that a carried block is measured where it follows the body to. The
// key-up of MIGHT, or the MIGHT slot dropping to 0 while the field is on, releases the field: every attracted
// object gets MagneticFieldDeactivationEvent, MagneticInterruptEvent goes to the world, and the power
// recharges for 0.5 s, during which a new press is refused until MIGHT is released and pressed again. The
// events always go to a copy of the attracted list, since handlers add and remove themselves. Sounds:
// "magnetic_power" with the field, "magnetic_object_orbitating" while objects are attached, both faded.
// Document: "field_range", "orbit_range", "force_per_unit", "propeling_vel", "interpolation_time",
// "volume_interpolator", "attracted_objs_volume_interpolator". Main thread only.
class MagneticPowerLogicCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    MagneticPowerLogicCmp();
    MagneticPowerLogicCmp(const MagneticPowerLogicCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "MagneticPowerLogicCmp"; }

    void InternalInit() override;
    void LogicInit() override;
    void Update(float dt) override;
    void Load(const Json::Value& value) override;

    // Called by an object that attaches itself / lets go. Each entity is listed once.
    void AddAttractedObject(const std::shared_ptr<Entity>& object);
    void RemoveAttractedObject(const std::shared_ptr<Entity>& object);

    void OnKeyUp(const KeyUpEvent& event);

    // 0 idle, 1 refused (pressed before the recharge), 2 field on.
    std::uint8_t getFieldState() const { return field_state; }
    float getRechargeProgress() const { return recharge_progress; }
    float getRechargeTime() const { return recharge_time; }
    std::shared_ptr<Entity> getClosestBlock() const { return closest_block.lock(); }
    std::size_t getAttractedCount() const;
    float getFieldRange() const { return field_range; }

private:
    bool hasPower() const;
    void ActivateField();
    // The release of the field (key-up, or the power lost while the field is on).
    void Release();
    void RestartFade(Interpolator<float>& fade, float& volume, float from, float to, float time);
    void StepVoice(std::weak_ptr<Voice>& voice, Interpolator<float>& fade, float& volume, bool keep,
                   float dt);
    glm::vec3 BodyPosition() const;

    float field_range = 0.3f;
    float orbit_range = 0.0f;
    float force_per_unit = 1.0f;
    float propeling_vel = 1.0f;
    float interpolation_time = 1.5f;
    Interpolator<float> volume_interpolator;
    Interpolator<float> attracted_objs_volume_interpolator;
    glm::vec3 previous_position{0.0f};
    float glow_low = 0.5f;
    float glow_high = 5.0f;
    float recharge_progress = 0.5f;
    float recharge_time = 0.5f;
    std::uint8_t field_state = 0;
    bool glow_release_request = false;
    bool glow_finishing = false;
    Interpolator<float> glow;
    std::vector<std::weak_ptr<Entity>> attracted_objects;
    std::weak_ptr<Entity> closest_block;
    std::weak_ptr<Voice> field_voice;
    std::weak_ptr<Voice> orbit_voice;
    float field_volume = 0.0f;
    float orbit_volume = 0.0f;
    bool keep_field_voice = true;
    bool keep_orbit_voice = true;

    std::weak_ptr<RenderableCmp> mMight;
    mutable bool mbWarnedContainer = false;
};
