/*
 * Turns platform events into per-button states (up, held, went down in this frame) and raw
 * controller axis values, then on each Update walks every button to promote fresh presses and
 * queue key-down and key-up events. ProcessInputEvent writes only the current states and axis
 * values, queuing motion and axis events at once. Update compares current against previous states
 * to choose key events, so a frame's platform events must all be handed in before its Update.
 * Actions from the "Inputs" JSON resource fill a multimap keyed by action name, and CheckAction
 * tests each binding against the same state arrays the static queries read. IgnoreHeldButtons and
 * the ignored flags mask buttons held across a scene change until the platform reports their
 * release.
 */
#include "platform/Input.h"

#include <cctype>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <utility>

#include <SDL.h>
#include <SDL_joystick.h>
#include <SDL_keyboard.h>
#include <SDL_mouse.h>
#include <glm/geometric.hpp>

#include "core/Console.h"
#include "core/LoadContext.h"
#include "core/Memory.h"
#include "core/Messaging.h"
#include "platform/FRC.h"
#include "world/ResourceManager.h"
#include "platform/Window.h"

RTTI_DEFINE_SINGLETON_TYPE(Input, "class ISingleton<class Input>");
RTTI_DEFINE_TYPE(Input, "class Input", ISingleton<Input>);

namespace
{
// Order matters: every "down" test is `> kUp`, which is true for both held and triggered.
constexpr std::uint8_t kUp = 0;
constexpr std::uint8_t kHeld = 1;
constexpr std::uint8_t kTriggered = 2;

// A controller axis must move further than this from the value last reported to be reported again.
constexpr int kAxisReportStep = 3275;

template <typename E, typename... Args> void Queue(Args&&... args)
{
    Messaging::push_event(Memory::MakeSharedSized<E>(std::forward<Args>(args)...));
}

// A negative index fails the first test, so the unsigned comparison only sees non-negative values.
bool InRange(int index, unsigned size)
{
    return index >= 0 && static_cast<unsigned>(index) < size;
}

float PerOne(int value)
{
    // Divides by the extreme on that side, so -32768 maps exactly to -1 and 32767 to 1; 16384
    // gives about 0.5.
    return static_cast<float>(value) / (value >= 0 ? 32767.0f : 32768.0f);
}

// The raw (x, y) of a stick.
glm::vec2 RawStick(const std::array<int, Input::scMaxControllerAxis>& axes, bool rightStick)
{
    // Axes 0 and 1 are the left stick and 2 and 3 the right stick, in the platform's axis order.
    const int x = rightStick ? 2 : 0;
    return glm::vec2(static_cast<float>(axes[x]), static_cast<float>(axes[x + 1]));
}

// The scancode of a keycode when it is one the keyboard state covers; -1 otherwise.
int KeyboardIndex(int keycode)
{
    // The lookup uses the current keyboard layout, so the same keycode can land on a different
    // scancode after a layout change.
    const SDL_Scancode scancode = SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(keycode));
    if (scancode == SDL_SCANCODE_UNKNOWN || static_cast<unsigned>(scancode) >= Input::scMaxKeyboardKeys)
        return -1;
    return static_cast<int>(scancode);
}

// A key of the Inputs document: a non-negative integer (an integral real up to 4294967295 too) or a
// string whose first character is the key. Any other type is a broken document.
int ReadKeyCode(const Json::Value& key)
{
    if (key.isUInt())
        return static_cast<int>(key.asUInt());
    if (!key.isString())
        throw std::runtime_error("in Json::Value::asCString(): requires stringValue");
    // The first byte is read as unsigned, so "a" gives 97 and bytes above 127 stay positive.
    return static_cast<unsigned char>(key.asCString()[0]);
}

