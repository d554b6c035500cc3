/*
 * Starts Xvfb as a child process with posix_spawnp, learns its display number through a pipe
 * handed over with -displayfd, and points DISPLAY at it. The destructor terminates and reaps the
 * child and restores DISPLAY. Each failure path leaves mPid at -1 and DISPLAY untouched, which the
 * destructor treats as nothing to undo.
 */
#include "XvfbServer.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

XvfbServer::XvfbServer(int width, int height)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return;
    // Only the write end goes to the server.
    ::fcntl(pipeEnds[0], F_SETFD, FD_CLOEXEC);

    // The write end is passed as a descriptor number in text; it lacks close-on-exec, so the
    // spawned server inherits it.
    const std::string fd = std::to_string(pipeEnds[1]);
    // 24-bit depth, e.g. 640 and 360 give "640x360x24".
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const pid_t pid = Spawn({"-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp"});
    ::close(pipeEnds[1]);
    // The parent's write end is already closed, so a server that exits makes read return 0 and
    // ends the wait.
    if (pid <= 0)
    {
        ::close(pipeEnds[0]);
        return;
    }
    mPid = pid;

    // The server writes its display number and a line feed once it accepts clients.
    std::string number;
    pollfd wait = {pipeEnds[0], POLLIN, 0};
    // Each poll waits up to 10 s for more bytes; the loop stops at the line feed, a timeout, an
    // error or end of file.
    while (number.find('\n') == std::string::npos && ::poll(&wait, 1, 10000) > 0)
    {
        char buffer[16];
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof(buffer));
        if (got <= 0)
            break;
        number.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    // Without a complete line the server is stopped and reaped, so no child process is left
    // behind.
    if (number.find('\n') == std::string::npos)
    {
        ::kill(mPid, SIGTERM);
        ::waitpid(mPid, nullptr, 0);
        mPid = -1;
        return;
    }
    // Keeps the digits before the line feed, e.g. "99\n" gives ":99".
    mDisplay = ":" + number.substr(0, number.find('\n'));
    if (const char* old = std::getenv("DISPLAY"))
        mOldDisplay = old;
    ::setenv("DISPLAY", mDisplay.c_str(), 1);
}

pid_t XvfbServer::Spawn(std::vector<std::string> args)
{
    // The program name is argv[0]; posix_spawnp searches PATH for it.
    args.insert(args.begin(), "Xvfb");
    std::vector<char*> argv;
    // argv points into the strings of args, which stays alive through the spawn call.
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The server's own messages would clutter the test output.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // A failed spawn gives -1 whatever pid holds.
    return spawned == 0 ? pid : -1;
}

XvfbServer::~XvfbServer()
{
    if (mPid <= 0)
        return;
    ::kill(mPid, SIGTERM);
    ::waitpid(mPid, nullptr, 0);
    if (mOldDisplay)
        ::setenv("DISPLAY", mOldDisplay->c_str(), 1);
    else
        ::unsetenv("DISPLAY");
}
