/*
 * Builds zeroed SDL events of each kind, stamps them with the current window's id where the kind
 * has one, and pushes them onto SDL's queue. Nothing reaches the engine until Deliver or Frame
 * drains that queue. Deliver hands the queue to the window when a Window instance exists, and
 * otherwise polls it straight into Input. Frame then runs Input::Update, so held and triggered
 * states advance once per call.
 */
#include "support/ScriptedInput.h"

#include <SDL_keyboard.h>
#include <SDL_video.h>

#include "platform/Input.h"
#include "platform/Window.h"

namespace
{
SDL_Event Blank(Uint32 type)
{
    SDL_Event event;
    // Zeroing leaves every field not set by the caller at 0, including the timestamp, the repeat
    // flag and the modifiers.
    SDL_zero(event);
    event.type = type;
    return event;
}

Uint32 WindowId()
{
    const Window* window = ISingleton<Window>::mpInstance.get();
    // With no window, or a window without an SDL window, the id is 0; the event still goes onto
    // the queue.
    return window != nullptr && window->getWindow() != nullptr ? SDL_GetWindowID(window->getWindow()) : 0;
}

void Key(Uint32 type, SDL_Keycode key)
{
    SDL_Event event = Blank(type);
    event.key.windowID = WindowId();
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    // The scancode follows from the keycode under the current layout. A key with no match gets
    // SDL_SCANCODE_UNKNOWN.
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    ScriptedInput::Push(event);
}

void MouseButton(Uint32 type, int button)
{
    SDL_Event event = Blank(type);
    event.button.windowID = WindowId();
    event.button.button = static_cast<Uint8>(button);
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    // Every press counts as a single click; a double click needs an event built by hand and sent
    // through Push.
    event.button.clicks = 1;
    ScriptedInput::Push(event);
}

void ControllerButton(Uint32 type, int button)
{
    SDL_Event event = Blank(type);
    // Controller events carry no window id, and their instance field which stays 0 from the
    // zeroing.
    event.cbutton.button = static_cast<Uint8>(button);
    event.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    ScriptedInput::Push(event);
}
} // namespace

void ScriptedInput::KeyDown(SDL_Keycode key)
{
    Key(SDL_KEYDOWN, key);
}

void ScriptedInput::KeyUp(SDL_Keycode key)
{
    Key(SDL_KEYUP, key);
}

void ScriptedInput::MouseButtonDown(int button)
{
    MouseButton(SDL_MOUSEBUTTONDOWN, button);
}

void ScriptedInput::MouseButtonUp(int button)
{
    MouseButton(SDL_MOUSEBUTTONUP, button);
}

void ScriptedInput::MouseMotion(int x, int y, int dx, int dy)
{
    SDL_Event event = Blank(SDL_MOUSEMOTION);
    event.motion.windowID = WindowId();
    event.motion.x = x;
    event.motion.y = y;
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    Push(event);
}

void ScriptedInput::MouseWheel(int amount)
{
    SDL_Event event = Blank(SDL_MOUSEWHEEL);
    event.wheel.windowID = WindowId();
    event.wheel.y = amount;
    // Both the integer and the float amount are set, so readers of either field see the same step.
    event.wheel.preciseY = static_cast<float>(amount);
    Push(event);
}

void ScriptedInput::ControllerButtonDown(int button)
{
    ControllerButton(SDL_CONTROLLERBUTTONDOWN, button);
}

void ScriptedInput::ControllerButtonUp(int button)
{
    ControllerButton(SDL_CONTROLLERBUTTONUP, button);
}

void ScriptedInput::ControllerAxis(int axis, int value)
{
    SDL_Event event = Blank(SDL_CONTROLLERAXISMOTION);
    event.caxis.axis = static_cast<Uint8>(axis);
    // The value is not clamped before the cast; SDL axes run from -32768 to 32767.
    event.caxis.value = static_cast<Sint16>(value);
    Push(event);
}

void ScriptedInput::ControllerAdded(int device)
{
    SDL_Event event = Blank(SDL_CONTROLLERDEVICEADDED);
    // In SDL this one field holds a device index for an added controller and an instance id for a
    // removed one.
    event.cdevice.which = device;
    Push(event);
}

void ScriptedInput::ControllerRemoved(int instance)
{
    SDL_Event event = Blank(SDL_CONTROLLERDEVICEREMOVED);
    event.cdevice.which = instance;
    Push(event);
}

void ScriptedInput::WindowEvent(SDL_WindowEventID windowEvent, int data1, int data2)
{
    SDL_Event event = Blank(SDL_WINDOWEVENT);
    event.window.windowID = WindowId();
    event.window.event = static_cast<Uint8>(windowEvent);
    event.window.data1 = data1;
    event.window.data2 = data2;
    Push(event);
}

void ScriptedInput::Quit()
{
    Push(Blank(SDL_QUIT));
}

bool ScriptedInput::Push(SDL_Event event)
{
    // SDL_PushEvent returns 1 on success, 0 when a filter dropped the event and a negative value
    // on error, so only 1 counts as success.
    return SDL_PushEvent(&event) == 1;
}

void ScriptedInput::Deliver()
{
    if (Window* window = ISingleton<Window>::mpInstance.get())
    {
        // The window drains the queue itself, and the Input branch below is skipped.
        window->PopAllMessages();
        return;
    }
    Input* input = ISingleton<Input>::mpInstance.get();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
    {
        // Without an Input instance the events are still polled and dropped, so the queue ends up
        // empty either way.
        if (input != nullptr)
            input->ProcessInputEvent(event);
    }
}

void ScriptedInput::Frame(bool queueEvents)
{
    Deliver();
    // The queue is drained whether or not Input exists; Update runs only when it does.
    if (Input* input = ISingleton<Input>::mpInstance.get())
        input->Update(queueEvents);
}
