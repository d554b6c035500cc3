#pragma once
// PlayerCameraState: a snapshot of the player camera (PlayerCameraControlCmp::StoreState fills it,
// PlayerCameraControlCmp::RestoreState reads it back). The character's controller keeps one and writes
// it into its checkpoint record. `position` is the camera's offset from the followed character, not a
// world position; the followed character and the camera's orientation are not part of it.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "framework/CoolDown.h"

struct PlayerCameraState
{
    glm::vec3 position{0.0f};
    float distance = 3.0f;
    float last_valid_distance = 3.0f;
    float angle = 0.0f;
    float height = 1.0f;
    float currentdistance = 4.5f;
    float dist_rate_of_change = 0.0f;
    float max_dist_to_cam = 0.0f;
    float min_dist_to_cam = 0.0f;
    float turning_power = 0.0f;
    float max_height = 0.0f;
    float min_height = 0.0f;
    float max_angle = 0.0f;
    float min_angle = 0.0f;
    float vertical_height = 0.0f;
    bool is_mouse_set = false;
    glm::vec2 mouse_movement{0.0f};
    CoolDown time_to_return_to_back{5.0f};
    bool is_center = false;
    float center_turn = 720.0f;
    glm::vec2 vector_center_to{0.0f};
};
