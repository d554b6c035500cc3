#pragma once
// DataManagerCmp: the player's progress and language for the whole run.
//
// Sits on the entity "data_manager" of the persistent space "persistent_space", so one instance lives
// across scene restarts and scene changes. It holds the checkpoint stack (the checkpoint documents of the
// current scene visit, newest at the back), the path of the save slot chosen in the slot menu (empty: no
// slot, nothing is written) and the current language name. Its work is done in event handlers,
// registered on its entity and with the global dispatcher in InternalInit (see
// framework/CheckpointRecords.h for the checkpoint protocol):
//   SaveCheckpointManagerDataEvent       pushes a copy of the document; it becomes the newest;
//   SceneInitializedEvent                sends the language tables (UpdateLanguageEvent), then
//                                        CheckpointLoadEvent with the newest document, if any; while a
//                                        document read from the slot file is delivered, the warnings of
//                                        what the components refuse name that file (with the entity,
//                                        CheckpointLoadPlace);
//   SceneChangeEvent                     writes the slot with the scene left and the whole stack and
//                                        empties the stack; without a slot it only empties the stack; an
//                                        empty stack writes nothing; right after LoadCheckpoints it only
//                                        clears that mark (the loaded stack is for the coming scene);
//   RevertLastCheckpointEvent            drops the newest document (the scene transition restarts);
//   RequestLastSavedCheckpointDataEvent  copies the newest document into the request (left null if none);
//   ChangeLanguageEvent                  SetLanguage;
//   LevelCompletedEvent                  empties the stack and writes the slot with the next scene and no
//                                        checkpoints.
// Slot writes go through SaveData::Save (atomic replace; a failure is logged and keeps the old file).
// The slot menu sets the save path and loads a slot's checkpoints before it changes to the slot's scene.
// Main thread only.

#include <cstddef>
#include <deque>
#include <memory>
#include <string>

#include <json/value.h>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "world/GameLogicCmp.h"
#include "world/JsonResource.h"
#include "world/ResourceWrapper.h"

class SaveCheckpointManagerDataEvent;
class RequestLastSavedCheckpointDataEvent;
class RevertLastCheckpointEvent;
class LevelCompletedEvent;
class SceneInitializedEvent;
class SceneChangeEvent;
class ChangeLanguageEvent;

class DataManagerCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    using CheckpointStack = std::deque<Json::Value>;

    // The resource name of the languages document.
    static constexpr const char* scLanguagesResource = "languages";

    DataManagerCmp() : GameLogicCmp(Gameplay) {}
    DataManagerCmp(const DataManagerCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "DataManagerCmp"; }

    // Registers the handlers, binds the languages document and takes the configured language.
    void InternalInit() override;
    // "init_lang": the language until InternalInit takes the configured one.
    void Load(const Json::Value& value) override;

    // A slot's "checkpoint_data", read from the file of the save path: empties the stack, then pushes
    // every object element in order (the last becomes the newest) and marks the stack as just loaded, so
    // the coming scene change keeps it. Null loads nothing; an element that is no object is skipped and
    // anything but null or an array loads nothing, each with a warning naming the file.
    void LoadCheckpoints(const Json::Value& checkpoints);

    // The slot file written on scene changes and level completions; empty: none.
    void setSavePath(const std::string& path) { mSavePath = path; }
    const std::string& getSavePath() const { return mSavePath; }

    // Sends UpdateLanguageEvent with the tables of the current language and of "English"; nothing while
    // the languages document has no data. A table that is not an object counts as absent, and entries
    // that are not strings as missing; both are reported.
    void SendLanguage();
    // Switches to the named language and sends it; the current name does nothing.
    void SetLanguage(const std::string& language);
    const std::string& getCurrentLanguage() const { return mCurrentLanguage; }

    // The stack, oldest first.
    const CheckpointStack& getCheckpoints() const { return mCheckpointStack; }
    bool isJustLoaded() const { return mbJustLoaded; }

    void OnSaveCheckpointManagerDataEvent(const SaveCheckpointManagerDataEvent& event);
    void OnRequestLastSavedCheckpointDataEvent(RequestLastSavedCheckpointDataEvent& event);
    void OnSceneInitializedEvent(const SceneInitializedEvent& event);
    void OnRevertLastCheckpointEvent(const RevertLastCheckpointEvent& event);
    void OnSceneChangeEvent(const SceneChangeEvent& event);
    void OnChangeLanguageEvent(const ChangeLanguageEvent& event);
    void OnLevelCompletedEvent(const LevelCompletedEvent& event);

private:
    // A copy of the named table of the languages document (null when absent or not an object).
    Json::Value TableOf(const Json::Value& document, const std::string& language) const;

    bool mbJustLoaded = false;
    CheckpointStack mCheckpointStack;
    // The documents at the bottom of the stack that LoadCheckpoints read from the file mSlotFile.
    std::size_t mSlotDocuments = 0;
    std::string mSlotFile;
    ResourceWrapper<JsonResource> mLanguagesResource;
    std::string mCurrentLanguage = "English";
    std::string mSavePath;
};
