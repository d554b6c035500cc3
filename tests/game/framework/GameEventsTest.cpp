/*
 * Tests the scene name carried by the level-flow events, and checks that each global event reaches
 * only the handlers registered for its own class.
 */
#include <string>

#include <gtest/gtest.h>

#include "core/Messaging.h"
#include "framework/GameEvents.h"
#include "support/EngineHarness.h"

#include "GameEventsTestRecorder.h"

TEST(GameEventsTest, SceneNameGetsExtensionOnlyWhenMissing)
{
    struct Case
    {
        const char* given;
        const char* expected;
    };
    // ".scene" is appended unless that exact text already occurs, so "" gives ".scene" and
    // "level.scen" gains the full suffix.
    const Case cases[] = {
        {"Level2_Phase1", "Level2_Phase1.scene"}, {"Level2_Phase1.scene", "Level2_Phase1.scene"},
        {"a.scene.backup", "a.scene.backup"}, // ".scene" anywhere counts
        {"Level.SCENE", "Level.SCENE.scene"}, // the search is case-sensitive
        {"level.scen", "level.scen.scene"},       {"", ".scene"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ChangeLevelEvent(c.given).getSceneName(), c.expected) << c.given;
        EXPECT_EQ(LevelCompletedEvent(c.given).getSceneName(), c.expected) << c.given;
    }
}

TEST(GameEventsTest, LevelEventsReachOnlyHandlersOfTheirOwnClass)
{
    EngineHarness::StartModules();
    GameEventsTestRecorder recorder;
    Messaging::trigger_event(LevelCompletedEvent("Nexus"));
    Messaging::trigger_event(ChangeLevelEvent("MainMenu"));
    // One entry each, in send order, with the suffix added.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"completed:Nexus.scene", "change:MainMenu.scene"}));
}
