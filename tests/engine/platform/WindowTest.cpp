// The window: opening with an OpenGL 4.3 core context, its start-up failure, the platform events it
// turns into queued window events, modes and sizes, the OpenGL loader and the message-box seam.
// Tests that open a window need an X display (run under xvfb-run); without one they are skipped.

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <string>
#include <vector>

#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include "InputTestFixture.h"
#include "platform/GLFunctions.h"
#include "support/ScriptedInput.h"
#include "support/XvfbServer.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "platform/WindowEvents.h"

namespace
{
bool HasDisplay()
{
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

class WindowTest : public EngineBusTest
{
protected:
    // The base SetUp runs before the skip check, so the bus exists even for a skipped test. gtest
    // still calls TearDown after GTEST_SKIP, and its hasInstance guards make that harmless when
    // nothing was opened.
    void SetUp() override
    {
        EngineBusTest::SetUp();
        if (!HasDisplay())
            GTEST_SKIP() << "needs a display: run under xvfb-run";
    }
    // Input is shut down before Window, the reverse of the order tests create them. Each is
    // guarded, so tests that never made one, or whose opening threw, still tear down.
    void TearDown() override
    {
        if (Input::hasInstance())
            Input::ShutdownInstance();
        if (Window::hasInstance())
            Window::ShutdownInstance();
        EngineBusTest::TearDown();
    }

    // Opens the window and returns what it logged; the events of its opening are drained and delivered.
    std::string Open()
    {
        // The capture starts before InitializeInstance, so the OpenGL block printed while the
        // window opens lands in the returned log.
        ConsoleCapture log;
        Window::InitializeInstance();
        // The 50 ms pause lets events the platform posts while the window opens reach the queue
        // before Settle drains them.
        SDL_Delay(50);
        Settle();
        return log.Take();
    }
    // Settle works in two stages. ScriptedInput::Deliver pumps platform events through the window,
    // which queues engine events, and dispatch_all_queued_events then hands those to listeners.
    // Tests of queuing call Deliver alone and check that nothing has arrived yet.
    static void Settle()
    {
        ScriptedInput::Deliver();
        Messaging::dispatch_all_queued_events();
    }
    static Window& window() { return Window::getInstance(); }
};
} // namespace

TEST_F(WindowTest, OpensWithACoreContextAndLogsTheOpenGLBlock)
{
    // The header must be followed directly by a failure count of 0 and then the vendor line, so a
    // single unloaded entry point breaks the match.
    const std::string log = Open();
    EXPECT_NE(log.find("\n------------------- OpenGL -------------------\n"
                       "Number of gl functions that failed to load: 0\n"
                       "GL Vendor: "),
              std::string::npos)
        << log;
    for (const char* line : {"\nGL Renderer: ", "\nGL Version: ", "\nGLSL Version: "})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    EXPECT_NE(log.find("\n----------------------------------------------\n\n"), std::string::npos);

    // The version is combined as major * 10 + minor: 4.3 gives 43 and 4.6 gives 46, so any context
    // of 4.3 or later passes.
    GLint major = 0, minor = 0, profile = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_GE(major * 10 + minor, 43);
    // The profile mask is tested with &, so the core bit passes even when other bits are set.
    EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
    int depth = 0, stencil = 0;
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    EXPECT_GE(depth, 24);
    EXPECT_GE(stencil, 8);
    // Every registered entry point must be non-null after a real load; a failure names the
    // function.
    for (std::size_t i = 0; i < Gfx::getGLFunctionCount(); ++i)
        EXPECT_TRUE(Gfx::isGLFunctionLoaded(i)) << Gfx::getGLFunctionName(i);

    SDL_DisplayMode desktop;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    // NATIVE_WIDTH and NATIVE_HEIGHT follow the desktop mode of display 0. The half values checked
    // below are 960 and 540, halves of 1920 and 1080, so they do not follow the desktop read here.
    EXPECT_EQ(Window::NATIVE_WIDTH, static_cast<unsigned>(desktop.w));
    EXPECT_EQ(Window::NATIVE_HEIGHT, static_cast<unsigned>(desktop.h));
    EXPECT_EQ(Window::getDesktopResolution(), glm::ivec2(desktop.w, desktop.h));
    EXPECT_EQ(Window::HALF_NATIVE_WIDTH, 960u); // load-time values, kept
    EXPECT_EQ(Window::fHALF_NATIVE_WIDTH, 960.0f);
    EXPECT_EQ(Window::fHALF_NATIVE_HEIGHT, 540.0f);

    int width = 0, height = 0;
    SDL_GetWindowSize(window().getWindow(), &width, &height);
    EXPECT_EQ(window().getWindowSize(), glm::ivec2(width, height));
    // A name no driver advertises must report false.
    EXPECT_FALSE(window().isGLExtensionSupported("GL_NO_SUCH_EXTENSION"));
}

// This test uses no fixture because it needs no display. It builds its own temporary home and
// memory manager, and the dummy video driver offers no OpenGL, so window creation fails.
TEST(WindowStartTest, VideoWithoutOpenGLRaisesTheWindowError)
{
    TempHome home;
    Memory::MemoryManager::Initialize();
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string what;
    try
    {
        // SDL_VIDEODRIVER is set before this call, so SDL picks the dummy driver when video
        // starts. It is unset afterwards so later tests in the process get the real driver.
        Window::InitializeInstance();
    }
    catch (const std::runtime_error& error)
    {
        what = error.what();
    }
    ::unsetenv("SDL_VIDEODRIVER");
    const std::string expected =
        "RUNTIME_ERROR-> Window::OpenWindow: Window could not be created! SDL_Error: ";
    // Only the prefix is compared, because the SDL error text after it varies by platform.
    EXPECT_EQ(what.compare(0, expected.size(), expected), 0) << what;
    EXPECT_EQ(what.substr(what.size() - 2), "\n\n"); // the message's own line break, then the error's
    // After the throw the singleton stays in place with a null SDL window, so it must still be
    // shut down here.
    ASSERT_TRUE(Window::hasInstance());
    EXPECT_EQ(Window::getInstance().getWindow(), nullptr);
    Window::ShutdownInstance();
    Memory::MemoryManager::Shutdown();
}

TEST_F(WindowTest, AnXServerThatTakesConnectionsOnlyAfterAWhileStillGetsTheWindow)
{
    // A display number no server holds yet; its server starts a second after the window asks for it,
    // as a busy machine's server can be slow to take a connection.
    int number = 600 + static_cast<int>(::getpid() % 300);
    // The search starts from a number derived from the process id, so parallel test processes
    // rarely collide, and skips any number whose socket or lock file exists. For example, pid 1234
    // starts at 600 + 1234 % 300 = 634.
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
           std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock"))
        ++number;
    const std::string display = ":" + std::to_string(number);
    // The old display is saved so it can be restored once the window is gone, letting later tests
    // connect to the original server.
    const std::string oldDisplay = std::getenv("DISPLAY");
    ::setenv("DISPLAY", display.c_str(), 1);
    // This is atomic because the spawning thread writes it. It starts at -1, so the final checks
    // treat a server that never spawned as not started.
    std::atomic<pid_t> server{-1};
    std::thread late(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            // The server appears one second after the thread starts. The window's first connection
            // attempts therefore find nothing, and opening succeeds only if it keeps trying.
            server = XvfbServer::Spawn({display, "-screen", "0", "320x240x24", "-nolisten", "tcp"});
        });
    std::string error;
    try
    {
        // Errors are caught rather than propagated, so the thread is still joined and DISPLAY
        // restored even when opening fails.
        Open();
    }
    catch (const std::runtime_error& e)
    {
        error = e.what();
    }
    late.join();
    // The window is shut down before the server is killed, so it leaves the display it opened on
    // while that server still exists.
    if (Window::hasInstance())
    {
        EXPECT_NE(window().getWindow(), nullptr);
        // 320 x 240 is the size given to -screen, which shows the window reached the late server
        // and not another display.
        EXPECT_EQ(Window::getDesktopResolution(), glm::ivec2(320, 240));
        Window::ShutdownInstance();
    }
    ::setenv("DISPLAY", oldDisplay.c_str(), 1);
    // waitpid after SIGTERM reaps the child.
    if (server > 0)
    {
        ::kill(server, SIGTERM);
        ::waitpid(server, nullptr, 0);
    }
    // The checks come last, so a failure still leaves the server killed and DISPLAY restored.
    EXPECT_EQ(error, "");
    EXPECT_GT(server.load(), 0) << "Xvfb did not start";
}