// A keyboard key of the document as the keycode of the current layout: character codes lower-cased; a
// number that is the keycode of no key is taken as a scancode number, whose key is the layout's keycode
// for that scancode (Escape for 41, F1 for 58). A number that names no scancode either keeps the
// scancode-based form (bit 30 set), which no key has: the loader drops it.
int ToKeycode(int code)
{
    // Letter keycodes of the layout are lower-case, so "A" read as 65 becomes 97.
    if (code >= 0 && code < 128 && std::isupper(code))
        code = std::tolower(code);
    if (SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(code)) != SDL_SCANCODE_UNKNOWN)
        return code;
    // Scancode 0 is the unknown scancode, hence the strict lower bound.
    if (code > 0 && code < SDL_NUM_SCANCODES)
    {
        const SDL_Keycode key = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(code));
        if (key != SDLK_UNKNOWN)
            return static_cast<int>(key);
    }
    return static_cast<int>(SDL_SCANCODE_TO_KEYCODE(code));
}

bool IsValidCode(int code, KeyType device)
{
    // Keyboard codes here are already keycodes. Controller codes 0 to 14 are buttons and 15 to 20
    // are axes used as buttons.
    switch (device)
    {
    case KeyType::Keyboard:
        return KeyboardIndex(code) >= 0;
    case KeyType::Mouse:
        return InRange(code, Input::scMaxMouseButtons);
    case KeyType::Controller:
        return code >= 0 && code <= Input::scMaxControllerCode;
    }
    return false;
}
} // namespace

Input::Input() = default;

Input::~Input()
{
    // The controller is closed only while the game-controller subsystem is still initialised.
    if (mpController != nullptr && SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0)
        SDL_GameControllerClose(mpController);
    mpController = nullptr;
}

void Input::Initialize()
{
    // Every button starts up, so a button already down reads up until the platform next reports it
    // down.
    mKeyboard.fill(kUp);
    mPrevKeyboard.fill(kUp);
    mMouse.fill(kUp);
    mPrevMouse.fill(kUp);
    mController.fill(kUp);
    mPrevController.fill(kUp);
    mAxis.fill(0);
    mLastReportedAxis.fill(0);
    mTriggerState.fill(kUp);
    mIgnoredKeyboard.fill(false);
    mIgnoredMouse.fill(false);
    mIgnoredController.fill(false);
    mIgnoredTrigger.fill(false);
}

// Actions ----------------------------------------------------------------------------------------------

void Input::InitializeActions()
{
    // Cleared first, so every early return leaves no bindings from an earlier load.
    mActions.clear();
    if (!ResourceManager::hasInstance())
    {
        detail::LogWarning("Input::InitializeActions", "No resource manager; no input actions are bound.");
        return;
    }
    mInputsDocument = ResourceWrapper<JsonResource>();
    if (!mInputsDocument.TryAssign("Inputs"))
    {
        detail::LogWarning("Input::InitializeActions",
                           "No \"Inputs\" resource in the data folder; no input actions are bound.");
        return;
    }
    std::shared_ptr<TResource<JsonResource>> resource = mInputsDocument.getUnderlyingResource();
    // Unloads the resource on every exit after this point, including the null-document return and
    // an exception thrown out of LoadActions.
    struct UnloadAtEnd
    {
        std::shared_ptr<TResource<JsonResource>>& resource;
        ~UnloadAtEnd() { resource->Unload(); }
    } unload{resource};

    const JsonResource* document = mInputsDocument.get();
    if (document == nullptr)
    {
        detail::LogWarning("Input::InitializeActions",
                           "The \"Inputs\" resource could not be loaded; no input actions are bound.");
        return;
    }
    // The scope lives until LoadActions returns and names the document file for the duration of
    // the load.
    detail::LoadScope scope(detail::LoadScope::DOCUMENT, resource->getFilename().getFilePath());
    LoadActions(document->getData());
}

