// The application on a fixture data folder under Xvfb: its start-up and shut-down log, start-up
// failures that name what is missing, quitting through the window and through Quit, scene requests, and
// keys held through a scene change.

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <SDL_keycode.h>
#include <SDL_mouse.h>
#include <SDL_video.h>

#include "AppTestFixture.h"
#include "support/ScriptedInput.h"
#include "app/Application.h"
#include "app/ApplicationEvents.h"
#include "app/SimulationRegionSystem.h"
#include "core/TaskDispatcher.h"
#include "core/Utils.h"
#include "gfx/Graphics.h"
#include "platform/Input.h"
#include "platform/InputEvents.h"
#include "platform/Window.h"
#include "sound/SoundSystem.h"
#include "sound/VoiceGroup.h"

namespace
{
// Positions of the lines in the log, in the order given; -1 where a line is missing.
std::vector<long> Positions(const std::string& log, const std::vector<std::string>& lines)
{
    // Each line is located by its first occurrence only, so a line that appears twice is placed
    // where it first appears.
    std::vector<long> found;
    for (const std::string& line : lines)
    {
        const std::size_t at = log.find(line);
        found.push_back(at == std::string::npos ? -1 : static_cast<long>(at));
    }
    return found;
}

// The key-up events of one keyboard key, as delivered.
class KeyUpCount : public Messaging::Listener
{
public:
    explicit KeyUpCount(SDL_Keycode key) : mKey(key)
    {
        get_event_handler().register_global_handler(this, &KeyUpCount::OnKeyUp);
    }
    int count = 0;

private:
    // Key-ups of any other key are delivered here too but not counted.
    void OnKeyUp(const KeyUpEvent& event) { count += event.isKey(mKey) ? 1 : 0; }
    SDL_Keycode mKey;
};

// A platform key repeat, as the window hands it over while a key stays down.
void KeyRepeat(SDL_Keycode key)
{
    SDL_Event event;
    // SDL_zero clears the whole event union, so every field not set below reads as 0.
    SDL_zero(event);
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    // A nonzero repeat marks the event as an automatic repeat of a key that is still held, not as
    // a fresh press.
    event.key.repeat = 1;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    ScriptedInput::Push(event);
}
} // namespace

TEST_F(AppTest, RunLogsStartUpOpenGLQuitAndShutDownInOrderWithoutErrors)
{
    EngineHarness engine;
    // RunFrames returns the number of frames actually run. Getting 3 means the loop did not end
    // early.
    EXPECT_EQ(engine.RunFrames(3), 3u);
    engine.app().Quit();
    // Quit is called first, then the engine runs until its loop ends, with 5 as the bound.
    EXPECT_TRUE(engine.RunToEnd(5));
    // The shutdown lines are looked for in the log only after Stop.
    engine.Stop();

    const std::string log = engine.LogSinceStart();
    const std::vector<std::string> lines = {"Initializing the Application.",
                                            "------------------- OpenGL -------------------",
                                            "Number of gl functions that failed to load: 0",
                                            "Application initialized.",
                                            "Application quit called on scene 'level1'.",
                                            "Shutdowning the Application.",
                                            "Application shutdowned."};
    const std::vector<long> at = Positions(log, lines);
    // Each line must be present and must come after the line before it. A missing line (-1) also
    // fails the order check against its neighbours.
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        EXPECT_NE(at[i], -1) << "missing: " << lines[i] << "\nlog:\n" << log;
        if (i > 0)
        {
            EXPECT_LT(at[i - 1], at[i]) << lines[i - 1] << " before " << lines[i];
        }
    }
    // Any "ERROR " anywhere in the log fails the test, whichever start-up or shutdown step logged
    // it.
    EXPECT_EQ(log.find("ERROR "), std::string::npos) << log;
}