TEST_F(WindowTest, CloseRequestBecomesOneQueuedCloseEvent)
{
    Open();
    // The recorder registers after Open, so close events from the opening are not counted.
    EventRecorder<WindowCloseEvent> closes;
    ScriptedInput::WindowEvent(SDL_WINDOWEVENT_CLOSE);
    // A close window event and a quit are posted together; they must yield exactly one
    // WindowCloseEvent, not two.
    ScriptedInput::Quit();
    ScriptedInput::Deliver();
    EXPECT_EQ(closes.size(), 0u); // queued: delivered at the flush
    // A null array with SDL_PEEKEVENT counts matching events without removing them.
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT), 0); // quit dropped
    Messaging::dispatch_all_queued_events();
    EXPECT_EQ(closes.size(), 1u);
}

TEST_F(WindowTest, QuitEventAloneBecomesACloseEvent)
{
    // SDL's form of SIGINT and SIGTERM: the game must end as when its window is closed.
    Open();
    EventRecorder<WindowCloseEvent> closes;
    ScriptedInput::Quit();
    ScriptedInput::Deliver();
    Messaging::dispatch_all_queued_events();
    EXPECT_EQ(closes.size(), 1u);
}

TEST_F(WindowTest, FocusAndResizeBecomeQueuedEvents)
{
    Open();
    // The window is put into a known windowed 640 x 360 state first. The pause and Settle flush
    // the events those calls cause before the recorders exist.
    window().setWindowMode(Window::WINDOWED);
    window().setWindowSize(640, 360);
    SDL_Delay(50);
    Settle();

    EventRecorder<WindowFocusEvent> focus;
    EventRecorder<WindowResizedEvent> resized;
    ScriptedInput::WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    // The 800 x 600 payload differs from the stored 640 x 360, so the checks below can tell which
    // size the queued events carry.
    ScriptedInput::WindowEvent(SDL_WINDOWEVENT_RESIZED, 800, 600);
    Settle();
    ASSERT_FALSE(focus.events.empty());
    EXPECT_FALSE(focus.events.back().isFocused());
    // The window's own focus state must agree with the last queued focus event.
    EXPECT_FALSE(window().isFocused());
    ASSERT_FALSE(resized.events.empty());
    for (const WindowResizedEvent& event : resized.events) // the stored size, as size and previous size
    {
        EXPECT_EQ(event.getWidth(), 640u);
        EXPECT_EQ(event.getHeight(), 360u);
        EXPECT_EQ(event.getPrevWidth(), 640u);
        EXPECT_EQ(event.getPrevHeight(), 360u);
    }

    ScriptedInput::WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Settle();
    EXPECT_TRUE(focus.events.back().isFocused());
    EXPECT_TRUE(window().isFocused());
}

