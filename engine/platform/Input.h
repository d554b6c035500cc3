#pragma once
// Keyboard, mouse and game-controller state, and named input actions.

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

#include <SDL_events.h>
#include <SDL_gamecontroller.h>
#include <glm/vec2.hpp>
#include <json/value.h>

#include "core/ISingleton.h"
#include "core/Listener.h"
#include "platform/InputEvents.h"
#include "world/JsonResource.h"
#include "world/ResourceWrapper.h"

class ScriptedInput;

// Input turns the platform's keyboard, mouse and controller events into per-frame button states, axis
// values and queued input events (InputEvents.h), and answers named actions bound in the "Inputs" JSON
// resource to keys of the three devices, each binding either "trigger" (true in the frame the key went
// down) or "pressed" (true while held).
//
// In a frame the window first hands every platform event to ProcessInputEvent (states, motion and axis
// events); then Update advances the states and queues the key events; all reach their handlers in the
// frame's first event flush. Game code asks CheckAction once a frame. A button state is 0 up, 1 held,
// 2 went down in this frame; a key pressed and released between two updates leaves no trace.
//
// At a scene change the application calls IgnoreHeldButtons: a button held through it reads up (and sends
// no key event, its platform repeats included) until it is released; the next press acts as usual.
//
// Created by the application after graphics; InitializeActions runs once after the data folder is
// scanned. Every query range-checks its code and reads false / 0 without an instance. Main thread only.
class Input : public ISingleton<Input>, public Messaging::Listener
{
public:
    RTTI_DECLARE_TYPE;

    // One binding of an action: "trigger" (true) or "pressed" (false), a key code and its device.
    struct ActionBinding
    {
        bool trigger;
        int code;
        KeyType device;
    };

    static constexpr unsigned scMaxKeyboardKeys = 300; // by platform scancode
    static constexpr unsigned scMaxMouseButtons = 4;   // 1 left, 2 middle, 3 right; 0 never changes
    static constexpr unsigned scMaxControllerButtons = 15;
    static constexpr unsigned scMaxControllerAxis = 6; // left x, left y, right x, right y, triggers
    // Percentages: a trigger counts as a button above Thresholdfloat; a stick reads 0 below
    // minthresholdjoy and full above maxthresholdjoy.
    static constexpr float Thresholdfloat = 70.0f;
    static constexpr float minthresholdjoy = 25.0f;
    static constexpr float maxthresholdjoy = 95.0f;
    // Controller key code of a trigger used as a button: 15 + axis (19 left, 20 right).
    static constexpr int scTriggerCodeBase = 15;
    static constexpr int scMaxControllerCode = 20;

    static unsigned getKeyboardKeys() { return scMaxKeyboardKeys; }
    static unsigned getMouseButtons() { return scMaxMouseButtons; }

    Input();
    ~Input() override;

    // Loads the actions of the "Inputs" JSON resource, then unloads the resource. Without that resource
    // the action map stays empty (a warning). A key of an unsupported JSON type throws std::runtime_error.
    void InitializeActions();

    // Advances every button (keyboard by scancode, mouse, controller, triggers) and queues the key
    // events in that order. queueEvents false: only the Application... events are queued.
    void Update(bool queueEvents);

    // Every key, mouse button, controller button and trigger held now reads up, and queues no event, until
    // the platform reports it released.
    void IgnoreHeldButtons();

    void setInputActive(bool active) { mbKeyboardActive = active; }
    void setMouseInputActive(bool active) { mbMouseActive = active; }
    bool isInputActive() const { return mbKeyboardActive; }
    bool isMouseInputActive() const { return mbMouseActive; }

    static bool isKeyTriggered(int keycode);
    static bool isKeyPressed(int keycode);
    static bool isMouseTriggered(int button);
    static bool isMousePressed(int button);
    static bool isControllerTriggered(int button);
    static bool isControllerPressed(int button);
    // A trigger axis (4 or 5) used as a button; axes 0 to 3 always read up.
    static bool isAxisTriggered(int axis);
    static bool isAxisPressed(int axis);