void Input::LoadActions(const Json::Value& document)
{
    mActions.clear();
    // Checked first because the const operator[] of a jsoncpp value requires an object or null.
    if (!document.isObject())
    {
        detail::LogWarning("Input::LoadActions", "The Inputs document is not an object; no actions loaded.");
        return;
    }
    static const struct
    {
        const char* name;
        KeyType device;
    } kSections[] = {
        {"keyboard", KeyType::Keyboard}, {"mouse", KeyType::Mouse}, {"controller", KeyType::Controller}};

    // A section present but of the wrong type still counts, so the final warning appears only when
    // none of the three keys exists.
    bool anySection = false;
    for (const auto& section : kSections)
    {
        const Json::Value& bindings = document[section.name];
        if (bindings.isNull())
            continue;
        anySection = true;
        if (!bindings.isObject())
        {
            detail::LogWarning("Input::LoadActions", "Section \"", section.name,
                               "\" is not an object; skipped.");
            continue;
        }
        // Both kinds go into one multimap, so an action may have several keys and may appear under
        // both "trigger" and "pressed".
        LoadBindings(bindings["trigger"], section.device, true, section.name);
        LoadBindings(bindings["pressed"], section.device, false, section.name);
    }
    if (!anySection)
        detail::LogWarning("Input::LoadActions",
                           "The Inputs document has no \"keyboard\", \"mouse\" or \"controller\" section; no "
                           "actions are bound",
                           detail::LoadPlace(), ".");
}

void Input::LoadBindings(const Json::Value& bindings, KeyType device, bool trigger, const char* section)
{
    const char* kind = trigger ? "trigger" : "pressed";
    // A missing "trigger" or "pressed" member is no error.
    if (bindings.isNull())
        return;
    // An array aborts the whole load with std::runtime_error, which leaves InitializeActions after
    // the resource is unloaded.
    if (bindings.isArray())
        throw std::runtime_error("in Json::Value::asCString(): requires stringValue");
    if (!bindings.isObject())
    {
        detail::LogWarning("Input::LoadActions", "\"", section, "\".\"", kind,
                           "\" is not an object; skipped.");
        return;
    }
    for (Json::Value::const_iterator it = bindings.begin(); it != bindings.end(); ++it)
    {
        const std::string action = it.name();
        int code = ReadKeyCode(*it);
        // Only keyboard codes are converted; mouse and controller numbers are used as written.
        if (device == KeyType::Keyboard)
            code = ToKeycode(code);
        if (!IsValidCode(code, device))
        {
            detail::LogWarning("Input::LoadActions", "Action \"", action, "\" in \"", section, "\".\"", kind,
                               "\" is bound to code ", code, ", which is no key of the ", section,
                               "; binding dropped.");
            continue;
        }
        // A multimap emplace always inserts, so a repeated binding is stored twice; queries then
        // simply find it twice.
        mActions.emplace(action, ActionBinding{trigger, code, device});
    }
}

bool Input::isAction(const std::string& action, int key, KeyType device)
{
    const Input* input = Instance();
    if (input == nullptr)
        return false;
    // Keyboard and mouse bindings are both gated by the keyboard flag here; controller bindings
    // are never gated.
    if (device != KeyType::Controller && !input->mbKeyboardActive)
        return false;
    const auto range = input->mActions.equal_range(action);
    for (auto it = range.first; it != range.second; ++it)
    {
        // The trigger/pressed kind of the binding plays no part in this match.
        if (it->second.code == key && it->second.device == device)
            return true;
    }
    return false;
}

bool Input::CheckAction(const std::string& action)
{
    const Input* input = Instance();
    if (input == nullptr)
        return false;
    const auto range = input->mActions.equal_range(action);
    for (auto it = range.first; it != range.second; ++it)
    {
        // The first satisfied binding answers, so the order of bindings never changes the result.
        if (input->IsBindingSatisfied(it->second))
            return true;
    }
    return false;
}

