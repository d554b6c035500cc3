// The level-flow handler: scene changes, restarts and reverts asked for with the game's events take
// effect through the application, a revert restarting from the checkpoint before the newest.

#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "core/Messaging.h"
#include "framework/CheckpointRecords.h"
#include "framework/GameEvents.h"
#include "framework/LevelFlowHandler.h"
#include "framework/TestingHook.h"
#include "support/EngineHarness.h"
#include "world/Entity.h"

#include "GameEventsTestRecorder.h"

namespace
{
std::string FixtureFolder()
{
    return std::string(LARKSPUR_TEST_DATA_DIR) + "/game-framework";
}

// Stacks one checkpoint on the last saved data: the saved data is fetched by event, the taker's
// "triggers" entry gets `activated`, and the result is saved back, so each call adds a newer
// checkpoint.
void TakeCheckpoint(const std::shared_ptr<Entity>& taker, bool activated)
{
    RequestLastSavedCheckpointDataEvent request;
    Messaging::trigger_event(request);
    // The request must be triggered first, because the new checkpoint starts from the data it
    // fills in.
    CheckpointTakenEvent taken(std::move(request.data), taker, glm::vec3(0.0f));
    Json::Value entry(Json::objectValue);
    entry["activated"] = activated;
    taken.setEntityData("triggers", *taker, entry);
    SaveCheckpointManagerDataEvent save(std::move(taken.data));
    Messaging::trigger_event(save);
}

std::string NextSceneName(EngineHarness& engine)
{
    ResourceWrapper<Scene> next = engine.app().getNextScene();
    // An invalid wrapper or a null scene yields "", so the checks compare against an empty name
    // instead of dereferencing null.
    return next.isValid() && next.get() != nullptr ? next.get()->getName() : std::string();
}
} // namespace

TEST(LevelFlowHandlerTest, RestartAndRevertRestartTheSceneFromTheRightCheckpoint)
{
    EngineHarness::StartModules();
    if (!EngineHarness::HasDisplay())
        GTEST_SKIP() << "needs an X display (xvfb-run)";
    GameEventsTestRecorder recorder;
    EngineHarness engine(FixtureFolder());
    LevelFlowHandler levelFlow;
    // One frame loads the fixture's scene, so the trigger can be found by name.
    ASSERT_EQ(engine.RunFrames(1), 1u);
    std::shared_ptr<Entity> trigger = engine.FindByName("trigger");
    ASSERT_TRUE(trigger);
    // Two checkpoints: the newest has the trigger activated and the one before it does not.
    TakeCheckpoint(trigger, false);
    TakeCheckpoint(trigger, true);

    // Sent from inside a frame, as the debug keys send them.
    engine.DuringNextFrame([] { Messaging::trigger_event(RestartLastCheckpointEvent()); });
    engine.RunFrames(2);
    ASSERT_EQ(recorder.loaded.size(), 1u) << "the restart started the scene again";
    // A restart loads the newest checkpoint, so the entry reads true.
    EXPECT_TRUE(recorder.loaded.back()["triggers"]["7"]["activated"].asBool());

    engine.DuringNextFrame([] { Messaging::trigger_event(RevertLastCheckpointEvent()); });
    engine.RunFrames(2);
    ASSERT_EQ(recorder.loaded.size(), 2u) << "the revert started the scene again";
    // A revert drops the newest checkpoint and restarts from the first one, where the entry was
    // saved as false.
    EXPECT_FALSE(recorder.loaded.back()["triggers"]["7"]["activated"].asBool())
        << "restored from the checkpoint before the dropped one";
}

TEST(LevelFlowHandlerTest, ChangeLevelSetsTheNextSceneAndAnUnknownOneIsLogged)
{
    EngineHarness::StartModules();
    if (!EngineHarness::HasDisplay())
        GTEST_SKIP() << "needs an X display (xvfb-run)";
    EngineHarness engine(FixtureFolder());
    LevelFlowHandler levelFlow;
    ASSERT_EQ(engine.RunFrames(1), 1u);

    engine.DuringNextFrame([] { ChangeLevel("nowhere"); });
    engine.RunFrames(1);
    // An unknown name leaves the next scene as it was ("level"), and the warning shows the name
    // with ".scene" appended.
    EXPECT_EQ(NextSceneName(engine), "level");
    EXPECT_NE(
        engine.LogSinceStart().find(
            "WARNING Application::setScene: Trying to change to a non existing scene \"nowhere.scene\"."),
        std::string::npos)
        << engine.LogSinceStart();

    engine.DuringNextFrame([] { ChangeLevel("second"); });
    // Two frames, so the change has taken effect and the current scene is the new one.
    engine.RunFrames(2);
    ASSERT_NE(engine.getScene(), nullptr);
    EXPECT_EQ(NextSceneName(engine), "second");
    EXPECT_EQ(engine.getScene()->getName(), "second");
}
