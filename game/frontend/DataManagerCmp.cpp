#include "frontend/DataManagerCmp.h"

#include "core/Console.h"
#include "core/Messaging.h"
#include "framework/CheckpointRecords.h"
#include "framework/GameEvents.h"
#include "framework/GameRegistration.h"
#include "world/Entity.h"
#include "app/Scene.h"
#include "app/SceneEvents.h"

GAME_CLASS_TYPE(DataManagerCmp, GameLogicCmp);
GAME_CREATOR(DataManagerCmp);

void DataManagerCmp::InternalInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    Messaging::EventHandler& handler = owner->getEventHandler();
    handler.register_global_handler(this, &DataManagerCmp::OnSaveCheckpoint);
    handler.register_global_handler(this, &DataManagerCmp::OnRequestLastCheckpoint);
    handler.register_global_handler(this, &DataManagerCmp::OnSceneInitialized);
    handler.register_global_handler(this, &DataManagerCmp::OnRevertLastCheckpoint);
    handler.register_global_handler(this, &DataManagerCmp::OnSceneChange);
    handler.register_global_handler(this, &DataManagerCmp::OnLevelCompleted);
}

void DataManagerCmp::Load(const Json::Value& value)
{
    if (value.isObject())
        Component::Load(value["Component"]);
}

void DataManagerCmp::LoadCheckpoints(const Json::Value& checkpoints)
{
    if (!checkpoints.isArray())
    {
        if (!checkpoints.isNull())
            detail::LogWarning("DataManagerCmp::LoadCheckpoints",
                               "The checkpoint data is not an array; ignored.");
        return;
    }
    for (const Json::Value& document : checkpoints)
        mCheckpointStack.push_back(document);
    mbJustLoaded = true;
}

void DataManagerCmp::OnSaveCheckpoint(const SaveCheckpointManagerDataEvent& event)
{
    mCheckpointStack.push_back(event.data);
}

void DataManagerCmp::OnRequestLastCheckpoint(RequestLastSavedCheckpointDataEvent& event)
{
    if (!mCheckpointStack.empty())
        event.data = mCheckpointStack.back();
}

void DataManagerCmp::OnSceneInitialized(const SceneInitializedEvent&)
{
    if (mCheckpointStack.empty())
        return;
    CheckpointLoadEvent load(mCheckpointStack.back());
    Messaging::trigger_event(load);
}

void DataManagerCmp::OnRevertLastCheckpoint(const RevertLastCheckpointEvent&)
{
    if (!mCheckpointStack.empty())
        mCheckpointStack.pop_back();
}

void DataManagerCmp::OnSceneChange(const SceneChangeEvent&)
{
    if (!mbJustLoaded)
        mCheckpointStack.clear();
    mbJustLoaded = false;
}

void DataManagerCmp::OnLevelCompleted(const LevelCompletedEvent&)
{
    mCheckpointStack.clear();
}
