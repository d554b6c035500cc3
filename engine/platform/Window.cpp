/*
 * Runs the platform window on SDL. Initialize starts SDL's video and game-controller subsystems,
 * refusing a driver that shows nothing, opens a borderless OpenGL window at the measured desktop
 * size, loads the GL entry points and then switches to exclusive full screen. Each frame
 * PopAllMessages hands every platform event to Input first and turns the rest into queued window
 * events, merging a close and a quit into one close event. The mode and size setters act on the
 * SDL window and read the applied size back into mSize, which CenterWindow and getWindowSize use.
 * The writable native size starts at 1920 x 1080 and becomes the desktop size in Initialize.
 */
#include "platform/Window.h"

#include <cstdlib>
#include <string>
#include <utility>

#include <SDL.h>

#include "core/Console.h"
#include "core/Memory.h"
#include "core/Messaging.h"
#include "platform/GLFunctions.h"
#include "platform/Input.h"
#include "platform/WindowEvents.h"

// Registers the singleton base and then Window under it, so Window's runtime type has
// ISingleton<Window> as its parent.
RTTI_DEFINE_SINGLETON_TYPE(Window, "class ISingleton<class Window>");
RTTI_DEFINE_TYPE(Window, "class Window", ISingleton<Window>);

// Writable: Initialize replaces both with the measured desktop, and CenterWindow centres against
// them.
unsigned Window::NATIVE_WIDTH = 1920;
unsigned Window::NATIVE_HEIGHT = 1080;
// Computed from the load-time 1920 x 1080 and never updated, so after Initialize on another
// desktop they differ from NATIVE_WIDTH / 2.
const unsigned Window::HALF_NATIVE_WIDTH = 1920 / 2;
const unsigned Window::HALF_NATIVE_HEIGHT = 1080 / 2;
const float Window::fNATIVE_WIDTH = 1920.0f;
const float Window::fNATIVE_HEIGHT = 1080.0f;
const float Window::fHALF_NATIVE_WIDTH = 960.0f;
const float Window::fHALF_NATIVE_HEIGHT = 540.0f;

// Stays (0, 0) until Initialize measures the desktop with the window open.
glm::ivec2 Window::sDesktopResolution(0, 0);

