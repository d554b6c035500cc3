#pragma once
// LevelFlowHandler: carries out the level-flow requests at once, until the front end's scene transition
// (which fades out first) takes this over.
//
// ChangeLevelEvent makes its scene the application's next one (an unknown scene is logged by
// Application::setScene); RestartLastCheckpointEvent restarts the current scene; RevertLastCheckpointEvent
// restarts it too, after the data manager has dropped the newest checkpoint (the restart takes effect when
// the frame ends, so the scene starts again from the checkpoint before it). Without an application the
// requests are ignored. The program's entry creates one after the application and keeps it for the run.
// Main thread only.

#include "core/Listener.h"

class ChangeLevelEvent;
class RestartLastCheckpointEvent;
class RevertLastCheckpointEvent;

class LevelFlowHandler : public Messaging::Listener
{
public:
    // Registers the three handlers with the global dispatcher.
    LevelFlowHandler();

    void OnChangeLevel(const ChangeLevelEvent& event);
    void OnRestartLastCheckpoint(const RestartLastCheckpointEvent& event);
    void OnRevertLastCheckpoint(const RevertLastCheckpointEvent& event);
};
