#pragma once
// DataManagerCmp: keeps the checkpoint stack of the run.
//
// Sits on the entity "data_manager" of the persistent space "persistent_space", so one instance lives
// across scene restarts and scene changes. It answers the checkpoint protocol (see
// framework/CheckpointRecords.h) entirely from event handlers, registered on its entity and with the
// global dispatcher in InternalInit:
//   SaveCheckpointManagerDataEvent       pushes a copy of the document; it becomes the newest;
//   RequestLastSavedCheckpointDataEvent  copies the newest document into the request (null when none);
//   SceneInitializedEvent                sends CheckpointLoadEvent with the newest document, if any;
//   RevertLastCheckpointEvent            drops the newest document;
//   SceneChangeEvent                     empties the stack, unless checkpoints were just loaded from a
//                                        save slot (then it only clears that mark);
//   LevelCompletedEvent                  empties the stack.
// Save slots and languages belong to the front end's menus and are not handled here. Main thread only.

#include <deque>
#include <memory>

#include <json/value.h>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "world/GameLogicCmp.h"

class SaveCheckpointManagerDataEvent;
class RequestLastSavedCheckpointDataEvent;
class RevertLastCheckpointEvent;
class LevelCompletedEvent;
class SceneInitializedEvent;
class SceneChangeEvent;

class DataManagerCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    using CheckpointStack = std::deque<Json::Value>;

    DataManagerCmp() : GameLogicCmp(Gameplay) {}
    DataManagerCmp(const DataManagerCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "DataManagerCmp"; }

    void InternalInit() override;
    void Load(const Json::Value& value) override;

    // Pushes every element of a save slot's checkpoint array, in order (the last becomes the newest),
    // and marks the stack as just loaded so the coming scene change keeps it. A value that is not an
    // array pushes nothing (one warning).
    void LoadCheckpoints(const Json::Value& checkpoints);

    // The stack, oldest first.
    const CheckpointStack& getCheckpoints() const { return mCheckpointStack; }
    bool isJustLoaded() const { return mbJustLoaded; }

    void OnSaveCheckpoint(const SaveCheckpointManagerDataEvent& event);
    void OnRequestLastCheckpoint(RequestLastSavedCheckpointDataEvent& event);
    void OnSceneInitialized(const SceneInitializedEvent& event);
    void OnRevertLastCheckpoint(const RevertLastCheckpointEvent& event);
    void OnSceneChange(const SceneChangeEvent& event);
    void OnLevelCompleted(const LevelCompletedEvent& event);

private:
    bool mbJustLoaded = false;
    CheckpointStack mCheckpointStack;
};
