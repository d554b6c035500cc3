#pragma once

#include <memory>

#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Factory.h"
#include "core/Interpolator.h"
#include "core/RTTI.h"
#include "core/StateMachine.h"
#include "enemies/EnemyCmp.h"
#include "framework/CoolDown.h"

// MovementPatternCmp: walks an enemy about while its behaviour (on the same entity) has nothing better to
// do. A pattern never runs on its own: the behaviour calls UpdatePattern every frame while it idles,
// ResetPattern when it stops idling, polls isBeyondMaximumDistance, and sends OutOfPathEvent to its own
// entity when it leaves the patrol; the pattern sends BackToNormalBehaviorEvent to its entity whenever a
// leg ends regularly ("Direct_Move" or "Indirect_Move" left through a state change; never on a reset).
// The base moves nothing and answers false; as a class it holds the steps both patrols share: turning on
// the spot ("Orient"), the straight glide ("Direct_Move") and the steered way round obstacles through the
// entity's steering behaviours ("Indirect_Move"). Registered under "MovementPatternCmp". Main thread only.
class MovementPatternCmp : public EnemyCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    MovementPatternCmp() = default;
    MovementPatternCmp(const MovementPatternCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "MovementPatternCmp"; }

    void Load(const Json::Value&) override {}
    Json::Value Save() override { return Json::Value(); }

    virtual void UpdatePattern(float) {}
    virtual void ResetPattern() {}
    virtual bool isBeyondMaximumDistance() { return false; }

    // Switches the entity's seek, avoid and seek-and-avoid behaviours (those present) on or off; the avoid
    // behaviour's decision timer is marked done either way.
    void SetSteeringActive(bool on);
    // The signed turn in degrees about the vertical from the owner's forward axis to the point; 0 for a
    // point at the owner's position.
    float getAngleToPoint(const glm::vec3& point) const;

    const StateMachine& getStateMachine() const { return state_machine; }
    bool isInState(const char* name) const { return state_machine.isCurrentState(name); }

    glm::vec3 goal_point{0.0f};

    StateMachine state_machine;
    Interpolator<glm::vec3> move_interpolator;
    glm::vec3 move_point{0.0f};
    Interpolator<float> orient_interpolator{true};
    float orient_angle = 0.0f;
    glm::vec3* position = nullptr;
    CoolDown idle_cooldown;
    float move_vel = 1.0f;
    float cuadratic_factor = 1.0f;
    bool direct_move = true;
    bool returning = false;

protected:
    // The binding both patrols make at LogicInit (after adding their states): position, the initial
    // "Idle", both interpolators, the steering off and the seek-and-avoid turning rate.
    void BindPattern();
    // Reads "move_vel" (refusing 0 or less, which would make a leg endless), "idle_cooldown" and
    // "cuadratic_factor".
    void LoadCommon(const Json::Value& value, const char* place);
    // Plans a straight leg from the owner's world position to `end`, timed by `move_vel`.
    void SetUpLeg(const glm::vec3& end);
    // The shared steps of the states.
    void StartOrient(const glm::vec3& point);
    void OrientUpdate(float dt);
    // Glides one frame; true when the leg was already over.
    bool GlideStep(float dt);
    void SendBackToNormal() const;
    void StartIndirectMove();
    void EndIndirectMove();
    glm::vec3 WorldPosition() const;
};