bool Input::IsBindingSatisfied(const ActionBinding& binding) const
{
    const int code = binding.code;
    switch (binding.device)
    {
    case KeyType::Keyboard:
        if (!mbKeyboardActive)
            return false;
        // The stored code is a keycode; the static queries map it back to a scancode through the
        // current layout.
        return binding.trigger ? isKeyTriggered(code) : isKeyPressed(code);
    case KeyType::Mouse:
        if (!mbMouseActive || !InRange(code, scMaxMouseButtons))
            return false;
        return binding.trigger ? mMouse[code] == kTriggered : mMouse[code] > kUp;
    case KeyType::Controller:
        if (!mbControllerConnected)
            return false;
        if (code >= static_cast<int>(scMaxControllerButtons))
        {
            // A trigger used as a button; codes 15 to 18 name stick axes, which never press.
            const int axis = code - scTriggerCodeBase;
            if (!mbControllerActive || !InRange(axis, scMaxControllerAxis))
                return false;
            // For example, code 19 gives axis 4, the left trigger, whose state Update advances.
            return binding.trigger ? mTriggerState[axis] == kTriggered : mTriggerState[axis] > kUp;
        }
        return binding.trigger ? isControllerTriggered(code) : isControllerPressed(code);
    }
    return false;
}

// Platform events ---------------------------------------------------------------------------------------

bool Input::ProcessInputEvent(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        // States are indexed by scancode, so a layout change does not move stored states; keycodes
        // are resolved only at query time.
        const int scancode = static_cast<int>(event.key.keysym.scancode);
        if (InRange(scancode, scMaxKeyboardKeys))
            SetButton(mKeyboard[scancode], mIgnoredKeyboard[scancode], event.type == SDL_KEYDOWN);
        // Returns true even for a scancode beyond the array, since it is still an input event.
        return true;
    }
    case SDL_MOUSEMOTION:
    {
        // Without a window, the native size stands in for the window size.
        glm::ivec2 size(static_cast<int>(Window::NATIVE_WIDTH), static_cast<int>(Window::NATIVE_HEIGHT));
        if (const Window* window = ISingleton<Window>::mpInstance.get())
            size = window->getWindowSize();
        const int x = event.motion.x;
        const int y = event.motion.y;
        mMouseInWindow = glm::vec2(static_cast<float>(x), static_cast<float>(y));
        // Origin moved to the window centre with y up: in an 800 by 600 window, (500, 100) becomes
        // (100, 200).
        mMousePosInt = glm::ivec2(x - size.x / 2, size.y / 2 - y);
        mMousePos = glm::vec2(mMousePosInt);
        const int moveX = event.motion.xrel;
        // The relative y is negated to match the y-up position.
        const int moveY = -event.motion.yrel;
        if (mbQueueEvents)
            Queue<MouseMotionEvent>(mMousePosInt.x, mMousePosInt.y, moveX, moveY, x, y);
        Queue<ApplicationMouseMotionEvent>(mMousePosInt.x, mMousePosInt.y, moveX, moveY, x, y);
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.button < scMaxMouseButtons)
            SetButton(mMouse[event.button.button], mIgnoredMouse[event.button.button],
                      event.type == SDL_MOUSEBUTTONDOWN);
        return true;
    case SDL_MOUSEWHEEL:
        // Only the vertical amount is kept, and it is replaced, not summed: two wheel events in
        // one frame leave the last one.
        mMouseWheel = event.wheel.y;
        // The frame stamp lets Update keep the value through the frame it arrived in.
        mWheelFrame = FRC::hasInstance() ? FRC::getInstance().getFrame() : 0;
        return true;
    case SDL_CONTROLLERAXISMOTION:
    {
        const unsigned axis = event.caxis.axis;
        if (axis >= scMaxControllerAxis)
            return true;
        const int value = event.caxis.value;
        // With a last report of 0, a value of 3000 is stored silently, while 4000 is reported and
        // becomes the new reference.
        if (std::abs(value - mLastReportedAxis[axis]) > kAxisReportStep)
        {
            if (mbQueueEvents)
                Queue<ControllerAxisEvent>(axis, value);
            Queue<ApplicationControllerAxisEvent>(axis, value);
            mLastReportedAxis[axis] = value;
        }
        // The raw value is always stored, so queries see small moves that raise no event.
        mAxis[axis] = value;
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        // Buttons 15 and above are ignored, since codes from 15 up mean axes used as buttons.
        if (event.cbutton.button < scMaxControllerButtons)
            SetButton(mController[event.cbutton.button], mIgnoredController[event.cbutton.button],
                      event.type == SDL_CONTROLLERBUTTONDOWN);
        return true;
    case SDL_CONTROLLERDEVICEADDED:
        ProcessControllerAdded();
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        ProcessControllerRemoved();
        return true;
    case SDL_CONTROLLERDEVICEREMAPPED:
        // Consumed as an input event without changing any state.
        return true;
    default:
        return false;
    }
}

