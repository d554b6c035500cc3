#pragma once
// GameExitConfirmationMenuCmp: asks whether to quit ("Game Exit Confirmation"). A horizontal menu:
// left/right and the d-pad move between its buttons "Yes" and "No". "Yes" switches the menu off and quits
// the application (the main loop ends after the current frame); "No" and "go_back" show "Main Menu".
//
// JSON: {"MenuCmp": {"menu_id", "menu_name_text"}}. Logic bucket 1. Main thread only.

#include <memory>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "frontend/MenuCmp.h"

class GameExitConfirmationMenuCmp : public MenuCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    GameExitConfirmationMenuCmp() : MenuCmp(Menus) {}
    GameExitConfirmationMenuCmp(const GameExitConfirmationMenuCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "GameExitConfirmationMenuCmp"; }

    void LogicInit() override;
    void Load(const Json::Value& value) override { LoadBase(value, "GameExitConfirmationMenuCmp::Load"); }

    void GoBack() override;
    void OnButtonInteraction(const ButtonInteractionEvent& event) override;
};
