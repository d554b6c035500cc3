// Runs the game program itself: start-up, a few frames of the first scene, shut-down, exit status.
// The program is looked for beside the test programs' folder (<build>/game) or at $LARKSPUR_GAME_BINARY.

#include <chrono>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "framework/FileSystem.h"
#include "framework/TestingHook.h"
#include "support/EngineHarness.h"

namespace fs = std::filesystem;

namespace
{
fs::path GameBinary()
{
    if (const char* given = std::getenv("LARKSPUR_GAME_BINARY"))
        return given;
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : self.parent_path().parent_path() / "game";
}

struct GameRun
{
    int status = -1; // the exit status, -1 when it did not exit normally in time
    std::string log;
};

// How a run differs from a plain one.
struct RunOptions
{
    const char* frameLimit = "20";
    std::vector<std::pair<std::string, std::string>> set; // environment variables set for the game
    std::vector<std::string> unset;                       // and removed
    int signal = 0; // sent once the game has logged that its application runs
    // Run on a thread of its own once the game has logged that its application runs (real input).
    std::function<void()> whileRunning;
};

// Runs the game from `folder` (which holds ./data) with a fresh HOME and a frame limit.
GameRun RunGame(const fs::path& folder, const fs::path& home, const RunOptions& options = RunOptions())
{
    GameRun run;
    int output[2] = {-1, -1};
    if (::pipe(output) != 0)
        return run;
    const pid_t child = ::fork();
    if (child == 0)
    {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(output[1], STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::close(output[0]);
        if (::chdir(folder.c_str()) != 0)
            ::_exit(126);
        ::setenv("HOME", home.c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv(TestingHook::scFrameLimitVariable, options.frameLimit, 1);
        for (const auto& variable : options.set)
            ::setenv(variable.first.c_str(), variable.second.c_str(), 1);
        for (const std::string& variable : options.unset)
            ::unsetenv(variable.c_str());
        const std::string binary = GameBinary().string();
        ::execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(output[1]);
    ::fcntl(output[0], F_SETFL, ::fcntl(output[0], F_GETFL) | O_NONBLOCK);
    std::string printed;
    bool signalled = false;
    int status = 0;
    std::thread driver;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(options.signal != 0 ? 30 : 120);
    while (::waitpid(child, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ::close(output[0]);
            if (driver.joinable())
                driver.join();
            return run;
        }
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(output[0], buffer, sizeof buffer)) > 0)
            printed.append(buffer, static_cast<std::size_t>(got));
        if (options.signal != 0 && !signalled &&
            printed.find("Application initialized.") != std::string::npos)
        {
            ::kill(child, options.signal);
            signalled = true;
        }
        if (options.whileRunning && !driver.joinable() &&
            printed.find("Application initialized.") != std::string::npos)
            driver = std::thread(options.whileRunning);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::close(output[0]);
    if (driver.joinable())
        driver.join();
    if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    std::ifstream file(home / "Documents" / "Murak" / "Murak.log");
    std::stringstream text;
    text << file.rdbuf();
    run.log = text.str();
    return run;
}

class MainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!EngineHarness::HasDisplay())
            GTEST_SKIP() << "needs an X display (xvfb-run)";
        if (!fs::is_regular_file(GameBinary()))
            GTEST_SKIP() << "no game program at " << GameBinary();
        std::string pattern = (fs::temp_directory_path() / "larkspur-game-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directories(root / "home");
        fs::create_directories(root / "work");
    }
    void TearDown() override
    {
        std::error_code ignored;
        if (!root.empty())
            fs::remove_all(root, ignored);
    }

    // A copy of a data folder as ./data of the work folder.
    void CopyData(const fs::path& from) const
    {
        fs::copy(from, root / "work" / "data", fs::copy_options::recursive);
    }

    fs::path root;
};
} // namespace

