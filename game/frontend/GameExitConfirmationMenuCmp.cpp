/*
 * Asks before quitting: "Yes" deactivates the component and calls Application::Quit, while "No"
 * and GoBack show "Main Menu"; LogicInit sets the base menu's mbHorizontal after the base
 * initialisation.
 */
#include "frontend/GameExitConfirmationMenuCmp.h"

#include "app/Application.h"
#include "framework/GameRegistration.h"

GAME_CLASS_TYPE(GameExitConfirmationMenuCmp, MenuCmp);
GAME_CREATOR(GameExitConfirmationMenuCmp);

void GameExitConfirmationMenuCmp::LogicInit()
{
    MenuCmp::LogicInit();
    mbHorizontal = true;
}

void GameExitConfirmationMenuCmp::GoBack()
{
    ShowMenu("Main Menu");
}

void GameExitConfirmationMenuCmp::OnButtonInteraction(const ButtonInteractionEvent& event)
{
    if (event.isButton("Yes"))
    {
        setActive(false);
        Application::getInstance().Quit();
    }
    else if (event.isButton("No"))
        GoBack();
}
