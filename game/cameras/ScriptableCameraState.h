#pragma once
// ScriptableCameraState: a snapshot of the scripted camera (ScriptableCameraControl::StoreState fills it,
// ScriptableCameraControl::RestoreState reads it back). The character's controller keeps one and writes it
// into its checkpoint record under the "camerascripted_" keys. The followed player is not part of it.

#include <string>

#include <glm/vec3.hpp>

#include "cameras/CameraInstructions.h"
#include "framework/InterpolatedValues.h"

// What the scripted camera does each frame for its current instruction.
enum class ScriptStep : int
{
    None = 0,
    Position = 1, // moving and turning along the interpolators
    Wait = 2,     // counting down `time`
    HandBack = 3  // giving the camera back to the player camera
};

struct ScriptableCameraState
{
    InstructionList instructions;
    int iterator = 0;
    std::string name;
    glm::vec3 position1{0.0f};
    bool has_two_positions = false;
    glm::vec3 position2{0.0f};
    float panning_offset = 0.0f;
    Interpolator<glm::vec3> position_interpolator;
    Interpolator<glm::vec3> position_interpolator_2;
    Interpolator<float> pan_interpolator;
    bool set_focus_on_other_thing = false;
    bool focus_is_point = false;
    glm::vec3 focus_point{0.0f};
    Interpolator<glm::vec3> focus_interpolator;
    float time = 0.0f;
    ScriptStep step = ScriptStep::None;
};
