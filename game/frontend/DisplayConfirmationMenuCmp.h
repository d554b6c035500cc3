#pragma once
// DisplayConfirmationMenuCmp: "Keep these settings?" after the display menu's "Apply" ("Display
// Confirmation"). While active it counts `confirmation_time` seconds down in the text of the entity
// "display_confirmation_cd" of its own space (9 after the first frame of 10 s, down to 0). "Yes" and
// "go_back" keep the new settings; "No", or the countdown reaching zero, restores the display menu's
// backup (live configuration, window mode, size and v-sync). Either way the configuration file is then
// written with the live configuration and "Display Menu" shown again, the countdown text emptied.
//
// JSON: {"MenuCmp": {"menu_id", "menu_name_text"}, "confirmation_time": seconds (default 10; a value
// that is not a positive number is logged and ignored)}. Logic bucket 1. Main thread only.

#include <memory>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "frontend/MenuCmp.h"

class DisplayMenuCmp;
class Entity;

class DisplayConfirmationMenuCmp : public MenuCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    static constexpr float scDefaultConfirmationTime = 10.0f;

    DisplayConfirmationMenuCmp() : MenuCmp(Menus) {}
    DisplayConfirmationMenuCmp(const DisplayConfirmationMenuCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "DisplayConfirmationMenuCmp"; }
    // Empties the countdown text and places it.
    void LogicInit() override;
    // The input cool-down, then the countdown.
    void Update(float dt) override;
    void Load(const Json::Value& value) override;

    void GoBack() override;
    void OnButtonInteraction(const ButtonInteractionEvent& event) override;
    // Starts the countdown when active, stops it otherwise.
    void SetMenuActive(bool active) override;

    // The countdown text: `seconds` truncated ("%d"), or empty when negative.
    void ShowCountdown(float seconds);
    // The entity "display_confirmation_cd" of the own space, or empty.
    std::shared_ptr<Entity> getCountdownEntity() const;
    // Restores the display menu's backup to the live configuration and the window.
    void RevertDisplay();

    void setDisplayMenu(const std::shared_ptr<DisplayMenuCmp>& menu) { mDisplayMenu = menu; }
    std::shared_ptr<DisplayMenuCmp> getDisplayMenu() const { return mDisplayMenu.lock(); }
    float getConfirmationTime() const { return mConfirmationTime; }
    float getRemainingTime() const { return mRemainingTime; }

private:
    std::weak_ptr<DisplayMenuCmp> mDisplayMenu;
    float mConfirmationTime = scDefaultConfirmationTime;
    float mRemainingTime = scDefaultConfirmationTime;
};