    // Raw value, -32768 to 32767; 0 for an axis out of range.
    static int getAxisValue(int axis);
    // -1 to 1: v / 32767 for v >= 0, v / 32768 below.
    static float getAxisPerOne(int axis);
    static float getAxisPercent(int axis);
    // The per-one value with a dead zone (below 25 %) and saturation (above 95 %).
    static float getClampedAxisPerOne(int axis);
    // Per-one (x, y) of the left or right stick.
    static glm::vec2 getJoyDirection(bool rightStick);
    // The raw (x, y) of the stick divided by its length; (0, 0) at rest.
    static glm::vec2 getJoyNormDirection(bool rightStick);
    // Length of the raw (x, y) / 32768, and in percent.
    static float getJoyLenghtPerOne(bool rightStick);
    static float getJoyLenghtPerCent(bool rightStick);
    // The percent length with the dead zone (0 below 25) and saturation (100 above 95).
    static float getClampedJoyLenghtPercent(bool rightStick);

    // Cursor relative to the window centre, x right, y up.
    const glm::vec2& getMousePos() const { return mMousePos; }
    const glm::ivec2& getMousePosInt() const { return mMousePosInt; }
    // Cursor in window coordinates, origin top left, y down.
    const glm::vec2& getMouseInWindow() const { return mMouseInWindow; }
    // Vertical wheel amount, from the update of the frame it arrived in until the next frame's update.
    int getMouseWheel() const { return mMouseWheel; }
    bool isController() const { return mbControllerConnected; }

    // Grabs or releases the mouse in the window; relative mouse mode on or off.
    static void setWindowGrabed(bool grab);
    static void setMouseRelative(bool relative);

    // False for a keyboard or mouse key while input is off; otherwise true when a binding of the action
    // has exactly this key and device.
    static bool isAction(const std::string& action, int key, KeyType device);
    // True when any binding of the action is satisfied now; false for an action without bindings.
    static bool CheckAction(const std::string& action);

    // The bindings, for diagnostics and tools.
    const std::unordered_multimap<std::string, ActionBinding>& getActions() const { return mActions; }

private:
    friend class Window;          // hands over the platform events it drains
    friend class ::ScriptedInput; // tests feed events the way the window does

    void Initialize() override;
    void Shutdown() override {}

    void LoadActions(const Json::Value& document);
    void LoadBindings(const Json::Value& bindings, KeyType device, bool trigger, const char* section);
    // Updates the states from one platform event; true when it is an input event.
    bool ProcessInputEvent(const SDL_Event& event);
    void ProcessControllerAdded();
    void ProcessControllerRemoved();
    void SetControllerEventsEnabled(bool enabled);

    void AdvanceButton(std::uint8_t& current, std::uint8_t& previous, int code, KeyType device);
    // The state of a button after a platform down or up: an ignored button stays up until its release.
    static void SetButton(std::uint8_t& state, bool& ignored, bool down);
    void QueueKeyDown(int code, KeyType device);
    void QueueKeyUp(int code, KeyType device);
    bool IsBindingSatisfied(const ActionBinding& binding) const;

    static const Input* Instance() { return mpInstance.get(); }

    bool mbQueueEvents = true;
    bool mbKeyboardActive = true;
    bool mbMouseActive = true;
    bool mbControllerActive = true;
    glm::vec2 mMousePos{0.0f, 0.0f};
    glm::ivec2 mMousePosInt{0, 0};
    glm::vec2 mMouseInWindow{0.0f, 0.0f};
    int mMouseWheel = 0;
    unsigned long mWheelFrame = 0;
    std::array<std::uint8_t, scMaxKeyboardKeys> mKeyboard{};
    std::array<std::uint8_t, scMaxKeyboardKeys> mPrevKeyboard{};
    std::array<std::uint8_t, scMaxMouseButtons> mMouse{};
    std::array<std::uint8_t, scMaxMouseButtons> mPrevMouse{};
    SDL_GameController* mpController = nullptr;
    std::array<std::uint8_t, scMaxControllerButtons> mController{};
    std::array<std::uint8_t, scMaxControllerButtons> mPrevController{};
    std::array<int, scMaxControllerAxis> mAxis{};
    std::array<int, scMaxControllerAxis> mLastReportedAxis{};
    std::array<std::uint8_t, scMaxControllerAxis> mTriggerState{};
    // Buttons held through the last IgnoreHeldButtons and not released since.
    std::array<bool, scMaxKeyboardKeys> mIgnoredKeyboard{};
    std::array<bool, scMaxMouseButtons> mIgnoredMouse{};
    std::array<bool, scMaxControllerButtons> mIgnoredController{};
    std::array<bool, scMaxControllerAxis> mIgnoredTrigger{};
    bool mbControllerConnected = false;
    ResourceWrapper<JsonResource> mInputsDocument;
    std::unordered_multimap<std::string, ActionBinding> mActions;
};
