#include <string>

#include <gtest/gtest.h>

#include "core/Messaging.h"
#include "frontend/DataManagerCmp.h"
#include "support/EngineHarness.h"
#include "app/Scene.h"
#include "app/SceneEvents.h"

TEST(DataManagerCmpTest, CheckpointsLoadedFromASlotSurviveTheNextSceneChangeOnly)
{
    EngineHarness::StartModules();
    if (!EngineHarness::HasDisplay())
        GTEST_SKIP() << "needs an X display (xvfb-run)";
    EngineHarness engine(std::string(LARKSPUR_TEST_DATA_DIR) + "/game-framework");
    engine.RunFrames(1);
    auto owner = engine.FindByName("data_manager");
    ASSERT_TRUE(owner);
    auto manager = owner->getComponent<DataManagerCmp>();
    ASSERT_TRUE(manager);

    manager->LoadCheckpoints(Json::Value("not an array")); // ignored
    EXPECT_TRUE(manager->getCheckpoints().empty());
    EXPECT_FALSE(manager->isJustLoaded());

    Json::Value slot(Json::arrayValue);
    slot.append(Json::Value("oldest"));
    slot.append(Json::Value("newest"));
    manager->LoadCheckpoints(slot);
    ASSERT_EQ(manager->getCheckpoints().size(), 2u);
    EXPECT_EQ(manager->getCheckpoints().back(), Json::Value("newest"));

    Messaging::trigger_event(SceneChangeEvent());
    EXPECT_EQ(manager->getCheckpoints().size(), 2u) << "the change into the loaded scene keeps them";
    EXPECT_FALSE(manager->isJustLoaded());

    Messaging::trigger_event(SceneChangeEvent());
    EXPECT_TRUE(manager->getCheckpoints().empty());
}