void Input::ProcessControllerAdded()
{
    // Only controller index 0 is ever opened; further additions are ignored while one is open.
    if (mpController != nullptr)
        return;
    // Marked connected before the open, and it stays so if the open fails.
    mbControllerConnected = true;
    SetControllerEventsEnabled(true);
    mpController = SDL_GameControllerOpen(0);
    if (mpController == nullptr)
        detail::LogWarning("Input::ProcessInputEvent", "Could not open game controller 0: ", SDL_GetError());
}

void Input::ProcessControllerRemoved()
{
    if (mpController != nullptr)
        SDL_GameControllerClose(mpController);
    mpController = nullptr;
    // While any joystick remains, index 0 is reopened and the controller stays connected; only
    // with none left are the flag and its events turned off.
    if (SDL_NumJoysticks() > 0)
    {
        mpController = SDL_GameControllerOpen(0);
        return;
    }
    mbControllerConnected = false;
    SetControllerEventsEnabled(false);
}

void Input::SetControllerEventsEnabled(bool enabled)
{
    // Added and removed stay on whatever happens, so a controller plugged in again is seen.
    const int state = enabled ? SDL_ENABLE : SDL_IGNORE;
    SDL_EventState(SDL_CONTROLLERAXISMOTION, state);
    SDL_EventState(SDL_CONTROLLERBUTTONDOWN, state);
    SDL_EventState(SDL_CONTROLLERBUTTONUP, state);
}

// Update ------------------------------------------------------------------------------------------------

void Input::Update(bool queueEvents)
{
    // Stored for the key events queued below and for the motion and axis events of the next frame.
    mbQueueEvents = queueEvents;

    for (unsigned scancode = 0; scancode < scMaxKeyboardKeys; ++scancode)
    {
        // Key events carry the current layout's keycode for the scancode, not the scancode.
        const int keycode = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode));
        AdvanceButton(mKeyboard[scancode], mPrevKeyboard[scancode], keycode, KeyType::Keyboard);
    }

    const unsigned long frame = FRC::hasInstance() ? FRC::getInstance().getFrame() : 0;
    // A wheel event stamped in frame 10 survives the Update of frame 10 and is cleared in frame
    // 11.
    if (frame != mWheelFrame)
        mMouseWheel = 0;

    for (unsigned button = 0; button < scMaxMouseButtons; ++button)
        AdvanceButton(mMouse[button], mPrevMouse[button], static_cast<int>(button), KeyType::Mouse);
    for (unsigned button = 0; button < scMaxControllerButtons; ++button)
        AdvanceButton(mController[button], mPrevController[button], static_cast<int>(button),
                      KeyType::Controller);

    // Only the two triggers act as buttons; sticks never produce key events.
    for (int axis : {SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT})
    {
        const int code = scTriggerCodeBase + axis;
        std::uint8_t& state = mTriggerState[axis];
        // PerOne above 0.7 means a raw value above about 22937.
        const bool down = PerOne(mAxis[axis]) * 100.0f > Thresholdfloat;
        if (mIgnoredTrigger[axis])
        {
            // Held through IgnoreHeldButtons: up until it is let go.
            mIgnoredTrigger[axis] = down;
            continue;
        }
        // Triggers run their own state machine from the axis value, with no previous array:
        // up→triggered queues a key-down, triggered→held, and any down→up queues a key-up.
        if (down)
        {
            if (state == kUp)
            {
                state = kTriggered;
                QueueKeyDown(code, KeyType::Controller);
            }
            else if (state == kTriggered)
                state = kHeld;
        }
        else if (state > kUp)
        {
            state = kUp;
            QueueKeyUp(code, KeyType::Controller);
        }
    }
}