TEST_F(MainTest, RunsTheFirstSceneAndEndsWithSuccess)
{
    CopyData(fs::path(LARKSPUR_TEST_DATA_DIR) / "game-framework");
    const GameRun run = RunGame(root / "work", root / "home");
    EXPECT_EQ(run.status, 0) << run.log;
    EXPECT_NE(run.log.find("Application initialized."), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("ERROR"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("Setup: shutdowning all the modules."), std::string::npos) << run.log;
}

TEST_F(MainTest, RunsTheProjectsOwnData)
{
    const fs::path data = fs::path(LARKSPUR_SOURCE_DIR) / "data";
    if (!fs::exists(data / "Application.json"))
        GTEST_SKIP() << "the project's data folder has no Application document yet";
    const GameRun run = RunGame(LARKSPUR_SOURCE_DIR, root / "home");
    EXPECT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(run.log.find("ERROR"), std::string::npos) << run.log;
}

// Real key presses through the X server (xdotool), on a copy of the project's data that starts on the
// title: Space into the main menu, then out of the game through the exit confirmation (Backspace, the
// game's "go_back"). A busy machine
// renders the blurred menu background slowly, so each key is held for a few frames (a press and release
// within one frame is no press), shorter than the X server's auto-repeat delay (a repeat would move the
// highlight twice), and the keys are spaced well beyond the menus' 0.2 s input cool-down.
TEST_F(MainTest, RealKeysLeadFromTheTitleToTheMainMenuAndOutThroughTheExitConfirmation)
{
    if (std::system("command -v xdotool > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs the xdotool program";
    const fs::path data = fs::path(LARKSPUR_SOURCE_DIR) / "data";
    if (!fs::exists(data / "scenes" / "MainMenu.scene") || !fs::exists(data / "scenes" / "Title.scene"))
        GTEST_SKIP() << "the project's data folder has no title or main menu";
    CopyData(data);
    std::ofstream(root / "work" / "data" / "Application.json") << R"({ "first_scene": "Title.scene" })";
    fs::create_directories(root / "home" / "Documents" / "Murak");
    std::ofstream(root / "home" / "Documents" / "Murak" / "murak_configuration")
        << R"({ "window_mode": 0, "resolution": [640, 360], "v_sync": false, "language": "English" })";
    RunOptions options;
    options.frameLimit = "100000"; // the exit confirmation ends the run
    options.whileRunning = []
    {
        // A key fails once the game has quit and its window is gone; the run's status tells the outcome.
        const auto key = [](const char* name, int pauseMs)
        {
            const std::string command = std::string("xdotool search --sync --name Murak windowfocus --sync "
                                                    "keydown ") + name + " sleep 0.3 keyup " + name;
            [[maybe_unused]] const int ignored = std::system((command + " < /dev/null > /dev/null 2>&1").c_str());
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        };
        const auto running = []
        { return std::system("xdotool search --name Murak < /dev/null > /dev/null 2>&1") == 0; };
        // Space until the title has surely shown its prompt (the main menu ignores the later ones).
        for (int i = 0; i < 10; ++i)
            key("space", 800);
        std::this_thread::sleep_for(std::chrono::seconds(2));
        key("BackSpace", 2000); // "go_back": the exit confirmation, "Yes" highlighted since the scene started
        key("Right", 2000);  // "No"
        key("Left", 2000);   // "Yes"
        key("Return", 3000);
        // A key can still be lost on a loaded machine (a frame longer than the press, or an auto-repeat):
        // then again from the main menu. The confirmation opens with nothing highlighted after the first
        // time, so Right highlights "Yes".
        for (int retry = 0; retry < 8 && running(); ++retry)
        {
            key("space", 2000); // still on the title
            key("BackSpace", 2000);
            key("Right", 2000);
            key("Return", 3000);
        }
    };
    const GameRun run = RunGame(root / "work", root / "home", options);
    EXPECT_EQ(run.status, 0) << run.log;
    EXPECT_NE(run.log.find("Application quit called on scene 'mainmenu'."), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("ERROR"), std::string::npos) << run.log;
}

TEST_F(MainTest, FailedStartUpIsLoggedAndEndsWithFailure)
{
    CopyData(fs::path(LARKSPUR_TEST_DATA_DIR) / "game-framework");
    fs::remove(root / "work" / "data" / "Application.json");
    const GameRun run = RunGame(root / "work", root / "home");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.status, -1) << "the program ended by itself";
    EXPECT_NE(run.log.find("ERROR main: exception caught!! RUNTIME_ERROR-> Application::Initialize: "),
              std::string::npos)
        << run.log;
    EXPECT_NE(run.log.find("Setup: shutdowning all the modules."), std::string::npos) << run.log;
}

TEST_F(MainTest, FatalDataErrorNamesTheDocumentAndKey)
{
    CopyData(fs::path(LARKSPUR_TEST_DATA_DIR) / "game-framework");
    std::ofstream(root / "work" / "data" / "Application.json") << "{}";
    const GameRun run = RunGame(root / "work", root / "home");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.status, -1) << "the program ended by itself";
    EXPECT_NE(
        run.log.find("ERROR main: exception caught!! in Json::Value::asCString(): requires stringValue"),
        std::string::npos)
        << run.log;
    EXPECT_NE(run.log.find("ERROR main: The run ended while reading the data: document "
                           "\"./data/Application.json\", key \"first_scene\"."),
              std::string::npos)
        << run.log;
}

TEST_F(MainTest, InterruptAndTerminateEndTheGameAsAWindowCloseDoes)
{
    CopyData(fs::path(LARKSPUR_TEST_DATA_DIR) / "game-framework");
    for (const int signal : {SIGINT, SIGTERM})
    {
        SCOPED_TRACE(signal == SIGINT ? "SIGINT" : "SIGTERM");
        RunOptions options;
        options.frameLimit = "1000000"; // only the signal ends it
        options.signal = signal;
        const GameRun run = RunGame(root / "work", root / "home", options);
        EXPECT_EQ(run.status, 0) << run.log;
        EXPECT_NE(run.log.find("Application shutdowned."), std::string::npos) << run.log;
        EXPECT_NE(run.log.find("Setup: shutdowning all the modules."), std::string::npos) << run.log;
        EXPECT_EQ(run.log.find("ERROR"), std::string::npos) << run.log;
    }
}

TEST_F(MainTest, NoVisibleWindowIsAnErrorUnlessADriverIsAskedFor)
{
    CopyData(fs::path(LARKSPUR_TEST_DATA_DIR) / "game-framework");
    RunOptions options;
    options.unset = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    const GameRun run = RunGame(root / "work", root / "home", options);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.status, -1) << "the program ended by itself";
    EXPECT_NE(run.log.find("ERROR main: exception caught!! RUNTIME_ERROR-> Window::OpenWindow: No visible "
                           "window can be opened"),
              std::string::npos)
        << run.log;

    // Asked for by name, the offscreen driver is taken as it is.
    options.set = {{"SDL_VIDEODRIVER", "offscreen"}};
    options.unset = {"DISPLAY", "WAYLAND_DISPLAY"};
    const GameRun asked = RunGame(root / "work", root / "home", options);
    EXPECT_EQ(asked.status, 0) << asked.log;
    EXPECT_EQ(asked.log.find("No visible window"), std::string::npos) << asked.log;
}

TEST(FileSystemTest, FolderAndFileHelpersDoNothingWhenThereIsNothingToDo)
{
    EngineHarness::StartModules(); // failures are logged
    std::string pattern = (fs::temp_directory_path() / "larkspur-files-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    const fs::path folder = root / "Murak";
    const fs::path slot = folder / "Saved_Slot1.kvs";

    MakeDirectory(folder.c_str());
    ASSERT_TRUE(fs::is_directory(folder));
    std::ofstream(slot) << "x";
    MakeDirectory(folder.c_str()); // exists: left as it is
    EXPECT_TRUE(fs::exists(slot));
    MakeDirectory((root / "no" / "parent").c_str()); // fails (logged), nothing made
    EXPECT_FALSE(fs::exists(root / "no"));

    RemoveFile(slot.string());
    EXPECT_FALSE(fs::exists(slot));
    RemoveFile(slot.string());   // missing: nothing happens
    RemoveFile(folder.string()); // a folder is not a file
    EXPECT_TRUE(fs::is_directory(folder));
    fs::remove_all(root);
}
