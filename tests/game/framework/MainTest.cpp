// Runs the game program itself: start-up, a few frames of the first scene, shut-down, exit status.
// The program is looked for beside the test programs' folder (<build>/game) or at $LARKSPUR_GAME_BINARY.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <cmath>
#include <cstdio>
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

#include "core/Parser.h"
#include "framework/FileSystem.h"
#include "framework/TestingHook.h"
#include "support/EngineHarness.h"
#include "support/XvfbServer.h"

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

std::string ReadLog(const fs::path& home)
{
    std::ifstream file(home / "Documents" / "Murak" / "Murak.log");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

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
    std::atomic<bool> driverDone{false};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.signal != 0    ? 30
                                                                            : options.whileRunning ? 360
                                                                                                   : 120);
    while (::waitpid(child, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ::close(output[0]);
            if (driver.joinable())
                driver.join();
            run.log = ReadLog(home);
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
            driver = std::thread(
                [&]
                {
                    options.whileRunning();
                    driverDone = true;
                });
        // Input that ended without ending the game (a step failed): the game gets a little longer.
        if (driverDone.exchange(false))
            deadline = std::min(deadline, std::chrono::steady_clock::now() + std::chrono::seconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::close(output[0]);
    if (driver.joinable())
        driver.join();
    if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    run.log = ReadLog(home);
    return run;
}

// Real input for a game on an X server of its own (no other window takes the focus or the keys).
namespace RealInput
{
// Runs an xdotool command on the game's window; false once the window is gone.
bool OnWindow(const std::string& command)
{
    const std::string line =
        "xdotool search --sync --name Murak windowfocus --sync " + command + " < /dev/null > /dev/null 2>&1";
    return std::system(line.c_str()) == 0;
}

// A key held for a few frames (a press and release within one frame is no press), shorter than the X
// server's auto-repeat delay (a repeat would act twice), then a pause well beyond the menus' input
// cool-down.
void Key(const char* name, int pauseMs = 1500)
{
    OnWindow(std::string("keydown ") + name + " sleep 0.3 keyup " + name);
    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
}

// The pointer to the window's corner, where no button is: a menu drops its highlight, so the next Down
// or Up starts from a known place whatever the pointer did before.
void PointerAway()
{
    OnWindow("mousemove --window %1 3 3 sleep 0.2 mousemove --window %1 1 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
}

bool GameRuns()
{
    return std::system("xdotool search --name Murak < /dev/null > /dev/null 2>&1") == 0;
}

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

// Waits until the log file holds `what` at least `times` times.
bool WaitForLog(const fs::path& log, const std::string& what, std::size_t times, int seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline)
    {
        std::ifstream file(log);
        std::stringstream text;
        text << file.rdbuf();
        if (Count(text.str(), what) >= times)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}
// Whether the log file holds `what` at least `times` times now.
bool Logged(const fs::path& log, const std::string& what, std::size_t times = 1);

// Keys held down together for the time, then let go (' ' is the space bar); with `pushing` the left
// mouse button (the push) is held with them.
void Hold(const std::string& keys, double seconds, bool pushing = false)
{
    std::string down = pushing ? "mousedown 1 " : "";
    std::string up;
    for (const char key : keys)
    {
        const std::string name = key == ' ' ? "space" : std::string(1, key);
        down += "keydown " + name + " ";
        up += "keyup " + name + " ";
    }
    if (pushing)
        up += "mouseup 1 ";
    OnWindow(down + "sleep " + std::to_string(seconds) + " " + up);
}

std::string ReadText(const fs::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

bool Logged(const fs::path& log, const std::string& what, std::size_t times)
{
    return Count(ReadText(log), what) >= times;
}

// Ends the game on the test's X server as closing its window does (SIGTERM becomes SDL's quit event).
void EndTheGame()
{
    std::system("kill -TERM $(xdotool search --name Murak getwindowpid) > /dev/null 2>&1");
}

// Walks the controlled character with the keys, steered by where it stands: Ctrl + P makes the game log
// "Player "..." at x y z.". Each step holds the key of the longer remaining distance (W -z, S +z, A -x,
// D +x with the level's camera behind the start) for the time the pace of the last steps gives, so the
// walk reaches its place however fast the frames run.
class Walker
{
public:
    explicit Walker(fs::path log) : mLog(std::move(log)) {}

    // The newest logged position after one Ctrl + P (tried again when the key was lost), with where the
    // camera looks on the ground: the keys walk relative to it, and it swings as the character moves.
    bool Where(float& x, float& z)
    {
        static const std::string where = "Player \"Dirozurad_feet\" at ";
        const std::size_t before = Count(ReadText(mLog), where);
        bool logged = false;
        for (int attempt = 0; attempt < 4 && !logged; ++attempt)
        {
            // Ctrl first: the game reads it as held when P goes down, a frame later at least.
            OnWindow("keydown ctrl sleep 0.2 keydown p sleep 0.2 keyup p keyup ctrl");
            logged = WaitForLog(mLog, where, before + 1, 4);
        }
        if (!logged)
            return false;
        const std::string text = ReadText(mLog);
        float y = 0.0f;
        float fx = 0.0f;
        float fz = 0.0f;
        const char* line = text.c_str() + text.rfind(where) + where.size();
        const int read = std::sscanf(line, "%f %f %f, camera facing %f %f", &x, &y, &z, &fx, &fz);
        if (read == 5 && std::hypot(fx, fz) > 0.5f)
        {
            mFacingX = fx;
            mFacingZ = fz;
        }
        return read >= 3;
    }

    // The keys (of W, A, S, D, one or two) that walk closest to the world direction (dx, dz), as the
    // camera looked when last logged.
    std::string KeysToward(float dx, float dz) const
    {
        // The camera's right on the ground, a quarter turn clockwise from its facing seen from above.
        const float rx = -mFacingZ;
        const float rz = mFacingX;
        static const char* const combos[] = {"w", "wd", "d", "sd", "s", "sa", "a", "wa"};
        const char* best = "w";
        float bestDot = -2.0f;
        for (int i = 0; i < 8; ++i)
        {
            const float angle = static_cast<float>(i) * 0.785398f;
            const float forward = std::cos(angle);
            const float right = std::sin(angle);
            const float wx = forward * mFacingX + right * rx;
            const float wz = forward * mFacingZ + right * rz;
            const float dot = (wx * dx + wz * dz) / std::max(std::hypot(dx, dz), 1e-6f);
            if (dot > bestDot)
            {
                bestDot = dot;
                best = combos[i];
            }
        }
        return best;
    }

    // Turns the camera with the mouse until it looks along the world direction (dx, dz) on the ground,
    // within three degrees, so the forward key walks there; false when the position log failed. The
    // camera turns a clamped amount a frame for each motion, so the turn is made of separate motions,
    // as many as the learned turn of one asks for.
    bool Face(float dx, float dz)
    {
        const float length = std::hypot(dx, dz);
        if (length < 1e-6f)
            return true;
        dx /= length;
        dz /= length;
        float x = 0.0f;
        float z = 0.0f;
        if (!Where(x, z))
            return false;
        for (int attempt = 0; attempt < 12; ++attempt)
        {
            // Positive when the target lies to the camera's right, where a rightward motion turns it.
            const float right = dx * -mFacingZ + dz * mFacingX;
            const float ahead = dx * mFacingX + dz * mFacingZ;
            const float degrees = std::atan2(right, ahead) * 57.29578f;
            if (std::abs(degrees) < 3.0f)
                return true;
            // A one-pixel motion turns a little over a third of a full one.
            const bool fine = std::abs(degrees) < 0.7f * mDegreesPerMotion;
            const int motions =
                fine ? 1
                     : std::clamp(static_cast<int>(std::lround(std::abs(degrees) / mDegreesPerMotion)), 1, 8);
            const int pixels = (fine ? 1 : 4) * (degrees > 0.0f ? 1 : -1);
            std::string command;
            for (int i = 0; i < motions; ++i)
                command += "mousemove_relative -- " + std::to_string(pixels) + " 0 sleep 0.15 ";
            const float before = std::atan2(mFacingX, -mFacingZ);
            OnWindow(command);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (!Where(x, z))
                return false;
            const float turned =
                std::remainder(std::atan2(mFacingX, -mFacingZ) - before, 6.2831853f) * 57.29578f;
            if (!fine && std::abs(turned) > 0.5f && (turned > 0.0f) == (pixels > 0))
                mDegreesPerMotion = std::clamp(std::abs(turned) / static_cast<float>(motions), 1.0f, 20.0f);
        }
        return true;
    }

    // Until within (nearX, nearZ) of (tx, tz) or `stop` holds; false when neither came. Steps are short,
    // so the camera's swing during one cannot carry the walk far off.
    bool WalkTo(float tx, float tz, float nearX, float nearZ, const std::function<bool()>& stop)
    {
        float x = 0.0f;
        float z = 0.0f;
        if (!Where(x, z))
            return false;
        for (int step = 0; step < 40 && !stop(); ++step)
        {
            float dx = tx - x;
            float dz = tz - z;
            if (std::abs(dx) <= nearX && std::abs(dz) <= nearZ)
                return true;
            // An axis already within its tolerance is not walked along.
            if (std::abs(dx) <= nearX)
                dx = 0.0f;
            if (std::abs(dz) <= nearZ)
                dz = 0.0f;
            const float distance = std::hypot(dx, dz);
            const double seconds = std::clamp(distance / mPace, 0.2f, 1.5f);
            Hold(KeysToward(dx, dz), seconds);
            float nx = 0.0f;
            float nz = 0.0f;
            if (!Where(nx, nz))
                return false;
            const float moved = std::hypot(nx - x, nz - z);
            mPace = std::clamp(0.5f * mPace + 0.5f * moved / static_cast<float>(seconds), 0.5f, 8.0f);
            x = nx;
            z = nz;
        }
        return stop();
    }
    bool WalkTo(float tx, float tz, float nearX, float nearZ)
    {
        return WalkTo(tx, tz, nearX, nearZ, [] { return false; });
    }

private:
    fs::path mLog;
    float mPace = 2.0f;             // units a second of holding
    float mDegreesPerMotion = 6.0f; // the camera's turn for one full mouse motion
    // Where the camera looked on the ground when last logged; the start camera looks along -z.
    float mFacingX = 0.0f;
    float mFacingZ = -1.0f;
};
} // namespace RealInput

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

    // A copy of the project's data that starts on the title, at 640 x 360 in a window with the costly
    // effects off (a loaded machine still runs a few frames a second), with xdotool to
    // press the keys; what is missing (the test is skipped) or empty.
    std::string PrepareRealPlay()
    {
        if (std::system("command -v xdotool > /dev/null 2>&1") != 0)
            return "needs the xdotool program";
        const fs::path data = fs::path(LARKSPUR_SOURCE_DIR) / "data";
        if (!fs::exists(data / "scenes" / "MainMenu.scene") || !fs::exists(data / "scenes" / "Title.scene"))
            return "the project's data folder has no title or main menu";
        CopyData(data);
        std::ofstream(root / "work" / "data" / "Application.json") << R"({ "first_scene": "Title.scene" })";
        fs::create_directories(root / "home" / "Documents" / "Murak");
        std::ofstream(root / "home" / "Documents" / "Murak" / "murak_configuration")
            << R"({ "window_mode": 0, "resolution": [640, 360], "v_sync": false, "bloom_enabled": false,
                    "shadow_quality": 0, "ssao_quality": 0, "reflections_quality": 0, "language": "English" })";
        return "";
    }

    // Space on the title until the main menu has started.
    static void PassTheTitle(const fs::path& log)
    {
        using namespace RealInput;
        for (int i = 0; i < 30 && !WaitForLog(log, "Scene 'mainmenu' started.", 1, 1); ++i)
            Key("space", 0);
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }

    // From the main menu: Backspace ("go_back") opens the exit confirmation, Yes ends the game. A key lost
    // on a loaded machine (a frame longer than the press) is tried again while the game runs.
    static void LeaveThroughTheExitConfirmation()
    {
        using namespace RealInput;
        for (int attempt = 0; attempt < 8 && GameRuns(); ++attempt)
        {
            Key("BackSpace");
            PointerAway();
            Key("Right"); // "Yes", the first of the horizontal pair
            Key("Return", 3000);
        }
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

// Real key presses through an X server of the test's own (xdotool), on a copy of the project's data that
// starts on the title: Space into the main menu, then out of the game through the exit confirmation
// (Backspace, the game's "go_back").
TEST_F(MainTest, RealKeysLeadFromTheTitleToTheMainMenuAndOutThroughTheExitConfirmation)
{
    if (const std::string missing = PrepareRealPlay(); !missing.empty())
        GTEST_SKIP() << missing;
    XvfbServer screen(1280, 720);
    if (!screen.isRunning())
        GTEST_SKIP() << "needs the Xvfb program";
    const fs::path log = root / "home" / "Documents" / "Murak" / "Murak.log";
    RunOptions options;
    options.frameLimit = "100000"; // the exit confirmation ends the run
    options.whileRunning = [&]
    {
        using namespace RealInput;
        PassTheTitle(log);
        LeaveThroughTheExitConfirmation();
    };
    const GameRun run = RunGame(root / "work", root / "home", options);
    EXPECT_EQ(run.status, 0) << run.log;
    EXPECT_NE(run.log.find("Application quit called on scene 'mainmenu'."), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("ERROR"), std::string::npos) << run.log;
}

// The road a player lives in, with real keys: title, Play, Slot 1, a few steps onto the first level's
// checkpoint (moved a step in front of the player and widened in this copy), Escape, "Return to main
// menu", Yes, then out through the exit confirmation. The slot file holds the level and the checkpoint.
TEST_F(MainTest, RealKeysPlaySlot1TakeACheckpointReturnToTheMainMenuAndQuit)
{
    if (const std::string missing = PrepareRealPlay(); !missing.empty())
        GTEST_SKIP() << missing;
    const fs::path spaces = root / "work" / "data" / "spaces" / "Sandbox.spaces";
    std::ifstream in(spaces);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string from =
        "\"room_checkpoint\", \"id\": 200, \"transform\": {\"translation\": [-8, 0, -9]}";
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << "the first level's checkpoint has moved; update this test";
    text.replace(at, from.size(),
                 "\"room_checkpoint\", \"id\": 200, \"transform\": {\"translation\": [0, 0, 3.4], \"scale\": "
                 "[8, 1, 1]}");
    std::ofstream(spaces) << text;

    XvfbServer screen(1280, 720);
    if (!screen.isRunning())
        GTEST_SKIP() << "needs the Xvfb program";
    const fs::path folder = root / "home" / "Documents" / "Murak";
    const fs::path log = folder / "Murak.log";
    bool reachedLevel = false;
    bool tookCheckpoint = false;
    bool returned = false;
    RunOptions options;
    options.frameLimit = "100000";
    options.whileRunning = [&]
    {
        using namespace RealInput;
        PassTheTitle(log);
        // "Play", then "Slot 1": from no highlight, Down reaches the first button of each menu.
        PointerAway();
        Key("Down");
        Key("Return");
        PointerAway();
        Key("Down");
        for (int i = 0; i < 6 && !reachedLevel; ++i)
        {
            Key("Return", 0);
            reachedLevel = WaitForLog(log, "Scene 'nexus' started.", 1, 20);
        }
        if (!reachedLevel)
            return;
        // A checkpoint cannot be taken in a level's first seconds of game time, which a loaded machine
        // stretches far beyond real ones (the frame clock caps each step): across it and back, steered by
        // where the player stands, until it is, for up to four minutes.
        Walker walker(log);
        const auto taken = [&] { return Logged(log, "Checkpoint \"room_checkpoint\" taken."); };
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(4);
        for (int i = 0; !tookCheckpoint && std::chrono::steady_clock::now() < giveUp; ++i)
        {
            walker.WalkTo(0.0f, i % 2 == 0 ? 2.2f : 4.6f, 1.0f, 0.4f, taken);
            tookCheckpoint = WaitForLog(log, "Checkpoint \"room_checkpoint\" taken.", 1, 1);
        }
        if (!tookCheckpoint)
            return;
        // Pause; Up from no highlight reaches the last button, "Return to main menu"; the confirmation
        // is horizontal and Right reaches "Yes".
        Key("Escape");
        PointerAway();
        Key("Up");
        Key("Return");
        PointerAway();
        Key("Right");
        Key("Return", 0);
        returned = WaitForLog(log, "Scene 'mainmenu' started.", 2, 60);
        if (!returned)
            return;
        std::this_thread::sleep_for(std::chrono::seconds(1));
        LeaveThroughTheExitConfirmation();
    };
    const GameRun run = RunGame(root / "work", root / "home", options);
    ASSERT_TRUE(reachedLevel) << run.log;
    ASSERT_TRUE(tookCheckpoint) << run.log;
    ASSERT_TRUE(returned) << run.log;
    EXPECT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(run.log.find("ERROR"), std::string::npos) << run.log;
    const Json::Value slot = Parser::ParseFile((folder / "Saved_Slot1.kvs").string());
    EXPECT_EQ(slot["scene"].asString(), "nexus.scene");
    ASSERT_TRUE(slot["checkpoint_data"].isArray()) << slot.toStyledString();
    // The room's checkpoint, and the start checkpoint when the walk back crossed it.
    EXPECT_GE(slot["checkpoint_data"].size(), 1u) << slot.toStyledString();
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

// The first level with real keys, as a first-time player meets it, at 640 x 360 with the effects on:
// walk to the push block, push it onto the door's button and the door opens; walk into the strong
// orb; lift a light block. Each step is read from the log. The player starts at (0, 6) with the camera
// behind it (W goes to -z, A to -x); the push block stands at (-6, 2.5), the button at (-6, -2), the orb
// at (-3, 9). The walk is steered by where the player stands (Ctrl + P logs it), so it reaches its
// places however fast the frames run.
TEST_F(MainTest, RealKeysPushTheBlockOntoTheButtonTakeTheOrbAndLiftALightBlock)
{
    if (const std::string missing = PrepareRealPlay(); !missing.empty())
        GTEST_SKIP() << missing;
    // Straight into the first level, with the effects of the default configuration on.
    std::ofstream(root / "work" / "data" / "Application.json") << R"({ "first_scene": "Nexus.scene" })";
    std::ofstream(root / "home" / "Documents" / "Murak" / "murak_configuration")
        << R"({ "window_mode": 0, "resolution": [640, 360], "v_sync": false, "language": "English" })";
    XvfbServer screen(640, 360);
    if (!screen.isRunning())
        GTEST_SKIP() << "needs the Xvfb program";
    const fs::path log = root / "home" / "Documents" / "Murak" / "Murak.log";
    bool pushed = false;
    bool opened = false;
    bool orb = false;
    bool lifted = false;
    RunOptions options;
    options.frameLimit = "1000000";
    options.whileRunning = [&]
    {
        using namespace RealInput;
        if (!WaitForLog(log, "Scene 'nexus' started.", 1, 60))
            return;
        std::this_thread::sleep_for(std::chrono::seconds(1));
        Walker walker(log);
        // Behind the push block, then forward holding the push button until it moves and the door opens.
        if (!walker.WalkTo(-6.0f, 5.0f, 0.35f, 1.0f) || !walker.Face(0.0f, -1.0f))
            return;
        // The block is slow: go on pushing while the player still gains ground towards the button.
        float lastZ = 5.0f;
        for (int stuck = 0; stuck < 4 && !opened;)
        {
            Hold("w", 2.0, true);
            pushed = pushed || Logged(log, "Block \"push_block\" pushed.");
            opened = WaitForLog(log, "Door \"room_door\" opens.", 1, 1);
            float x = 0.0f;
            float z = 0.0f;
            if (opened || !walker.Where(x, z) || !walker.Face(0.0f, -1.0f))
                continue;
            stuck = z < lastZ - 0.05f ? 0 : stuck + 1;
            lastZ = std::min(lastZ, z);
        }
        if (!opened)
            return;
        // Into the orb.
        const std::string orbLine = "Power orb \"strong_orb\" gives power 2.";
        walker.WalkTo(-3.0f, 9.0f, 0.2f, 0.2f, [&] { return Logged(log, orbLine); });
        orb = WaitForLog(log, orbLine, 1, 2);
        if (!orb)
            return;
        // Back behind the block on the button, against it, and LIFT.
        if (!walker.WalkTo(-6.0f, 1.0f, 0.35f, 1.0f) || !walker.Face(0.0f, -1.0f))
            return;
        const std::string pushedLine = "Block \"push_block\" pushed.";
        const std::size_t pushes = Count(ReadText(log), pushedLine);
        for (int i = 0; i < 10 && !Logged(log, pushedLine, pushes + 1); ++i)
            Hold("w", 1.0, true);
        for (int i = 0; i < 4 && !lifted; ++i)
        {
            Key("q", 500); // LIFT
            lifted = WaitForLog(log, "Block \"push_block\" lifted.", 1, 2);
        }
        EndTheGame();
    };
    const GameRun run = RunGame(root / "work", root / "home", options);
    EXPECT_TRUE(pushed) << run.log;
    EXPECT_TRUE(opened) << run.log;
    EXPECT_TRUE(orb) << run.log;
    EXPECT_TRUE(lifted) << run.log;
    EXPECT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(run.log.find("ERROR"), std::string::npos) << run.log;
}