void Input::IgnoreHeldButtons()
{
    // A generic lambda, so one body serves the three array sizes.
    const auto ignore = [](auto& current, auto& previous, auto& ignored)
    {
        for (std::size_t i = 0; i < current.size(); ++i)
            if (current[i] > kUp)
            {
                // Previous up as well: the release then queues no key-up for a press this scene never saw.
                current[i] = kUp;
                previous[i] = kUp;
                ignored[i] = true;
            }
    };
    ignore(mKeyboard, mPrevKeyboard, mIgnoredKeyboard);
    ignore(mMouse, mPrevMouse, mIgnoredMouse);
    ignore(mController, mPrevController, mIgnoredController);
    // Only axes 4 and 5 ever leave the up state, so only they are checked.
    for (int axis : {SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT})
        if (mTriggerState[axis] > kUp)
        {
            mTriggerState[axis] = kUp;
            mIgnoredTrigger[axis] = true;
        }
}

// A down on an ignored button, platform repeats included, leaves it up; the release clears the
// flag, so the next down sets held. A repeat on a triggered button sets it back to held, which
// Update then leaves held with no new key-down.
void Input::SetButton(std::uint8_t& state, bool& ignored, bool down)
{
    if (!down)
    {
        ignored = false;
        state = kUp;
    }
    else if (!ignored)
        state = kHeld;
}

// Trace: a press makes current held with previous up, so this sets triggered and queues a
// key-down; the next Update makes it held; after release, current is up with previous held, so a
// key-up is queued. A press and release between updates leaves both up and sends nothing.
void Input::AdvanceButton(std::uint8_t& current, std::uint8_t& previous, int code, KeyType device)
{
    if (current == kHeld && previous == kUp)
    {
        current = kTriggered;
        QueueKeyDown(code, device);
    }
    else if (current == kTriggered)
        current = kHeld;
    else if (current == kUp && previous > kUp)
        QueueKeyUp(code, device);
    // Copied last, so each transition fires in one Update only.
    previous = current;
}

void Input::QueueKeyDown(int code, KeyType device)
{
    if (mbQueueEvents)
        Queue<KeyDownEvent>(code, device);
    Queue<ApplicationKeyDownEvent>(code, device);
}

void Input::QueueKeyUp(int code, KeyType device)
{
    if (mbQueueEvents)
        Queue<KeyUpEvent>(code, device);
    Queue<ApplicationKeyUpEvent>(code, device);
}

// Queries -----------------------------------------------------------------------------------------------

bool Input::isKeyTriggered(int keycode)
{
    const Input* input = Instance();
    if (input == nullptr || !input->mbKeyboardActive)
        return false;
    // An unknown keycode, or one whose scancode is 300 or above, reads false.
    const int index = KeyboardIndex(keycode);
    return index >= 0 && input->mKeyboard[index] == kTriggered;
}

bool Input::isKeyPressed(int keycode)
{
    const Input* input = Instance();
    if (input == nullptr || !input->mbKeyboardActive)
        return false;
    const int index = KeyboardIndex(keycode);
    return index >= 0 && input->mKeyboard[index] > kUp;
}

bool Input::isMouseTriggered(int button)
{
    const Input* input = Instance();
    return input != nullptr && input->mbMouseActive && InRange(button, scMaxMouseButtons) &&
           input->mMouse[button] == kTriggered;
}

bool Input::isMousePressed(int button)
{
    const Input* input = Instance();
    return input != nullptr && input->mbMouseActive && InRange(button, scMaxMouseButtons) &&
           input->mMouse[button] > kUp;
}

