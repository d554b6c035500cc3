/*
 * Exercises the game's testing hook in three ways. TestingUpdate is installed on an engine loaded
 * from the fixture folder, and scripted key presses must raise scene-change, restart and revert
 * events in table order, with scene changes only while Ctrl is held.
 * TestingHook::FrameLimitFromEnvironment must turn its environment variable into a frame count,
 * giving 0 for anything but a plain in-range number. A hook from MakeSceneHook must end the run
 * after exactly the given number of frames. The two engine tests are skipped when no display is
 * available.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include "framework/TestingHook.h"
#include "support/EngineHarness.h"
#include "support/ScriptedInput.h"

#include "GameEventsTestRecorder.h"

namespace
{
std::string FixtureFolder()
{
    // LARKSPUR_TEST_DATA_DIR is a compile-time macro; the engine reads its documents, including
    // the Inputs document, from this subfolder.
    return std::string(LARKSPUR_TEST_DATA_DIR) + "/game-framework";
}

// Keys of the fixture's Inputs document: the seven scene actions, then "RestartScene" and
// "RevertLastCheckpoint".
const std::vector<SDL_Keycode> scSceneKeys = {SDLK_e, SDLK_m, SDLK_n, SDLK_1, SDLK_w, SDLK_2, SDLK_3};
} // namespace

TEST(TestingHookTest, SceneActionsNeedCtrlWhileRestartAndRevertDoNot)
{
    EngineHarness::StartModules();
    if (!EngineHarness::HasDisplay())
        GTEST_SKIP() << "needs an X display (xvfb-run)";
    // The recorder exists before the engine runs. Its events vector is read and cleared per case,
    // with each event as a string such as "restart" or "change:Nexus.scene".
    GameEventsTestRecorder recorder;
    EngineHarness engine(FixtureFolder());
    engine.setTestingHook(&TestingUpdate);
    // One idle frame after installing the hook, so the first case starts with no key state left
    // over from loading.
    engine.RunFrames(1);

    // Listed in the same order as scSceneKeys, because with Ctrl held every key fires in a single
    // frame and the events must come out in table order.
    const std::vector<std::string> allScenes = {"change:editor.scene",
                                                "change:MainMenu.scene",
                                                "change:Nexus.scene",
                                                "change:level1_mid_room.scene",
                                                "change:Nexus_with_water_moon.scene",
                                                "change:Level2_Phase1.scene",
                                                "change:water_test.scene"};
    std::vector<std::string> allScenesThenRestartRevert = allScenes;
    allScenesThenRestartRevert.push_back("restart");
    allScenesThenRestartRevert.push_back("revert");

    struct Case
    {
        const char* what;
        // SDLK_UNKNOWN is the sentinel for "no Ctrl held".
        SDL_Keycode ctrl; // SDLK_UNKNOWN for none
        std::vector<SDL_Keycode> keys;
        std::vector<std::string> expected;
    };
    std::vector<SDL_Keycode> everything = scSceneKeys;
    everything.push_back(SDLK_r);
    everything.push_back(SDLK_v);
    const Case cases[] = {
        {"no Ctrl: only restart and revert", SDLK_UNKNOWN, everything, {"restart", "revert"}},
        {"no Ctrl, scene key alone", SDLK_UNKNOWN, {SDLK_3}, {}},
        {"left Ctrl: every action in table order", SDLK_LCTRL, everything, allScenesThenRestartRevert},
        {"right Ctrl: the scene named by the table", SDLK_RCTRL, {SDLK_3}, {"change:water_test.scene"}},
        {"right Ctrl, revert alone", SDLK_RCTRL, {SDLK_v}, {"revert"}},
    };
    // Each case holds Ctrl first, then its keys, all within one frame, and compares the events. It
    // then releases every key and runs another frame, so the next case starts with nothing
    // pressed.
    for (const Case& c : cases)
    {
        recorder.events.clear();
        if (c.ctrl != SDLK_UNKNOWN)
            ScriptedInput::KeyDown(c.ctrl);
        for (SDL_Keycode key : c.keys)
            ScriptedInput::KeyDown(key);
        engine.RunFrames(1);
        EXPECT_EQ(recorder.events, c.expected) << c.what;

        for (SDL_Keycode key : c.keys)
            ScriptedInput::KeyUp(key);
        if (c.ctrl != SDLK_UNKNOWN)
            ScriptedInput::KeyUp(c.ctrl);
        engine.RunFrames(1);
    }
}

TEST(TestingHookTest, FrameLimitComesOnlyFromItsVariable)
{
    EngineHarness::StartModules();
    struct Case
    {
        const char* value; // null: unset
        unsigned expected;
    };
    // Only plain digits within the unsigned range give a count. A negative value, trailing
    // letters, an empty string and an 11-digit value beyond 4294967295 all yield 0, the same as
    // unset.
    const Case cases[] = {{nullptr, 0}, {"5", 5}, {"0", 0},          {"-3", 0},
                          {"5x", 0},    {"", 0},  {"99999999999", 0}};
    for (const Case& c : cases)
    {
        if (c.value != nullptr)
            ::setenv(TestingHook::scFrameLimitVariable, c.value, 1);
        else
            ::unsetenv(TestingHook::scFrameLimitVariable);
        EXPECT_EQ(TestingHook::FrameLimitFromEnvironment(), c.expected) << (c.value ? c.value : "(unset)");
    }
    ::unsetenv(TestingHook::scFrameLimitVariable);
}

TEST(TestingHookTest, FrameLimitedHookQuitsAfterThatManyFrames)
{
    EngineHarness::StartModules();
    if (!EngineHarness::HasDisplay())
        GTEST_SKIP() << "needs an X display (xvfb-run)";
    EngineHarness engine(FixtureFolder());
    // The hook is built with a limit of 3. RunToEnd must report that the run ended within the 50
    // it was given, and the frame count must be exactly the limit.
    engine.setTestingHook(TestingHook::MakeSceneHook(3));
    EXPECT_TRUE(engine.RunToEnd(50));
    EXPECT_EQ(engine.getFrameCount(), 3u);
}