namespace
{
constexpr const char* kTitle = "Murak: Ascent of Ash | Northgate Eastmere";

// One slot shared by ShowMessageBox and setMessageBoxFunction; a function-local static is
// constructed on first use, so it exists at any point of start-up.
Window::MessageBoxFunction& MessageBoxSlot()
{
    static Window::MessageBoxFunction function;
    return function;
}

// Resolver handed to Gfx::LoadGLFunctions; OpenWindow calls that only once the GL context exists.
void* LookUpGLFunction(const char* name)
{
    return SDL_GL_GetProcAddress(name);
}

const char* GLText(GLenum name)
{
    // glGetString is itself a loaded entry point and may be null; either null becomes an empty
    // string, so the log never streams a null char pointer.
    const GLubyte* text = glGetString != nullptr ? glGetString(name) : nullptr;
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// (native - size) / 2, or 0 when the window is larger than the desktop.
int Centred(unsigned native, int size)
{
    // Widened to signed 64 bits because unsigned minus int would wrap. Example: native 1920 and
    // size 1280 give 320; size 2560 gives -320, which is clamped to 0.
    const long long offset = (static_cast<long long>(native) - size) / 2;
    return offset > 0 ? static_cast<int>(offset) : 0;
}
} // namespace

int Window::ShowMessageBox(const SDL_MessageBoxData& data, int* buttonId)
{
    const MessageBoxFunction& function = MessageBoxSlot();
    // An empty function falls back to SDL's own dialog.
    return function ? function(data, buttonId) : SDL_ShowMessageBox(&data, buttonId);
}

void Window::setMessageBoxFunction(MessageBoxFunction function)
{
    MessageBoxSlot() = std::move(function);
}

// Starts at the load-time native size; Initialize overwrites it with the desktop size before the
// window opens.
Window::Window() : mSize(static_cast<int>(NATIVE_WIDTH), static_cast<int>(NATIVE_HEIGHT)) {}

Window::~Window() = default;

void Window::Initialize()
{
    StartVideo();
    // When SDL cannot tell the desktop size, the fallback is the current native size, so the
    // native values stay as they were.
    const glm::ivec2 desktop = CheckDesktopResolution();
    NATIVE_WIDTH = static_cast<unsigned>(desktop.x);
    NATIVE_HEIGHT = static_cast<unsigned>(desktop.y);
    // The window opens at the desktop's size (centred, so at its origin): without a window manager a
    // full-screen switch does not move or resize it, so a window made at another size would stay so.
    mSize = desktop;

    OpenWindow();
    DisableUnwantedEvents();
    // Measured again with the window open; this is the value getDesktopResolution reports.
    sDesktopResolution = CheckDesktopResolution();

    // The window was made at the desktop size, so exclusive full screen asks for that mode; the
    // size is read back so mSize holds what SDL applied.
    SDL_SetWindowFullscreen(mpWindow, SDL_WINDOW_FULLSCREEN);
    mSize = getRealWindowSize();
    // The window was created borderless; the border is requested here so that it has one once it
    // leaves full screen.
    SDL_SetWindowBordered(mpWindow, SDL_TRUE);
}

void Window::Shutdown()
{
    // Context before window, each only if made; both pointers are cleared so a repeated call
    // touches neither, though SDL_Quit runs each time.
    if (mContext != nullptr)
        SDL_GL_DeleteContext(mContext);
    if (mpWindow != nullptr)
        SDL_DestroyWindow(mpWindow);
    mContext = nullptr;
    mpWindow = nullptr;
    SDL_Quit();
}

void Window::StartVideo()
{
    // A busy X server may refuse a connection for a moment; SDL then quietly takes a driver that shows
    // nothing. While an X display is named and no driver was asked for, SDL's video is started again
    // for a few seconds before the window is refused.
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    const char* display = std::getenv("DISPLAY");
    const bool retry =
        (requested == nullptr || requested[0] == '\0') && display != nullptr && display[0] != '\0';
    // Example: with a display named and no driver asked for, an invisible driver is retried up to
    // 24 attempts with 23 pauses of 250 ms, about 5.75 s; the last attempt returns anyway and
    // OpenWindow's check then refuses the driver.
    for (int attempt = 1;; ++attempt)
    {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0)
            detail::ThrowRuntimeError("Window::OpenWindow", "SDL could not initialize! SDL_Error: %s\n",
                                      SDL_GetError());
        if (!retry || !RunsInvisibleDriver() || attempt >= scVideoAttempts)
            return;
        // Only these two subsystems are shut, so the next SDL_Init chooses the video driver
        // afresh.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        SDL_Delay(scVideoRetryMs);
    }
}

bool Window::RunsInvisibleDriver()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver != nullptr ? driver : "";
    return name == "offscreen" || name == "dummy" || name == "evdev";
}