TEST_F(WindowTest, UnwantedEventTypesAreSwitchedOff)
{
    Open();
    // Each listed type must report SDL_IGNORE once the window is open. The second loop checks that
    // the types the engine handles stay enabled.
    const Uint32 off[] = {SDL_AUDIODEVICEADDED, SDL_AUDIODEVICEREMOVED, SDL_DOLLARGESTURE, SDL_DOLLARRECORD,
                          SDL_TEXTEDITING,      SDL_TEXTINPUT,          SDL_FINGERMOTION,  SDL_FINGERDOWN,
                          SDL_FINGERUP,         SDL_MULTIGESTURE,       SDL_USEREVENT,     SDL_SYSWMEVENT,
                          SDL_DROPFILE};
    for (Uint32 type : off)
        EXPECT_EQ(SDL_EventState(type, SDL_QUERY), SDL_IGNORE) << std::hex << type;
    for (Uint32 type : {SDL_WINDOWEVENT, SDL_KEYDOWN, SDL_MOUSEMOTION, SDL_CONTROLLERDEVICEADDED})
        EXPECT_EQ(SDL_EventState(type, SDL_QUERY), SDL_ENABLE) << std::hex << type;
}

TEST_F(WindowTest, ModesAndSizes)
{
    Open();
    EXPECT_EQ(window().getWindowMode(), Window::WINDOWED); // start-up does not record a mode

    window().setWindowMode(Window::WINDOWED);
    EXPECT_FALSE(SDL_GetWindowFlags(window().getWindow()) & SDL_WINDOW_FULLSCREEN);
    // getWindowMode returns the stored 7, yet neither the fullscreen nor the borderless flag is
    // set, so the SDL window stays windowed.
    window().setWindowMode(static_cast<Window::WindowMode>(7)); // no such mode: platform mode kept
    EXPECT_EQ(window().getWindowMode(), 7);
    EXPECT_FALSE(SDL_GetWindowFlags(window().getWindow()) & SDL_WINDOW_FULLSCREEN);
    EXPECT_FALSE(SDL_GetWindowFlags(window().getWindow()) & SDL_WINDOW_BORDERLESS);

    struct Case
    {
        int width, height;
        glm::ivec2 pos;
    };
    const int nativeW = static_cast<int>(Window::NATIVE_WIDTH);
    const int nativeH = static_cast<int>(Window::NATIVE_HEIGHT);
    // Expected positions centre the window on the native desktop with integer division. On a 1920
    // x 1080 desktop, 641 x 361 lands at (1279 / 2, 719 / 2) = (639, 359). A window larger than
    // the desktop goes to (0, 0) instead of a negative offset.
    const Case cases[] = {
        {320, 180, {(nativeW - 320) / 2, (nativeH - 180) / 2}},
        {641, 361, {(nativeW - 641) / 2, (nativeH - 361) / 2}},
        {nativeW + 200, nativeH + 100, {0, 0}}, // larger than the desktop: not billions of pixels away
    };
    for (const Case& c : cases)
    {
        // Failures are labelled with the case's width.
        SCOPED_TRACE(c.width);
        window().setWindowSize(glm::ivec2(c.width, c.height));
        EXPECT_EQ(window().getWindowSize(), glm::ivec2(c.width, c.height));
        EXPECT_EQ(window().getWindowPos(), c.pos);
    }
    // An explicit position is stored and read back unchanged.
    window().setWindowPos(glm::ivec2(12, 34));
    EXPECT_EQ(window().getWindowPos(), glm::ivec2(12, 34));
    // The window still has the oversized last size, so centring gives (0, 0), the same clamp as in
    // the table.
    window().CenterWindow();
    EXPECT_EQ(window().getWindowPos(), glm::ivec2(0, 0));
}

