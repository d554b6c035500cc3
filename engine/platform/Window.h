#pragma once
// The platform window and its OpenGL context.

#include <functional>

#include <SDL_events.h>
#include <SDL_messagebox.h>
#include <SDL_video.h>
#include <glm/vec2.hpp>

#include "core/ISingleton.h"

// Window owns the SDL window and its OpenGL 4.3 core context (depth 24, stencil 8) and loads the OpenGL
// entry points (gfx/GLFunctions.h), so it is created right after the task dispatcher, before any system
// that draws. Once a frame PopAllMessages drains the platform event queue: each event goes to input
// first; the window turns its own window events into queued window events (WindowEvents.h). The
// platform's quit event (SDL's form of SIGINT and SIGTERM) also becomes a WindowCloseEvent, unless a close
// of the window was queued in the same drain; all else is dropped. Closing the window or a signal
// therefore reaches the application as one WindowCloseEvent.
//
// When no visible window can be had (no display: SDL falls back to its offscreen or dummy driver)
// OpenWindow raises the runtime error, unless SDL_VIDEODRIVER names the driver explicitly.
//
// Initialize opens the window at the size held at construction, in exclusive full screen; the graphics
// system then applies the configured mode and size. A failure to start raises the engine's runtime error
// (detail::ThrowRuntimeError) after releasing what was made. Main thread only; the thread that
// initialises the window owns the context.
class Window : public ISingleton<Window>
{
public:
    RTTI_DECLARE_TYPE;

    enum WindowMode : int
    {
        WINDOWED = 0,
        FULLSCREEN = 1,        // exclusive: the display mode changes to the window's size
        FULLSCREEN_DESKTOP = 2 // borderless at the desktop's size
    };

    // The desktop size: 1920 x 1080 when the library loads, the measured desktop once Initialize ran.
    static unsigned NATIVE_WIDTH;
    static unsigned NATIVE_HEIGHT;
    // Halves and float forms of the load-time values; they never change.
    static const unsigned HALF_NATIVE_WIDTH;
    static const unsigned HALF_NATIVE_HEIGHT;
    static const float fNATIVE_WIDTH;
    static const float fNATIVE_HEIGHT;
    static const float fHALF_NATIVE_WIDTH;
    static const float fHALF_NATIVE_HEIGHT;

    // Shows a modal message box; returns SDL_ShowMessageBox's result and the chosen button in buttonId.
    using MessageBoxFunction = std::function<int(const SDL_MessageBoxData& data, int* buttonId)>;
    // Every modal message box of the engine goes through here, so tests can replace the dialog.
    static int ShowMessageBox(const SDL_MessageBoxData& data, int* buttonId);
    // Replaces the dialog; an empty function restores SDL_ShowMessageBox.
    static void setMessageBoxFunction(MessageBoxFunction function);

    Window();
    ~Window() override;

    // Drains the platform event queue (see the class comment).
    void PopAllMessages();

    // 0 windowed, 1 exclusive full screen, 2 desktop full screen; another value keeps the platform mode.
    // In every case records the mode, reads the window's size back and gives it a border.
    void setWindowMode(WindowMode mode);
    WindowMode getWindowMode() const { return mWindowMode; }

    // Asks for the size and stores the size SDL applied (a full-screen window keeps its mode's), then
    // centres the window on the desktop.
    void setWindowSize(unsigned width, unsigned height);
    void setWindowSize(const glm::ivec2& size);
    // Moves the window to ((NATIVE_WIDTH - width) / 2, (NATIVE_HEIGHT - height) / 2) for its stored size;
    // a coordinate that would fall below 0 (a window larger than the desktop) is 0.
    void CenterWindow();
    // The stored size: as last set or read back.
    const glm::ivec2& getWindowSize() const { return mSize; }

    void setWindowPos(int x, int y);
    void setWindowPos(const glm::ivec2& pos);
    glm::ivec2 getWindowPos() const;

    // The desktop size measured when the window opened.
    static const glm::ivec2& getDesktopResolution() { return sDesktopResolution; }

    bool isFocused() const { return mbFocused; }
    bool isGLExtensionSupported(const char* name) const;
    SDL_Window* getWindow() const { return mpWindow; }
    SDL_GLContext getContext() const { return mContext; }

private:
    void Initialize() override;
    // Deletes the context, destroys the window, shuts SDL down.
    void Shutdown() override;

    // Starts SDL's video; while it falls back to a driver that shows nothing although an X display is
    // named (a busy server refused the connection), it tries again, scVideoAttempts times in all,
    // scVideoRetryMs apart.
    void StartVideo();
    static bool RunsInvisibleDriver();
    void OpenWindow();
    // Raises the runtime error when SDL runs a driver that shows nothing and none was asked for.
    void RefuseInvisibleDriver();
    void DisableUnwantedEvents();
    void Process_WindowEvent(const SDL_WindowEvent& event);
    // The desktop size now (SDL's desktop display mode); NATIVE_WIDTH x NATIVE_HEIGHT when SDL cannot tell.
    glm::ivec2 CheckDesktopResolution() const;
    glm::ivec2 getRealWindowSize() const;

    static glm::ivec2 sDesktopResolution;
    static constexpr int scVideoAttempts = 24;
    static constexpr unsigned scVideoRetryMs = 250;

    SDL_Window* mpWindow = nullptr;
    SDL_GLContext mContext = nullptr;
    bool mbFocused = true;
    glm::ivec2 mSize;
    WindowMode mWindowMode = WINDOWED;
};