TEST_F(AppTest, StartUpFailuresNameTheMissingResource)
{
    struct Case
    {
        const char* folder;
        // true means the EngineHarness constructor throws; false means construction succeeds and
        // the first frame throws.
        bool atConstruction;
        const char* named;
    };
    const Case cases[] = {
        {"no_application", true, "Application"},
        {"bad_first_scene", true, "nowhere.scene"},
        {"missing_layers", false, "no_layers"},
        {"missing_spaces", false, "no_spaces"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.folder);
        std::string message;
        try
        {
            EngineHarness engine(Fixture(c.folder));
            // If construction succeeds when it should have thrown, ASSERT returns from the whole
            // test body, so any remaining cases are not run.
            ASSERT_FALSE(c.atConstruction) << "start-up should have failed";
            engine.RunFrames(1);
            // If the frame returns normally, `message` stays empty and the find check below fails
            // as well.
            ADD_FAILURE() << "the first scene run should have failed";
        }
        catch (const std::runtime_error& e)
        {
            // Only std::runtime_error is caught. Its text must contain the name of the missing
            // resource.
            message = e.what();
        }
        EXPECT_NE(message.find(c.named), std::string::npos) << message;
        // A failed start leaves no application and no engine system behind.
        EXPECT_EQ(Application::spApp, nullptr);
        EXPECT_FALSE(Window::hasInstance());
    }
}

TEST_F(AppTest, ClosingTheWindowEndsTheLoopAfterThatFrame)
{
    SceneEventLog scenes;
    EngineHarness engine;
    engine.RunFrames(2);

    ScriptedInput::WindowEvent(SDL_WINDOWEVENT_CLOSE);
    // Both events are queued before the next frame. RunFrames(10) must return 1: the loop ends
    // after that one frame.
    ScriptedInput::Quit(); // the platform's own quit request is dropped; only the close counts
    EXPECT_EQ(engine.RunFrames(10), 1u);
    EXPECT_FALSE(engine.app().isRunning());
    EXPECT_FALSE(engine.isSceneRunActive());
    // Quitting sends a change event whose next scene is empty, which SceneEventLog writes as NULL.
    EXPECT_EQ(scenes.events, (std::vector<std::string>{"init level1", "change level1 -> NULL"}));

    // Everything, the persistent space included, is destroyed on quitting.
    EXPECT_EQ(Count(ProbeCmp::Journal(), "thing.LogicDestroy"), 3u);
}

TEST_F(AppTest, QuitTwiceLogsOnceAndSceneRequestsWhileQuittingAreIgnored)
{
    EngineHarness engine;
    engine.RunFrames(1);
    engine.app().Quit();
    // The second Quit must not log again. find equals rfind only when the line occurs at most
    // once; it would also hold if the line were absent.
    engine.app().Quit();
    // isRunning is already false after Quit. This request must not even produce the "non existing
    // scene" warning.
    engine.app().setScene("level2.scene");
    EXPECT_FALSE(engine.app().isRunning());
    engine.RunToEnd();
    engine.Stop();

    const std::string log = engine.LogSinceStart();
    const std::string quit = "Application quit called on scene";
    EXPECT_EQ(log.find(quit), log.rfind(quit));
    EXPECT_EQ(log.find("non existing scene"), std::string::npos);
}

TEST_F(AppTest, UnknownSceneNameIsLoggedAndTheRunGoesOn)
{
    SceneEventLog scenes;
    EngineHarness engine;
    engine.RunFrames(1);
    // The request is made from inside a frame, which is how game code would make it.
    engine.DuringNextFrame([&] { engine.app().setScene("atlantis.scene"); });
    EXPECT_EQ(engine.RunFrames(3), 3u);
    EXPECT_TRUE(engine.isSceneRunActive());
    // An unknown name sends no change event: only the initial "init level1" is recorded.
    EXPECT_EQ(scenes.events, (std::vector<std::string>{"init level1"}));
    EXPECT_NE(
        engine.LogSinceStart().find(
            "WARNING Application::setScene: Trying to change to a non existing scene \"atlantis.scene\"."),
        std::string::npos);

    // The handle of the current scene changes nothing either.
    engine.DuringNextFrame([&] { engine.app().setScene(engine.app().getCurrScene()); });
    // Asking for the scene that is already current sends no event and does not stop the run.
    EXPECT_EQ(engine.RunFrames(1), 1u);
    EXPECT_EQ(scenes.events.size(), 1u);
}

