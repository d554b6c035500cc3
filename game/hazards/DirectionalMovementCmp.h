#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "framework/InterpolatedValues.h"
#include "world/GameLogicCmp.h"

class ReactiveButtonStateChangeEvent;

// DirectionalMovementCmp: slides its entity back and forth along `dir` on the activation signal (moving
// walls). The entity rests at home (where it was placed, or placed + `dir` when `inverted`); each signal,
// whatever its state, sends it out to home + `dir` or back, easing in and out (smooth step) over `time`
// seconds; a signal during a move turns it back from where it is, so it is home again after the time it
// had travelled. With `premove` it first waits at home + `predir` and the first signal brings it home
// over `pretime`, during which signals are ignored. The move writes the local position, so a moving
// parent carries the whole path. An inactive component freezes its move.
//
// Every setting comes through property overrides alone: "time", "dir", "predir", "pretime", "premove",
// "inverted"; a negative "time" or "pretime" is taken as 0 with a warning. isMoving tells whether a move
// runs (the moving wall's sparks read it). No checkpoint state. Gameplay bucket; main thread only.
class DirectionalMovementCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    DirectionalMovementCmp() : GameLogicCmp(Gameplay) {}
    DirectionalMovementCmp(const DirectionalMovementCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "DirectionalMovementCmp"; }

    void InternalInit() override;
    void LogicInit() override;
    void Update(float dt) override;

    void OnButtonStateChange(const ReactiveButtonStateChangeEvent& event);

    // Whether a move (or the pre-move) is under way: the interpolator's active flag.
    bool isMoving() const { return mover.active; }

    float time = 2.0f;
    glm::vec3 dir{0.0f};
    glm::vec3 predir{0.0f};
    float pretime = 2.0f;
    bool premove = false;
    bool inverted = false;
    glm::vec3 home_position{0.0f};
    glm::vec3 away_position{0.0f};
    Interpolator<glm::vec3> mover;
    // Which way the next move from rest goes: false home to far, true far to home.
    bool going_out = false;

private:
    // The position the mover drives, written to the entity after each step.
    glm::vec3 mPosition{0.0f};
    // A negative duration read from the overrides becomes 0, with one warning naming it.
    void ClampDuration(float& duration, const char* key) const;
};
