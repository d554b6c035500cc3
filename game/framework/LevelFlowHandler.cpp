#include "framework/LevelFlowHandler.h"

#include "app/Application.h"
#include "framework/GameEvents.h"

LevelFlowHandler::LevelFlowHandler()
{
    Messaging::EventHandler& handler = get_event_handler();
    handler.register_global_handler(this, &LevelFlowHandler::OnChangeLevel);
    handler.register_global_handler(this, &LevelFlowHandler::OnRestartLastCheckpoint);
    handler.register_global_handler(this, &LevelFlowHandler::OnRevertLastCheckpoint);
}

void LevelFlowHandler::OnChangeLevel(const ChangeLevelEvent& event)
{
    if (Application::spApp != nullptr)
        Application::spApp->setScene(event.getSceneName());
}

void LevelFlowHandler::OnRestartLastCheckpoint(const RestartLastCheckpointEvent&)
{
    if (Application::spApp != nullptr)
        Application::spApp->RestartScene();
}

void LevelFlowHandler::OnRevertLastCheckpoint(const RevertLastCheckpointEvent&)
{
    // The data manager pops the newest checkpoint in its own handler of this event; the restart waits for
    // the end of the frame, so it always follows the pop.
    if (Application::spApp != nullptr)
        Application::spApp->RestartScene();
}
