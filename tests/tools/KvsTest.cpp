// The kvs tool, run as a program: writes replace their target only once complete, decoding never writes
// plain text under a scrambled name, and messages go to standard error, leaving standard output to data.

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/Parser.h"
#include "support/TempHome.h"

namespace
{
namespace fs = std::filesystem;

// One tool run: the exit status and everything written to each output stream.
struct ToolRun
{
    int status = -1; // exit status, -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Reads until end of file or a read error, then closes the descriptor; end of file comes only
// after every write end is closed.
std::string Drain(int descriptor)
{
    std::string text;
    char buffer[4096];
    for (ssize_t count; (count = ::read(descriptor, buffer, sizeof(buffer))) > 0;)
        text.append(buffer, static_cast<std::size_t>(count));
    ::close(descriptor);
    return text;
}

// Runs kvs with the arguments; a file size limit (bytes, 0 for none) stands in for a full disk.
ToolRun RunKvs(const std::vector<std::string>& args, rlim_t fileSizeLimit = 0)
{
    int out[2];
    int err[2];
    // Both pipes must exist before forking; otherwise a ToolRun with status -1 is returned and
    // nothing runs.
    if (::pipe(out) != 0 || ::pipe(err) != 0)
        return ToolRun{};
    const pid_t child = ::fork();
    // In the child, the write ends become standard output and error, and the read ends are closed
    // so only the parent reads.
    if (child == 0)
    {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        ::close(out[0]);
        ::close(err[0]);
        if (fileSizeLimit != 0)
        {
            std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of killing
            // Soft and hard limits are both set, so the tool cannot raise its own; e.g. with 1024,
            // a write past the first KB fails with "File too large".
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<char*> argv{const_cast<char*>(LARKSPUR_KVS_TOOL)};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        // If execv fails, the child exits with 127, which shows up as a wrong status rather than a
        // hang.
        argv.push_back(nullptr);
        ::execv(LARKSPUR_KVS_TOOL, argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    // The parent closed its write ends above, so each Drain reaches end of file once the child is
    // done writing.
    ToolRun run;
    run.out = Drain(out[0]);
    run.err = Drain(err[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal reports -1, which differs from every exit code.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class KvsTest : public ::testing::Test
{
protected:
    // Every path lies in the temporary HOME, so each test starts with an empty folder.
    std::string Path(const std::string& name) const { return mHome.path() + "/" + name; }

    TempHome mHome;
};

TEST_F(KvsTest, FailedWriteKeepsTheSlotAndTellsWhyOnStandardError)
{
    // The slot starts as scrambled bytes, so the check after the failed write compares them byte
    // for byte.
    std::string slotBytes = "{\"coins\":12}\n";
    Parser::Scramble(slotBytes);
    // About 4 KB of JSON, well past the 1 KB limit, so the encoded result cannot fit.
    const std::string big = "{\"padding\":\"" + std::string(4000, 'p') + "\"}\n";
    TempHome::WriteFile(Path("big.json"), big);

    // Both the raw and the JSON encode paths must keep the old slot; the slot is rewritten on each
    // pass so one pass cannot mask the other.
    for (const bool raw : {true, false})
    {
        TempHome::WriteFile(Path("slot.kvs"), slotBytes);
        std::vector<std::string> args{"encode", Path("big.json"), Path("slot.kvs")};
        if (raw)
            args.insert(args.begin() + 1, "--raw");
        const ToolRun run = RunKvs(args, 1024); // the disk fills after 1 KB

        // Status 1 is the tool's code for a failed write.
        EXPECT_EQ(run.status, 1) << raw;
        EXPECT_EQ(TempHome::ReadFile(Path("slot.kvs")), slotBytes) << raw;
        // No temporary file may stay beside the target after the failed write.
        EXPECT_FALSE(fs::exists(Path("slot.kvs.tmp"))) << raw;
        EXPECT_EQ(run.out, "") << raw;
        EXPECT_EQ(run.err, "kvs: cannot write \"" + Path("slot.kvs") +
                               "\": File too large; the previous file is kept\n")
            << raw;
    }
}

TEST_F(KvsTest, RawRoundTripReplacesTheTargetAndDecodesToStandardOutput)
{
    const std::string text = "void main() { gl_FragColor = vec4(1.0); }\n";
    TempHome::WriteFile(Path("shader.frag"), text);
    // The old content is longer than the new, so bytes left over from a write without truncation
    // would fail the comparison.
    TempHome::WriteFile(Path("shader.kvs"), "old bytes, longer than nothing at all, to be replaced whole");

    ToolRun run = RunKvs({"encode", "--raw", Path("shader.frag"), Path("shader.kvs")});
    EXPECT_EQ(run.status, 0) << run.err;
    // Reads the result back with the engine's own reader, checking the raw encode against it.
    EXPECT_EQ(Parser::ReadScrambledFile(Path("shader.kvs")), text);

    run = RunKvs({"decode", "--raw", Path("shader.kvs")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, text);
    // Decoding without a target prints to standard output and leaves standard error empty.
    EXPECT_EQ(run.err, "");
}

TEST_F(KvsTest, DecodeRefusesScrambledNamesAndReportsFailuresOnStandardError)
{
    Json::Value document;
    document["coins"] = 12;
    ASSERT_TRUE(Parser::SaveToFile(Path("slot.kvs"), document, true));
    TempHome::WriteFile(Path("broken.kvs"), "{");

    // Each case gives the arguments, the exit status (2 for a refused target name, 1 for an open,
    // write or parse failure), the exact message and a path to check.
    const struct
    {
        std::vector<std::string> args;
        int status;
        std::string err;
        const char* untouched; // a path that must not exist afterwards, or null
    } cases[] = {
        {{"decode", Path("slot.kvs"), Path("plain.kvs")},
         2,
         "kvs: refusing to decode into \"" + Path("plain.kvs") +
             "\": a name holding \".kvs\" is read as scrambled; choose another name\n",
         "plain.kvs"},
        {{"decode", "--raw", Path("slot.kvs"), Path("slot.kvs.json")},
         2,
         "kvs: refusing to decode into \"" + Path("slot.kvs.json") +
             "\": a name holding \".kvs\" is read as scrambled; choose another name\n",
         "slot.kvs.json"},
        {{"decode", Path("slot.kvs"), Path("missing/slot.json")},
         1,
         "kvs: cannot write \"" + Path("missing/slot.json") + "\": No such file or directory\n",
         "missing"},
        {{"decode", Path("absent.kvs")},
         1,
         "kvs: cannot open \"" + Path("absent.kvs") + "\": No such file or directory\n",
         nullptr},
        {{"encode", Path("broken.kvs"), Path("again.kvs")},
         1,
         "kvs: \"" + Path("broken.kvs") +
             "\" is not a scrambled JSON file: Line 1, Column 1: Syntax error: "
             "value, object or array expected.\n",
         "again.kvs"},
    };
    // Each failure must leave standard output empty; c.args[1] tags the case in a failing
    // expectation.
    for (const auto& c : cases)
    {
        const ToolRun run = RunKvs(c.args);
        EXPECT_EQ(run.status, c.status) << c.args[1];
        EXPECT_EQ(run.out, "") << c.args[1];
        EXPECT_EQ(run.err, c.err);
        if (c.untouched != nullptr)
        {
            // A refused or failed command must not create its target, nor the missing folder of a
            // nested target.
            EXPECT_FALSE(fs::exists(Path(c.untouched))) << c.untouched;
        }
    }

    // The allowed form still works: plain JSON on standard output.
    const ToolRun run = RunKvs({"decode", Path("slot.kvs")});
    EXPECT_EQ(run.status, 0);
    // The decoded JSON is JsonCpp's styled form: a three-space indent and spaces around the colon.
    EXPECT_EQ(run.out, "{\n   \"coins\" : 12\n}\n");
}
} // namespace
