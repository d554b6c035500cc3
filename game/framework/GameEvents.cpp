/*
 * Holds the type records of the level-flow events, with LevelCompletedEvent recorded under
 * ChangeLevelEvent, and the scene-name rule.
 */
#include "framework/GameEvents.h"

#include "core/RTTI.h"

RTTI_DEFINE_TYPE(ChangeLevelEvent, "class ChangeLevelEvent", Messaging::Event);
RTTI_DEFINE_TYPE(LevelCompletedEvent, "class LevelCompletedEvent", ChangeLevelEvent);
RTTI_DEFINE_TYPE(RestartLastCheckpointEvent, "class RestartLastCheckpointEvent", Messaging::Event);
RTTI_DEFINE_TYPE(RevertLastCheckpointEvent, "class RevertLastCheckpointEvent", Messaging::Event);
RTTI_DEFINE_TYPE(FadeOutEvent, "class FadeOutEvent", Messaging::Event);

ChangeLevelEvent::ChangeLevelEvent(const std::string& sceneName) : mSceneName(sceneName)
{
    // "Level2" becomes "Level2.scene", while "a.scene.bak" is kept as it is.
    if (mSceneName.find(".scene") == std::string::npos)
        mSceneName += ".scene";
}