TEST_F(AppTest, TheUsersVolumesReachTheSoundGroupsAtStartUp)
{
    // The user's configuration is written before the harness is built, so start-up reads these
    // volumes.
    const std::string path = Utils::getUserDataFolder() + "murak_configuration";
    std::ofstream(path) << R"({ "window_mode": 0, "resolution": [1280, 720], "v_sync": false,
                              "volume_master": 40, "volume_effects": 50, "volume_music": 25 })";
    EngineHarness engine;
    // Once the engine has started, the file is rewritten without the volume keys.
    std::ofstream(path) << R"({ "window_mode": 0, "resolution": [1280, 720], "v_sync": false })";
    SoundSystem& sound = SoundSystem::getInstance();
    EXPECT_EQ(sound.getMasterVolume(), 40);
    EXPECT_EQ(sound.getEffectsVolume(), 50);
    EXPECT_EQ(sound.getMusicVolume(), 25);
    // The test expects a group's volume to be master × its own percentage over 100. Here 40% × 25%
    // = 0.1 for "level", which follows the music volume, and 40% × 50% = 0.2 for "steps", which
    // follows the effects volume.
    EXPECT_NEAR(sound.getVoiceGroup("level")->getVolume(), 0.4f * 0.25f, 1e-5f);
    EXPECT_NEAR(sound.getVoiceGroup("steps")->getVolume(), 0.4f * 0.5f, 1e-5f);

    // A change of the live configuration is heard once it is applied.
    Gfx::Graphics::getInstance().getGfxConfig().volume_music = 100;
    sound.UpdateVolumesWithConfig();
    EXPECT_NEAR(sound.getVoiceGroup("level")->getVolume(), 0.4f, 1e-5f);
}

namespace
{
// The systems' starts and stops and the two application events, in the order they happen.
class SystemJournal : public Messaging::Listener
{
public:
    SystemJournal()
    {
        // The static observer captures this journal. The destructor clears it so the engine never
        // calls into a destroyed journal.
        Application::spSystemObserver = [this](const char* system, bool started)
        { lines.push_back(std::string(started ? "start " : "stop ") + system); };
        Messaging::EventHandler& handler = get_event_handler();
        handler.register_global_handler(this, &SystemJournal::OnInitialized);
        handler.register_global_handler(this, &SystemJournal::OnShutdown);
    }
    ~SystemJournal() override { Application::spSystemObserver = nullptr; }

    std::vector<std::string> lines;
    bool everySystemAtShutdownEvent = false;

private:
    void OnInitialized(const ApplicationInitializedEvent&) { lines.push_back("ApplicationInitializedEvent"); }
    void OnShutdown(const ApplicationShutdownEvent&)
    {
        lines.push_back("ApplicationShutdownEvent");
        // Records whether these three systems still exist at the moment the shutdown event is
        // delivered.
        everySystemAtShutdownEvent = Window::hasInstance() && SimulationRegionSystem::hasInstance() &&
                                     Thread::TaskDispatcher::hasInstance();
    }
};
} // namespace

TEST_F(AppTest, SystemsStartInOrderAndStopInReverseAroundTheApplicationEvents)
{
    // The names are given exactly as the observer receives them.
    const std::vector<std::string> systems = {
        "class ISingleton<class Thread::TaskDispatcher>",
        "class ISingleton<class Window>",
        "class ISingleton<class IMGUISystem>",
        "class ISingleton<class FRC>",
        "class ISingleton<class Gfx::Graphics>",
        "class ISingleton<class Input>",
        "class ISingleton<class SoundSystem>",
        "class ISingleton<class CollisionSystem>",
        "class ISingleton<class ReactiveSystem>",
        "class ISingleton<class GameLogicSystem>",
        "class ISingleton<class PhysicsSystem>",
        "class ISingleton<class EntitySystem>",
        "class ISingleton<class AnimationSystem>",
        "class ISingleton<class SimulationRegionSystem>",
    };
    std::vector<std::string> expected;
    for (const std::string& system : systems)
        expected.push_back("start " + system);
    expected.push_back("ApplicationInitializedEvent");
    expected.push_back("ApplicationShutdownEvent");
    // Stops are expected in the exact reverse of the start order.
    for (auto it = systems.rbegin(); it != systems.rend(); ++it)
        expected.push_back("stop " + *it);

    SystemJournal journal;
    {
        EngineHarness engine;
        engine.RunFrames(1);
    }
    EXPECT_EQ(journal.lines, expected);
    EXPECT_TRUE(journal.everySystemAtShutdownEvent);
}