void Window::OpenWindow()
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0)
        detail::ThrowRuntimeError("Window::OpenWindow", "SDL could not initialize! SDL_Error: %s\n",
                                  SDL_GetError());
    RefuseInvisibleDriver();

    // Context attributes need the video subsystem, so they are set once SDL runs.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    SDL_Window* window =
        SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, mSize.x, mSize.y,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_BORDERLESS);
    if (window == nullptr)
        detail::ThrowRuntimeError("Window::OpenWindow", "Window could not be created! SDL_Error: %s\n",
                                  SDL_GetError());

    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr)
    {
        // Copied before SDL_DestroyWindow, which may replace SDL's error text.
        const std::string error = SDL_GetError();
        SDL_DestroyWindow(window);
        detail::ThrowRuntimeError("Window::OpenWindow",
                                  "OpenGL context could not be created! SDL Error: %s\n", error.c_str());
    }

    // A negative result is fatal; a count of zero or more is the number of entry points that
    // failed to load and is only logged.
    const int failed = Gfx::LoadGLFunctions(&LookUpGLFunction);
    if (failed < 0)
    {
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        detail::ThrowRuntimeError("Window::OpenWindow", "OpenGL functions couldn't be loaded");
    }

    {
        detail::AsynchronousPrint out(true);
        out << "\n"
            << "------------------- OpenGL -------------------\n"
            << "Number of gl functions that failed to load: " << failed << "\n"
            << "GL Vendor: " << GLText(GL_VENDOR) << "\n"
            << "GL Renderer: " << GLText(GL_RENDERER) << "\n"
            << "GL Version: " << GLText(GL_VERSION) << "\n"
            << "GLSL Version: " << GLText(GL_SHADING_LANGUAGE_VERSION) << "\n"
            << "----------------------------------------------\n";
    }

    // Stored only after every step succeeded: on a throw both members stay null and each failure
    // branch has released what it made.
    mpWindow = window;
    mContext = context;
}

void Window::RefuseInvisibleDriver()
{
    // With no display SDL quietly falls back to a driver that draws nowhere: the game would run unseen
    // and could not be closed. A driver asked for by name (tests do) is taken as it is.
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    // An explicitly named driver is accepted even if it shows nothing.
    if (requested != nullptr && requested[0] != '\0')
        return;
    if (!RunsInvisibleDriver())
        return;
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver != nullptr ? driver : "";
    detail::ThrowRuntimeError("Window::OpenWindow",
                              "No visible window can be opened: no display was found and SDL fell back "
                              "to its \"%s\" video driver. Run the game on a desktop (or set "
                              "SDL_VIDEODRIVER to choose a driver).",
                              name.c_str());
}

void Window::DisableUnwantedEvents()
{
    // Each listed type is set to SDL_IGNORE, so SDL drops it before it reaches the queue; file
    // drops are among them, so WindowDropFileEvent is never sent.
    static const Uint32 kUnwanted[] = {
        SDL_AUDIODEVICEADDED, SDL_AUDIODEVICEREMOVED, SDL_DOLLARGESTURE, SDL_DOLLARRECORD, SDL_TEXTEDITING,
        SDL_TEXTINPUT,        SDL_FINGERMOTION,       SDL_FINGERDOWN,    SDL_FINGERUP,     SDL_MULTIGESTURE,
        SDL_USEREVENT,        SDL_SYSWMEVENT,         SDL_DROPFILE,
    };
    for (Uint32 type : kUnwanted)
        SDL_EventState(type, SDL_IGNORE);
}

void Window::PopAllMessages()
{
    // Null while no Input singleton exists; every event then goes to the window's own handling.
    Input* input = ISingleton<Input>::mpInstance.get();
    // SDL turns SIGINT and SIGTERM (Ctrl+C, kill) into its quit event: it ends the game as closing the
    // window does. Closing the last window is followed by a quit event too; that one adds nothing.
    bool closeQueued = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
    {
        // An event input reports as taken never reaches the window handling below.
        const bool taken = input != nullptr && input->ProcessInputEvent(event);
        if (taken)
            continue;
        if (event.type == SDL_WINDOWEVENT)
        {
            Process_WindowEvent(event.window);
            // Example: the close button yields SDL_WINDOWEVENT_CLOSE, which queues one close
            // event, then SDL_QUIT, which is skipped; a SIGTERM yields only SDL_QUIT and queues
            // one. The flag lives for one drain only.
            closeQueued = closeQueued || event.window.event == SDL_WINDOWEVENT_CLOSE;
        }
        else if (event.type == SDL_QUIT && !closeQueued)
        {
            Messaging::push_event(Memory::MakeSharedSized<WindowCloseEvent>());
            closeQueued = true;
        }
    }
}

