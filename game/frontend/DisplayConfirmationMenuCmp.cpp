/*
 * Counts a confirmation window down after new display settings are applied, then keeps them or
 * reverts them. SetMenuActive loads mRemainingTime from mConfirmationTime on activation and sets
 * it to -1 on deactivation. Update subtracts dt each frame, writes the whole seconds into the
 * countdown entity's TextCmp, and when time runs out reverts and leaves. RevertDisplay reaches the
 * DisplayMenuCmp through the weak link that menu sets, and re-applies its backup through the
 * static ApplyDisplayConfiguration. GoBack is the single exit: it clears the text, calls
 * SettingsConfig::SaveLive and shows "Display Menu".
 */
#include "frontend/DisplayConfirmationMenuCmp.h"

#include <cmath>
#include <cstdio>

#include "core/Console.h"
#include "core/LoadContext.h"
#include "framework/GameRegistration.h"
#include "frontend/DisplayMenuCmp.h"
#include "frontend/SettingsConfig.h"
#include "gfx/TextCmp.h"
#include "world/Entity.h"
#include "world/Space.h"

GAME_CLASS_TYPE(DisplayConfirmationMenuCmp, MenuCmp);
GAME_CREATOR(DisplayConfirmationMenuCmp);

void DisplayConfirmationMenuCmp::LogicInit()
{
    MenuCmp::LogicInit();
    std::shared_ptr<Entity> countdown = getCountdownEntity();
    std::shared_ptr<TextCmp> text = countdown ? countdown->getComponent<TextCmp>() : nullptr;
    if (!text)
        return;
    text->getText() = "";
    // The text is placed at the countdown entity's own translation, so it is drawn where that
    // entity sits.
    text->getPosition() = countdown->getTransform().getTranlation();
}

void DisplayConfirmationMenuCmp::Update(float dt)
{
    MenuCmp::Update(dt);
    // A remaining time at or below zero means no countdown is running; -1 is written on
    // deactivation and after expiry.
    if (mRemainingTime <= 0.0f)
        return;
    mRemainingTime -= dt;
    // With 10 s and a 60 Hz frame, the first call gets 9.983 and shows "9".
    ShowCountdown(mRemainingTime);
    if (mRemainingTime > 0.0f)
        return;
    // The sentinel is set before reverting, so any later frame stops at the first check and the
    // revert runs once.
    mRemainingTime = -1.0f;
    RevertDisplay();
    GoBack();
}

void DisplayConfirmationMenuCmp::Load(const Json::Value& value)
{
    constexpr const char* place = "DisplayConfirmationMenuCmp::Load";
    LoadBase(value, place);
    // A non-object value reads as null, which keeps the default time.
    const Json::Value& time = value.isObject() ? value["confirmation_time"] : Json::Value::nullSingleton();
    if (time.isNull())
        return;
    // Strings, NaN, infinities, zero and negatives are refused; for example, -5 is logged and the
    // time stays 10 s.
    if (!time.isNumeric() || !detail::IsFiniteFloat(time.asDouble()) || time.asDouble() <= 0.0)
    {
        detail::LogRefusedValue(place, "confirmation_time", "must be a positive number of seconds");
        return;
    }
    mConfirmationTime = time.asFloat();
    // The remaining time is reset as well, so a countdown that has not been re-armed starts from
    // the loaded value.
    mRemainingTime = mConfirmationTime;
}

void DisplayConfirmationMenuCmp::GoBack()
{
    ShowCountdown(-1.0f);
    SettingsConfig::SaveLive();
    ShowMenu("Display Menu");
}

void DisplayConfirmationMenuCmp::OnButtonInteraction(const ButtonInteractionEvent& event)
{
    if (event.isButton("Yes"))
        GoBack();
    else if (event.isButton("No"))
    {
        // The revert runs before GoBack, so SaveLive writes the restored configuration and not the
        // rejected one.
        RevertDisplay();
        GoBack();
    }
}

void DisplayConfirmationMenuCmp::SetMenuActive(bool active)
{
    MenuCmp::SetMenuActive(active);
    mRemainingTime = active ? mConfirmationTime : -1.0f;
}

void DisplayConfirmationMenuCmp::ShowCountdown(float seconds)
{
    std::shared_ptr<Entity> countdown = getCountdownEntity();
    std::shared_ptr<TextCmp> text = countdown ? countdown->getComponent<TextCmp>() : nullptr;
    if (!text)
        return;
    char digits[16] = "";
    // A negative value leaves the buffer empty, which is how GoBack clears the text; the cast
    // truncates, so 0.4 shows "0".
    if (seconds >= 0.0f)
        std::snprintf(digits, sizeof(digits), "%d", static_cast<int>(seconds));
    text->getText() = digits;
}

std::shared_ptr<Entity> DisplayConfirmationMenuCmp::getCountdownEntity() const
{
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Space> space = owner ? owner->getSpace() : nullptr;
    // The entity is looked up by name on every call and never cached.
    return space ? space->getObject("display_confirmation_cd") : nullptr;
}

void DisplayConfirmationMenuCmp::RevertDisplay()
{
    std::shared_ptr<DisplayMenuCmp> display = mDisplayMenu.lock();
    if (!display)
    {
        detail::LogWarning("DisplayConfirmationMenuCmp::RevertDisplay",
                           "No display menu is linked; the settings stay as they are.");
        return;
    }
    // The backup is the live configuration that DisplayMenuCmp::Apply copied just before it
    // applied the pending one.
    DisplayMenuCmp::ApplyDisplayConfiguration(display->getBackupConfig());
}