bool Input::isControllerTriggered(int button)
{
    const Input* input = Instance();
    return input != nullptr && input->mbControllerActive && InRange(button, scMaxControllerButtons) &&
           input->mController[button] == kTriggered;
}

bool Input::isControllerPressed(int button)
{
    const Input* input = Instance();
    return input != nullptr && input->mbControllerActive && InRange(button, scMaxControllerButtons) &&
           input->mController[button] > kUp;
}

bool Input::isAxisTriggered(int axis)
{
    const Input* input = Instance();
    return input != nullptr && input->mbControllerActive && InRange(axis, scMaxControllerAxis) &&
           input->mTriggerState[axis] == kTriggered;
}

bool Input::isAxisPressed(int axis)
{
    const Input* input = Instance();
    return input != nullptr && input->mbControllerActive && InRange(axis, scMaxControllerAxis) &&
           input->mTriggerState[axis] > kUp;
}

int Input::getAxisValue(int axis)
{
    const Input* input = Instance();
    // No active check here: raw axis values stay readable while controller input is off.
    return input != nullptr && InRange(axis, scMaxControllerAxis) ? input->mAxis[axis] : 0;
}

float Input::getAxisPerOne(int axis)
{
    return PerOne(getAxisValue(axis));
}

float Input::getAxisPercent(int axis)
{
    return getAxisPerOne(axis) * 100.0f;
}

float Input::getClampedAxisPerOne(int axis)
{
    const float perOne = getAxisPerOne(axis);
    const float percent = perOne * 100.0f;
    // A raw 6000 is about 18 %, so it reads 0; 32000 is about 97.7 %, so it reads 1.
    if (std::fabs(percent) < minthresholdjoy)
        return 0.0f;
    if (percent > maxthresholdjoy)
        return 1.0f;
    if (percent < -maxthresholdjoy)
        return -1.0f;
    return perOne;
}

glm::vec2 Input::getJoyDirection(bool rightStick)
{
    const int x = rightStick ? 2 : 0;
    // Each component is scaled on its own; no dead zone is applied.
    return glm::vec2(getAxisPerOne(x), getAxisPerOne(x + 1));
}

glm::vec2 Input::getJoyNormDirection(bool rightStick)
{
    const Input* input = Instance();
    if (input == nullptr)
        return glm::vec2(0.0f);
    const glm::vec2 raw = RawStick(input->mAxis, rightStick);
    // A stick exactly at (0, 0) returns zero instead of dividing by a zero length; any other raw
    // value, however small, gives a unit vector.
    if (raw.x == 0.0f && raw.y == 0.0f)
        return glm::vec2(0.0f);
    return raw / glm::length(raw);
}

float Input::getJoyLenghtPerOne(bool rightStick)
{
    const Input* input = Instance();
    if (input == nullptr)
        return 0.0f;
    // A full diagonal of (32767, 32767) has a length of about 46339, so this reaches about 1.41.
    return glm::length(RawStick(input->mAxis, rightStick)) / 32768.0f;
}

float Input::getJoyLenghtPerCent(bool rightStick)
{
    return getJoyLenghtPerOne(rightStick) * 100.0f;
}

float Input::getClampedJoyLenghtPercent(bool rightStick)
{
    const float percent = getJoyLenghtPerCent(rightStick);
    // With the diagonal above, 141 % saturates to 100; 20 % reads 0.
    if (percent < minthresholdjoy)
        return 0.0f;
    if (percent > maxthresholdjoy)
        return 100.0f;
    return percent;
}

void Input::setWindowGrabed(bool grab)
{
    // A no-op when there is no window or no platform window yet.
    if (const Window* window = ISingleton<Window>::mpInstance.get())
    {
        if (window->getWindow() != nullptr)
            SDL_SetWindowGrab(window->getWindow(), grab ? SDL_TRUE : SDL_FALSE);
    }
}

void Input::setMouseRelative(bool relative)
{
    // In SDL's relative mode the cursor is hidden and motion keeps being reported past the window
    // edges.
    SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE);
}
