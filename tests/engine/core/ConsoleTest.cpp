/*
 * Checks the logging console: where its log file lives, the exact text of each kind of entry, and
 * when entries reach standard output and the file. It also checks how Init, FlushFile and ShutDown
 * start, sync and end a log, and how a log file that cannot be opened is handled. Entries from
 * several threads must stay whole. The last two tests check the message that ThrowRuntimeError
 * builds: its prefix, its printf-style formatting and its length limit.
 */
#include "core/Console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/TempHome.h"

namespace
{

// mHome is built with the fixture, before SetUp runs, so Console::Init already sees the temporary
// home folder.
class ConsoleTest : public ::testing::Test
{
protected:
    void SetUp() override { Console::Init(); }
    void TearDown() override { Console::ShutDown(); }

    std::string logPath() const { return mHome.path() + "/Documents/Murak/Murak.log"; }
    // Everything logged so far, put on disk.
    std::string logText()
    {
        // FlushFile runs first, so entries still held by the console are on disk before the file
        // is read.
        Console::FlushFile();
        return TempHome::ReadFile(logPath());
    }

    TempHome mHome;
};

TEST_F(ConsoleTest, LogLivesInUserDataFolder)
{
    EXPECT_EQ(Console::mLogFilepath, logPath());
    EXPECT_TRUE(std::filesystem::exists(logPath()));
}

TEST_F(ConsoleTest, EntriesHaveTheExactFormat)
{
    struct Case
    {
        const char* what;
        std::function<void()> write;
        const char* expected;
    };
    const Case cases[] = {
        {"warning", [] { detail::LogWarning("Class::method", "text"); }, "WARNING Class::method: text\n"},
        {"error with values", [] { detail::LogError("Parser::ParseFile", "line ", 3, ", ratio ", 0.5); },
         "ERROR Parser::ParseFile: line 3, ratio 0.5\n"},
        {"message ending in a line feed", [] { detail::LogWarning("Utils::getDirectoryFiles", "x\n"); },
         "WARNING Utils::getDirectoryFiles: x\n\n"},
        {"free line with endl", [] { detail::AsynchronousPrint(true) << "Setup: done." << std::endl; },
         "Setup: done.\n\n"},
        {"free line", [] { detail::LogLine("Initializing the Application."); },
         "Initializing the Application.\n"},
        {"unflagged writer then entry",
         []
         {
             detail::AsynchronousPrint() << "option 2";
             detail::LogWarning("A::b", "c");
         },
         "option 2WARNING A::b: c\n"},
    };
    for (const Case& c : cases)
    {
        // Init starts a new, empty log, so each case's expected text stands alone.
        Console::Init(); // a fresh log for each case
        c.write();
        EXPECT_EQ(logText(), c.expected) << c.what;
    }
}

TEST_F(ConsoleTest, UnflaggedWriterWaitsForTheNextFlush)
{
    testing::internal::CaptureStdout();
    detail::AsynchronousPrint() << "pending";
    // Text from an unflagged writer stays pending; nothing is printed until a later entry flushes
    // it.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    testing::internal::CaptureStdout();
    detail::LogError("X::y", "z");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "pendingERROR X::y: z\n");
}

