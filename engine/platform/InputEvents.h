#pragma once
// Events of keyboard, mouse and game controller, and the device kinds of key codes.
//
// Input queues them (Messaging::push_event) while the window drains the platform queue (motion, axis)
// and in Input::Update (keys), so they reach their global handlers in the first event flush of the frame.
// Delivery is keyed by the exact type: a KeyDownEvent handler does not receive ApplicationKeyDownEvent.
// The Application variants are queued always; the plain ones only while input queues events.

#include <string>

#include <glm/vec2.hpp>

#include "core/Event.h"

// The device a key code belongs to: keyboard keycodes, mouse button numbers (1 left, 2 middle, 3 right)
// or controller button numbers (0 to 14, and 19 / 20 for the left / right trigger used as a button).
enum class KeyType : int
{
    Keyboard = 0,
    Mouse = 1,
    Controller = 2
};

// A key, mouse button or controller button that went down or up.
class KeyEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    int getKey() const { return mKey; }
    KeyType getKeyType() const { return mDevice; }
    // The platform's name of a keyboard key ("A", "Space"); empty for the other devices.
    std::string getKeyName() const;
    // True when the action binds this key of this device (Input::isAction).
    bool isAction(const std::string& action) const;
    bool isKey(const int& key) const { return isKeyboard() && mKey == key; }
    bool isMouseButton(const int& button) const { return isMouse() && mKey == button; }
    bool isControllerButton(const int& button) const { return isController() && mKey == button; }
    bool isKeyboard() const { return mDevice == KeyType::Keyboard; }
    bool isMouse() const { return mDevice == KeyType::Mouse; }
    bool isController() const { return mDevice == KeyType::Controller; }

protected:
    KeyEvent(int key, KeyType device) : mKey(key), mDevice(device) {}

private:
    int mKey;
    KeyType mDevice;
};

class KeyDownEvent : public KeyEvent
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;
    KeyDownEvent(int key, KeyType device) : KeyEvent(key, device) {}
};

class KeyUpEvent : public KeyEvent
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;
    KeyUpEvent(int key, KeyType device) : KeyEvent(key, device) {}
};

class ApplicationKeyDownEvent : public KeyDownEvent
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;
    using KeyDownEvent::KeyDownEvent;
};

class ApplicationKeyUpEvent : public KeyUpEvent
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;
    using KeyUpEvent::KeyUpEvent;
};

// The mouse moved: position relative to the window centre (x right, y up), the movement of this step
// (y up) and the cursor in window coordinates (origin top left, y down).
class MouseMotionEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    MouseMotionEvent(int x, int y, int moveX, int moveY, int windowX, int windowY)
        : mPos(static_cast<float>(x), static_cast<float>(y)),
          mMovement(static_cast<float>(moveX), static_cast<float>(moveY)), mWindowPos(windowX, windowY)
    {
    }
    MouseMotionEvent(const glm::vec2& pos, const glm::vec2& movement)
        : mPos(pos), mMovement(movement), mWindowPos(0, 0)
    {
    }

    const glm::vec2& getPos() const { return mPos; }
    const glm::vec2& getMovement() const { return mMovement; }
    const glm::ivec2& getWindowPos() const { return mWindowPos; }

private:
    glm::vec2 mPos;
    glm::vec2 mMovement;
    glm::ivec2 mWindowPos;
};

class ApplicationMouseMotionEvent : public MouseMotionEvent
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;
    using MouseMotionEvent::MouseMotionEvent;
};

// A controller axis moved far enough from the value last reported (axes 0 to 5: left x, left y,
// right x, right y, left trigger, right trigger; raw values -32768 to 32767).
class ControllerAxisEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    ControllerAxisEvent(unsigned axis, int value) : mAxis(axis), mValue(value) {}

    unsigned getAxisnum() const { return mAxis; }
    int getAxisValue() const { return mValue; }
    // -100 to 100.
    float getAxisPercentage() const
    {
        return static_cast<float>(mValue) * 100.0f / (mValue >= 0 ? 32767.0f : 32768.0f);
    }

private:
    unsigned mAxis;
    int mValue;
};

class ApplicationControllerAxisEvent : public ControllerAxisEvent
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;
    using ControllerAxisEvent::ControllerAxisEvent;
};
