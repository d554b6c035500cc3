/*
 * Asks SDL for a window's native X11 handles, then queries the X server for the window's size and
 * translates its origin into root-window coordinates.
 */
#include "support/XWindowGeometry.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

std::optional<XWindowGeometry> XWindowGeometry::Of(SDL_Window* window)
{
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo needs the version field filled in before the call.
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    Display* display = info.info.x11.display;
    const ::Window id = info.info.x11.window;
    // XSync flushes pending requests so the answer reflects them.
    XSync(display, False);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, id, &attributes) == 0)
        return std::nullopt;
    int x = 0;
    int y = 0;
    ::Window child = 0;
    // Translating the window's (0, 0) to the root gives its screen position.
    XTranslateCoordinates(display, id, attributes.root, 0, 0, &x, &y, &child);
    XWindowGeometry geometry;
    geometry.position = glm::ivec2(x, y);
    geometry.size = glm::ivec2(attributes.width, attributes.height);
    return geometry;
}
