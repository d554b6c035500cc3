#pragma once
// Test helper: where the X server has put an SDL window (its position on the root window and its size),
// read from the server itself rather than from SDL's record of what it asked for. Without an X11 window
// (another video driver) the result is empty.

#include <optional>

#include <glm/vec2.hpp>

struct SDL_Window;

struct XWindowGeometry
{
    glm::ivec2 position{0, 0};
    glm::ivec2 size{0, 0};

    static std::optional<XWindowGeometry> Of(SDL_Window* window);
};