void Window::Process_WindowEvent(const SDL_WindowEvent& event)
{
    switch (event.event)
    {
    case SDL_WINDOWEVENT_RESIZED:
    {
        // mSize is sent as both the size and the previous size; the new size carried by the
        // platform event is not read.
        const unsigned width = static_cast<unsigned>(mSize.x);
        const unsigned height = static_cast<unsigned>(mSize.y);
        Messaging::push_event(Memory::MakeSharedSized<WindowResizedEvent>(width, height, width, height));
        break;
    }
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Stored before queueing, so isFocused already reflects the change when handlers run.
        mbFocused = event.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        Messaging::push_event(Memory::MakeSharedSized<WindowFocusEvent>(mbFocused));
        break;
    case SDL_WINDOWEVENT_CLOSE:
        Messaging::push_event(Memory::MakeSharedSized<WindowCloseEvent>());
        break;
    default:
        break;
    }
}

void Window::setWindowMode(WindowMode mode)
{
    switch (mode)
    {
    case WINDOWED:
        SDL_SetWindowFullscreen(mpWindow, 0);
        break;
    case FULLSCREEN:
        SDL_SetWindowFullscreen(mpWindow, SDL_WINDOW_FULLSCREEN);
        break;
    case FULLSCREEN_DESKTOP:
        SDL_SetWindowFullscreen(mpWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
        break;
    // Any other value leaves SDL's mode alone but is still recorded below.
    default:
        break;
    }
    mWindowMode = mode;
    mSize = getRealWindowSize();
    SDL_SetWindowBordered(mpWindow, SDL_TRUE);
}

void Window::setWindowSize(unsigned width, unsigned height)
{
    SDL_SetWindowSize(mpWindow, static_cast<int>(width), static_cast<int>(height));
    // What SDL applied: a full-screen window keeps the size of its mode.
    mSize = mpWindow != nullptr ? getRealWindowSize()
                                : glm::ivec2(static_cast<int>(width), static_cast<int>(height));
    // Centres against the native size using the size just read back, not the size asked for.
    CenterWindow();
}

void Window::setWindowSize(const glm::ivec2& size)
{
    setWindowSize(static_cast<unsigned>(size.x), static_cast<unsigned>(size.y));
}

void Window::CenterWindow()
{
    SDL_SetWindowPosition(mpWindow, Centred(NATIVE_WIDTH, mSize.x), Centred(NATIVE_HEIGHT, mSize.y));
}

void Window::setWindowPos(int x, int y)
{
    SDL_SetWindowPosition(mpWindow, x, y);
}

void Window::setWindowPos(const glm::ivec2& pos)
{
    setWindowPos(pos.x, pos.y);
}

glm::ivec2 Window::getWindowPos() const
{
    glm::ivec2 pos(0, 0);
    // Without a window the position is (0, 0).
    if (mpWindow != nullptr)
        SDL_GetWindowPosition(mpWindow, &pos.x, &pos.y);
    return pos;
}

bool Window::isGLExtensionSupported(const char* name) const
{
    // False without a context or a name, before SDL is asked.
    return mContext != nullptr && name != nullptr && SDL_GL_ExtensionSupported(name) == SDL_TRUE;
}

glm::ivec2 Window::CheckDesktopResolution() const
{
    // Before Initialize this is 1920 x 1080; afterwards the last measured desktop.
    const glm::ivec2 fallback(static_cast<int>(NATIVE_WIDTH), static_cast<int>(NATIVE_HEIGHT));
    // Before the window opens SDL's video may not run yet; start it (SDL_Quit at shut-down ends it).
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fallback;
    SDL_DisplayMode mode;
    // Only display 0 is measured; a failed query or a non-positive size falls back.
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0)
        return fallback;
    return glm::ivec2(mode.w, mode.h);
}

glm::ivec2 Window::getRealWindowSize() const
{
    // Without a window the stored size is returned unchanged.
    glm::ivec2 size = mSize;
    if (mpWindow != nullptr)
        SDL_GetWindowSize(mpWindow, &size.x, &size.y);
    return size;
}
