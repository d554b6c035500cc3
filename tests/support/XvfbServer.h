#pragma once
// Test helper: a virtual X server of a given screen size for the life of the object, so a window test
// runs on a desktop of the size it configures (camera viewports default to the desktop size). The server
// is started with "-displayfd" (it picks a free display number and reports it) and DISPLAY points at it;
// the destructor stops that server process and restores DISPLAY. Without the Xvfb program, or when it
// does not start within a few seconds, isRunning() is false and DISPLAY is left as it was.
//
//     XvfbServer screen(640, 360);
//     if (!screen.isRunning()) GTEST_SKIP() << "needs Xvfb";
//
// Start it before the first window of the process opens (SDL reads DISPLAY when its video starts).

#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

class XvfbServer
{
public:
    XvfbServer(int width, int height);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool isRunning() const { return mPid > 0; }

    // Starts the Xvfb program with the arguments (its error output discarded); its process id, or -1.
    static pid_t Spawn(std::vector<std::string> args);
    const std::string& display() const { return mDisplay; }

private:
    pid_t mPid = -1;
    std::string mDisplay;
    std::optional<std::string> mOldDisplay;
};