TEST_F(ConsoleTest, EmptyFlushWritesNothing)
{
    testing::internal::CaptureStdout();
    // A forced flush with nothing pending prints nothing and leaves the file empty.
    Console::Flush(true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(logText(), "");
}

TEST_F(ConsoleTest, RepeatedFlushFileNeitherLosesNorDuplicates)
{
    detail::LogWarning("A::a", "1");
    Console::FlushFile();
    Console::FlushFile();
    detail::LogWarning("A::a", "2");
    Console::FlushFile();
    // Flushing twice in a row neither repeats the first entry nor drops it, and the later entry is
    // appended after it.
    EXPECT_EQ(logText(), "WARNING A::a: 1\nWARNING A::a: 2\n");
}

TEST_F(ConsoleTest, FlushedEntriesAreOnDiskAtOnce)
{
    // Read behind the console's back: no FlushFile, no ShutDown, as after a crash or a kill.
    detail::LogLine("Initializing the Application.");
    EXPECT_EQ(TempHome::ReadFile(logPath()), "Initializing the Application.\n");
    detail::LogWarning("Level::Load", "bad value");
    detail::LogError("Scene::Load", "missing file");
    EXPECT_EQ(
        TempHome::ReadFile(logPath()),
        "Initializing the Application.\nWARNING Level::Load: bad value\nERROR Scene::Load: missing file\n");
}

TEST_F(ConsoleTest, EachRunStartsANewLog)
{
    detail::LogWarning("Run::one", "old");
    // ShutDown followed by Init truncates the file, so the earlier run's entry is gone.
    Console::ShutDown();
    Console::Init();
    detail::LogWarning("Run::two", "new");
    EXPECT_EQ(logText(), "WARNING Run::two: new\n");
}

TEST_F(ConsoleTest, AfterShutDownEntriesReachStandardOutputOnly)
{
    detail::LogWarning("Before::end", "kept");
    Console::ShutDown();
    testing::internal::CaptureStdout();
    detail::LogWarning("After::end", "echoed");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "WARNING After::end: echoed\n");
    // The file keeps what was logged before ShutDown and gains nothing after it.
    EXPECT_EQ(TempHome::ReadFile(logPath()), "WARNING Before::end: kept\n");
}

TEST_F(ConsoleTest, UnopenableLogFileIsReportedOnceAndLoggingGoesOn)
{
    Console::ShutDown();
    std::filesystem::remove(logPath());
    // A folder where the file should be makes opening the log fail.
    std::filesystem::create_directories(logPath()); // a folder where the file should be

    testing::internal::CaptureStderr();
    Console::Init();
    Console::FlushFile(); // each scene's end reopens the file: no second report
    Console::FlushFile();
    const std::string errors = testing::internal::GetCapturedStderr();
    // Exactly one line on standard error, across Init and both FlushFile calls.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find("Murak.log"), std::string::npos);

    testing::internal::CaptureStdout();
    detail::LogWarning("Still::running", "yes");
    // A failed log file does not stop entries from reaching standard output.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "WARNING Still::running: yes\n");
}

TEST_F(ConsoleTest, EntriesFromThreadsNeverInterleave)
{
    // Captured only to keep the 800 entries out of the test output.
    testing::internal::CaptureStdout();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [t]
            {
                for (int i = 0; i < 200; ++i)
                    detail::LogWarning("Worker::run", "thread ", t, " entry ", i);
            });
    for (std::thread& thread : threads)
        thread.join();
    testing::internal::GetCapturedStdout();

    std::istringstream lines(logText());
    std::string line;
    int count = 0;
    while (std::getline(lines, line))
    {
        ++count;
        ASSERT_EQ(line.rfind("WARNING Worker::run: thread ", 0), 0u) << line;
        // A second "WARNING" inside one line would mean two entries were mixed together.
        ASSERT_EQ(line.find("WARNING", 1), std::string::npos) << line;
    }
    // Four threads of 200 entries each give 800 lines.
    EXPECT_EQ(count, 800);
}

TEST(RuntimeErrorTest, CarriesPlaceAndFormattedMessage)
{
    try
    {
        // The format string takes printf-style arguments. The result is prefixed with
        // "RUNTIME_ERROR-> " and the place, and it ends in a line feed.
        detail::ThrowRuntimeError("Parser::ParseFile", "Unable to open the file \"%s\" correctly.",
                                  "data/x.json");
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(
            e.what(),
            "RUNTIME_ERROR-> Parser::ParseFile: Unable to open the file \"data/x.json\" correctly.\n");
    }
}

TEST(RuntimeErrorTest, LongMessageIsCutAt2047Characters)
{
    const std::string longText(5000, 'x');
    try
    {
        detail::ThrowRuntimeError("P::q", "%s", longText.c_str());
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        // Only the formatted message is cut: 5000 characters become 2047. The prefix and the final
        // line feed are added outside that limit.
        EXPECT_EQ(std::string(e.what()), "RUNTIME_ERROR-> P::q: " + std::string(2047, 'x') + "\n");
    }
}

} // namespace
