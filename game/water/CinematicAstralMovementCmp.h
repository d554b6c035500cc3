#pragma once

#include <memory>

#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "framework/InterpolatedValues.h"
#include "world/EntityReference.h"
#include "world/GameLogicCmp.h"

class Voice;
class CheckpointLoadEvent;
class CheckpointTakenEvent;
class ReactiveButtonStateChangeEvent;

// CinematicAstralMovementCmp: the flight of a sun or moon body (its owner) in the level-end sequence. On an
// activation signal the body flies to "Go_to_pos" in "time_to_move" s with "burn_sound"; past 75 % of the
// flight the particles of "particles_to_emit" start with "particles_sound". Then it drifts to
// "Go_to_pos_scaling" in "time_to_move_scaling" s, spinning up to "rotate_vel" degrees a second, while its
// scale, its child "Light"'s reach and the particles' lifetime fall to their ends in "time_to_scale" s and
// the "directional_light" goes from its start to its end intensities in 4 s. Once shrunk ("done"), the
// particles stop, their sound fades and the burning sound stops for good. Checkpoints write {"done": true}
// under "astro"; a load hides the body and puts the light at its end. A missing "Light", particle spawner,
// renderable or light component is logged once by name and its step skipped. Gameplay bucket (2). Main
// thread only.
class CinematicAstralMovementCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    static constexpr float LIGHT_CHANGE_TIME = 4.0f;

    CinematicAstralMovementCmp() : GameLogicCmp(Gameplay) {}
    CinematicAstralMovementCmp(const CinematicAstralMovementCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "CinematicAstralMovementCmp"; }

    void InternalInit() override;
    void LogicInit() override;
    void Update(float dt) override;
    void Load(const Json::Value& value) override;
    Json::Value Save() override;

    void OnReactiveButtonStateChange(const ReactiveButtonStateChangeEvent& event);
    void OnCheckpointLoad(const CheckpointLoadEvent& event);
    void OnCheckpointTaken(CheckpointTakenEvent& event);

    bool isStarted() const { return started; }
    bool hasArrived() const { return arrived; }
    bool isDone() const { return done; }
    float getRotationSpeed() const { return rotation_speed; }

    glm::vec3 Go_to_pos{0.0f};
    glm::vec3 Go_to_pos_scaling{0.0f};
    float lifetime_particles_end = 0.0f;
    float time_to_move = 0.0f;
    float time_to_move_scaling = 0.0f;
    float scale_multiplier = 2.1f;
    float time_to_scale = 0.0f;
    EntityReference particles_to_emit;
    float rotate_vel = 45.0f;
    EntityReference directional_light;
    float DL_A_I_Start = 0.0f;
    float DL_A_I_End = 0.0f;
    float DL_D_I_Start = 0.0f;
    float DL_D_I_End = 0.0f;
    float DL_S_I_Start = 0.0f;
    float DL_S_I_End = 0.0f;
    Interpolator<float> particles_sound_interp{true};
    Interpolator<float> burn_sound_interp{true};

private:
    void BindTargets();
    void FinishShrink();

    bool started = false;
    bool arrived = false;
    Interpolator<glm::vec3> move_interp{true};
    Interpolator<glm::vec3> scale_interp{true};
    Interpolator<float> lifetime_interp{true};
    Interpolator<float> rotation_interp{true};
    Interpolator<float> light_max_distance_interp{true};
    Interpolator<float> light_min_distance_interp{true};
    float rotation_speed = 0.0f;
    float particles_lifetime = 0.0f;
    Interpolator<float> ambient_interp{true};
    Interpolator<float> diffuse_interp{true};
    Interpolator<float> specular_interp{true};
    float current_ambient = 0.0f;
    float current_diffuse = 0.0f;
    float current_specular = 0.0f;
    bool done = false;
    std::weak_ptr<Voice> particles_voice;
    float particles_volume = 0.0f;
    std::weak_ptr<Voice> burn_voice;
    float burn_volume = 0.0f;
    // The owner's position and scale as the interpolators drive them (written into its transform).
    glm::vec3 mPosition{0.0f};
    glm::vec3 mScale{1.0f};
    float mMaxDistance = 0.0f;
    float mMinDistance = 0.0f;
};