TEST_F(WindowTest, InputEventsReachInputThroughTheWindow)
{
    Open();
    // The window gets a known windowed 640 x 360 state before Input starts, so the motion mapping
    // checked below is predictable.
    window().setWindowMode(Window::WINDOWED);
    window().setWindowSize(640, 360);
    Input::InitializeInstance();
    Settle();

    EventRecorder<KeyDownEvent> downs;
    EventRecorder<MouseMotionEvent> motions;
    EventRecorder<WindowCloseEvent> closes;
    ScriptedInput::KeyDown(SDLK_a);
    ScriptedInput::MouseMotion(330, 170, 0, 0);
    ScriptedInput::WindowEvent(SDL_WINDOWEVENT_CLOSE);
    // One scripted frame carries all three events through the window. isKeyTriggered below shows
    // Input saw the key within that frame.
    ScriptedInput::Frame();
    Messaging::dispatch_all_queued_events();

    EXPECT_TRUE(Input::isKeyTriggered(SDLK_a));
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_TRUE(downs.events[0].isKey(SDLK_a));
    ASSERT_FALSE(motions.events.empty());
    // The motion at (330, 170) becomes x = 330 − 320 = 10 and y = 180 − 170 = 10, so the reported
    // y grows upward.
    EXPECT_EQ(motions.events.back().getPos(), glm::vec2(10.0f, 10.0f)); // centre of the 640 x 360 window
    EXPECT_EQ(closes.size(), 1u);
}

