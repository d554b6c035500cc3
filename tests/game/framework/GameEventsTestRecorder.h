/*
 * Subscribes globally in its constructor to five event classes, so each such event sent while a
 * recorder exists is caught. Every handler appends a short tag to events, and the load handler
 * also keeps the document. Tests construct a recorder before acting and compare the vectors
 * afterwards.
 */
#pragma once
// Records the game's level-flow and checkpoint events sent globally, in order, for the framework tests.

#include <string>
#include <vector>

#include <json/value.h>

#include "core/Listener.h"
#include "framework/CheckpointRecords.h"
#include "framework/GameEvents.h"

class GameEventsTestRecorder : public Messaging::Listener
{
public:
    GameEventsTestRecorder()
    {
        // The registrations go to the handler of the Listener base.
        Messaging::EventHandler& handler = get_event_handler();
        handler.register_global_handler(this, &GameEventsTestRecorder::OnChangeLevel);
        handler.register_global_handler(this, &GameEventsTestRecorder::OnLevelCompleted);
        handler.register_global_handler(this, &GameEventsTestRecorder::OnRestart);
        handler.register_global_handler(this, &GameEventsTestRecorder::OnRevert);
        handler.register_global_handler(this, &GameEventsTestRecorder::OnCheckpointLoad);
    }

    // "change:<scene>", "completed:<scene>", "restart", "revert", "load"
    std::vector<std::string> events;
    // The documents received with CheckpointLoadEvent (copied).
    std::vector<Json::Value> loaded;

private:
    // The name is taken as the event reports it, with ".scene" already added.
    void OnChangeLevel(const ChangeLevelEvent& e) { events.push_back("change:" + e.getSceneName()); }
    void OnLevelCompleted(const LevelCompletedEvent& e) { events.push_back("completed:" + e.getSceneName()); }
    void OnRestart(const RestartLastCheckpointEvent&) { events.push_back("restart"); }
    void OnRevert(const RevertLastCheckpointEvent&) { events.push_back("revert"); }
    void OnCheckpointLoad(const CheckpointLoadEvent& e)
    {
        events.push_back("load");
        loaded.push_back(e.data);
    }
};
