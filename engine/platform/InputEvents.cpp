/*
 * Registers the runtime types of the input events, each Application variant under its plain
 * parent, and implements the two KeyEvent queries that need the platform or the input bindings.
 */
#include "platform/InputEvents.h"

#include <SDL_keyboard.h>

#include "platform/Input.h"

RTTI_DEFINE_TYPE(KeyEvent, "class KeyEvent", Messaging::Event);
RTTI_DEFINE_TYPE(KeyDownEvent, "class KeyDownEvent", KeyEvent);
RTTI_DEFINE_TYPE(KeyUpEvent, "class KeyUpEvent", KeyEvent);
RTTI_DEFINE_TYPE(ApplicationKeyDownEvent, "class ApplicationKeyDownEvent", KeyDownEvent);
RTTI_DEFINE_TYPE(ApplicationKeyUpEvent, "class ApplicationKeyUpEvent", KeyUpEvent);
RTTI_DEFINE_TYPE(MouseMotionEvent, "class MouseMotionEvent", Messaging::Event);
RTTI_DEFINE_TYPE(ApplicationMouseMotionEvent, "class ApplicationMouseMotionEvent", MouseMotionEvent);
RTTI_DEFINE_TYPE(ControllerAxisEvent, "class ControllerAxisEvent", Messaging::Event);
RTTI_DEFINE_TYPE(ApplicationControllerAxisEvent, "class ApplicationControllerAxisEvent", ControllerAxisEvent);

std::string KeyEvent::getKeyName() const
{
    // Only keyboard codes are SDL keycodes; a mouse or controller number would name an unrelated
    // key.
    if (!isKeyboard())
        return std::string();
    return SDL_GetKeyName(static_cast<SDL_Keycode>(mKey));
}

bool KeyEvent::isAction(const std::string& action) const
{
    // The device is passed along, so the same number on two devices never matches the same
    // binding.
    return Input::isAction(action, mKey, mDevice);
}