namespace
{
// Its address is the non-null entry point FakeLookup hands out for every name it finds.
void FakeEntryPoint() {}

std::vector<std::string> gMissing;
// FakeLookup returns null for names in gMissing and FakeEntryPoint's address otherwise. gMissing
// is a global because the loader takes a plain function pointer, which cannot capture.
void* FakeLookup(const char* name)
{
    for (const std::string& missing : gMissing)
    {
        if (missing == name)
            return nullptr;
    }
    return reinterpret_cast<void*>(&FakeEntryPoint);
}
void* NothingFound(const char*)
{
    return nullptr;
}
} // namespace

TEST(GLFunctionsTest, LoaderCountsEntryPointsThatFailed)
{
    // This keeps the per-function loop below from passing vacuously on an empty table.
    ASSERT_GT(Gfx::getGLFunctionCount(), 150u);
    // A null loader and a loader that finds nothing both give -1. A partial failure gives the
    // number of misses instead.
    EXPECT_EQ(Gfx::LoadGLFunctions(nullptr), -1);
    EXPECT_EQ(Gfx::LoadGLFunctions(&NothingFound), -1); // failed as a whole

    gMissing = {"glGenBuffers", "glDrawArrays"};
    // With two names missing the loader returns 2. Exactly those pointers stay null, while the
    // others point at FakeEntryPoint.
    EXPECT_EQ(Gfx::LoadGLFunctions(&FakeLookup), 2);
    EXPECT_EQ(larkspur_glGenBuffers, nullptr);
    EXPECT_EQ(glDrawArrays, nullptr);
    EXPECT_NE(glBindVertexArray, nullptr);
    for (std::size_t i = 0; i < Gfx::getGLFunctionCount(); ++i)
    {
        const std::string name = Gfx::getGLFunctionName(i);
        EXPECT_EQ(Gfx::isGLFunctionLoaded(i), name != "glGenBuffers" && name != "glDrawArrays") << name;
    }
    // The index equal to the count lies outside the table and yields a null name and false.
    EXPECT_EQ(Gfx::getGLFunctionName(Gfx::getGLFunctionCount()), nullptr);
    EXPECT_FALSE(Gfx::isGLFunctionLoaded(Gfx::getGLFunctionCount()));
}

TEST(WindowMessageBoxTest, DialogsGoThroughTheReplaceableFunction)
{
    std::vector<std::string> shown;
    // The replacement records the title and message and presses the first button, so no real
    // dialog appears.
    Window::setMessageBoxFunction(
        [&shown](const SDL_MessageBoxData& data, int* buttonId)
        {
            shown.push_back(std::string(data.title) + "|" + data.message);
            *buttonId = data.buttons[0].buttonid;
            return 0;
        });
    // The button id 7 differs from the initial -1 and from index 0, so the check below shows the
    // id came from the button data.
    const SDL_MessageBoxButtonData okay = {0, 7, "Okay!"};
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_ERROR;
    data.title = "Invalid OpenGL Version!";
    data.message = "text";
    data.numbuttons = 1;
    data.buttons = &okay;
    int button = -1;
    EXPECT_EQ(Window::ShowMessageBox(data, &button), 0);
    // An empty MessageBoxFunction restores the default. This happens before the ASSERT, so a
    // failure cannot leave the fake installed for later tests.
    Window::setMessageBoxFunction(Window::MessageBoxFunction());
    EXPECT_EQ(button, 7);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Invalid OpenGL Version!|text");
}
