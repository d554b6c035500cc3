// Start-up and shut-down of the whole module registry, in a process of its own: the log must not be opened
// before HOME points at a temporary folder.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "core/Console.h"
#include "core/Memory.h"
#include "core/Setup.h"

namespace
{

TEST(MemoryStartupTest, ModuleRunOpensTheLogFirstAndClosesItLast)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "larkspur-startup-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX of a writable buffer in place, which is why pattern is
    // a non-const string passed through data().
    const std::string home = ::mkdtemp(pattern.data());
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");

    // HOME must already point at the temporary folder here, because module start-up works out the
    // log path from the documents folder.
    detail::Setup::InitializeModules();
    EXPECT_TRUE(Memory::MemoryManager::isInitialized());
    const std::string logPath = Console::mLogFilepath;
    detail::Setup::ShutdownModules();
    EXPECT_FALSE(Memory::MemoryManager::isInitialized());
    EXPECT_FALSE(Console::spFile.is_open());

    EXPECT_EQ(logPath, home + "/Documents/Murak/Murak.log");
    std::ifstream file(logPath);
    std::stringstream text;
    text << file.rdbuf();
    const std::string log = text.str();
    const char* lines[] = {"Setup: initializing modules.\n", "Setup: all the modules initialized.\n",
                           "Setup: shutdowning all the modules.\n"};
    // Each line is searched from where the previous one was found, so the three must appear in
    // this order. A line that is not found leaves from unchanged, so the later lines are still
    // checked.
    std::size_t from = 0;
    for (const char* line : lines)
    {
        const std::size_t at = log.find(line, from);
        EXPECT_NE(at, std::string::npos) << line << " in:\n" << log;
        if (at != std::string::npos)
            from = at;
    }

    // The error_code overload keeps clean-up from throwing if removal fails.
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
}

} // namespace
