#pragma once
// Scripted player input for tests.
//
// Events are pushed onto SDL's own event queue (SDL_PushEvent) and then taken the road they take in
// play: Deliver lets the window drain the queue into input (without a window they go straight to input,
// window events are dropped), and Frame adds Input::Update, so triggered and pressed states, key events
// and actions behave as in a running game. Needs SDL's event subsystem (SDL_Init), an Input instance for
// input events, and the event bus for the queued events.
//
//     ScriptedInput::KeyDown(SDLK_a);
//     ScriptedInput::Frame();                 // 'a' triggered, KeyDownEvent queued
//     ScriptedInput::Frame();                 // 'a' held
//     ScriptedInput::KeyUp(SDLK_a);
//     ScriptedInput::Frame();                 // released, KeyUpEvent queued

#include <SDL_events.h>
#include <SDL_keycode.h>

class ScriptedInput
{
public:
    // Keyboard, by keycode of the current layout (the scancode is looked up).
    static void KeyDown(SDL_Keycode key);
    static void KeyUp(SDL_Keycode key);
    // Mouse buttons 1 left, 2 middle, 3 right.
    static void MouseButtonDown(int button);
    static void MouseButtonUp(int button);
    // Cursor at (x, y) in window coordinates, moved by (dx, dy) (y down, as the platform reports).
    static void MouseMotion(int x, int y, int dx, int dy);
    static void MouseWheel(int amount);
    // Controller buttons 0 to 14, axes 0 to 5.
    static void ControllerButtonDown(int button);
    static void ControllerButtonUp(int button);
    static void ControllerAxis(int axis, int value);
    static void ControllerAdded(int device = 0);
    static void ControllerRemoved(int instance = 0);
    // A window event of the window's own kind (SDL_WINDOWEVENT_CLOSE, ..._FOCUS_LOST, ...).
    static void WindowEvent(SDL_WindowEventID event, int data1 = 0, int data2 = 0);
    // The platform's quit request.
    static void Quit();
    // Any event; false when SDL refused it (its type is switched off).
    static bool Push(SDL_Event event);

    // Drains SDL's queue into input and the window (step 2 of a frame).
    static void Deliver();
    // Deliver, then Input::Update(queueEvents) (steps 2 and 3 of a frame).
    static void Frame(bool queueEvents = true);
};