// Shift ("RUN") and the left mouse button held through a scene change read up in the new scene, platform
// repeats included, and their release sends no key-up; pressed again they act at once. A key first pressed
// in the new scene acts at once, and a restart leaves held keys held.
TEST_F(AppTest, AKeyHeldThroughASceneChangeActsInTheNewSceneOnlyOncePressedAgain)
{
    SceneEventLog scenes;
    EngineHarness engine;
    engine.RunFrames(1);
    ScriptedInput::KeyDown(SDLK_LSHIFT);
    ScriptedInput::MouseButtonDown(SDL_BUTTON_LEFT);
    engine.RunFrames(2);
    // After two frames with Shift and the left button down, the "RUN" action and the button read
    // as held.
    ASSERT_TRUE(Input::CheckAction("RUN"));
    ASSERT_TRUE(Input::isMousePressed(SDL_BUTTON_LEFT));

    // A restart is no scene change: the keys stay held.
    engine.DuringNextFrame([&] { engine.app().RestartScene(); });
    engine.RunFrames(2);
    EXPECT_TRUE(Input::CheckAction("RUN"));
    EXPECT_TRUE(Input::isMousePressed(SDL_BUTTON_LEFT));

    engine.DuringNextFrame([&] { engine.app().setScene("level2.scene"); });
    engine.RunFrames(1);
    // The last recorded event must be the switch to level2.
    ASSERT_EQ(scenes.events.back(), "change level1 -> level2");
    // The counter is created after the change, so only key-ups from here on are counted.
    KeyUpCount shiftUps(SDLK_LSHIFT);
    for (int frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE(frame);
        // One platform repeat per frame keeps Shift down. None of them may count as a press in the
        // new scene.
        KeyRepeat(SDLK_LSHIFT);
        engine.RunFrames(1);
        EXPECT_FALSE(Input::CheckAction("RUN"));
        EXPECT_FALSE(Input::isKeyPressed(SDLK_LSHIFT) || Input::isKeyTriggered(SDLK_LSHIFT));
        EXPECT_FALSE(Input::isMousePressed(SDL_BUTTON_LEFT) || Input::isMouseTriggered(SDL_BUTTON_LEFT));
    }
    ScriptedInput::KeyDown(SDLK_b);
    engine.RunFrames(1);
    EXPECT_TRUE(Input::CheckAction("BLOOM")) << "a key pressed in the new scene acts at once";
    // B is released so it does not stay held into the checks that follow.
    ScriptedInput::KeyUp(SDLK_b);

    ScriptedInput::KeyUp(SDLK_LSHIFT);
    ScriptedInput::MouseButtonUp(SDL_BUTTON_LEFT);
    engine.RunFrames(1);
    // The press was made before the scene change, so its release must raise no key-up.
    EXPECT_EQ(shiftUps.count, 0) << "no key-up for a press the new scene never saw";
    ScriptedInput::KeyDown(SDLK_LSHIFT);
    ScriptedInput::MouseButtonDown(SDL_BUTTON_LEFT);
    engine.RunFrames(1);
    EXPECT_TRUE(Input::CheckAction("RUN"));
    // After the change, the fresh press reads as triggered, a new press, and not merely as held.
    EXPECT_TRUE(Input::isKeyTriggered(SDLK_LSHIFT));
    EXPECT_TRUE(Input::isMouseTriggered(SDL_BUTTON_LEFT));
    ScriptedInput::KeyUp(SDLK_LSHIFT);
    ScriptedInput::MouseButtonUp(SDL_BUTTON_LEFT);
    engine.RunFrames(1);
    // The release of a press made in the new scene is delivered as a key-up.
    EXPECT_GE(shiftUps.count, 1);
    EXPECT_FALSE(Input::CheckAction("RUN"));
}
