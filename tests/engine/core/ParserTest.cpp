/*
 * Tests Parser's save and read paths on real files in a per-test temporary folder. A scrambled
 * save writes compact JSON, shifted byte by byte by a repeating key, under a .kvs name. A plain
 * save writes indented JSON, and ParseFile restores either form. Helpers write raw bytes, scramble
 * text through Parser::Scramble itself, and rebuild the exact runtime_error text ParseFile raises,
 * so the failure tests compare whole messages. The save tests also check what is left on disk
 * afterwards: no temporary .tmp file, and no partial or removed target.
 */
#include "core/Parser.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <json/writer.h>

#include "support/ConsoleCapture.h"

namespace fs = std::filesystem;

namespace
{
std::string ReadBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Writes exactly the given bytes and truncates any earlier content, so tests can plant scrambled,
// half-marked or malformed files that no save would produce.
void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Scrambles a copy in place through Parser's own function and returns it, so tests can plant
// scrambled files of any content.
std::string Scrambled(std::string text)
{
    Parser::Scramble(text);
    return text;
}

// Longer than two key lengths, with nesting, unicode and every value kind.
Json::Value SampleDocument()
{
    Json::Value document;
    document["level"] = "Forest \xC3\xA9 lane";
    document["coins"] = 1234;
    document["time"] = 98.25;
    document["done"] = true;
    document["nothing"] = Json::Value();
    document["doors"].append("north");
    document["doors"].append("south");
    document["player"]["position"].append(1.5);
    document["player"]["position"].append(-2);
    // The 90-character note pads the compact text past the size check in the key-position test.
    document["player"]["note"] = std::string(90, 'x');
    return document;
}

// Opens a named pipe for writing (and closes it at once) when not dismissed within two seconds, so a
// reader blocked on it sees an empty file instead of waiting forever.
class PipeUnblocker
{
public:
    // The thread waits up to two seconds for the destructor's dismissal. On timeout it opens the
    // pipe for writing, which is the event a blocked open for reading waits for, and closes it at
    // once so the reader sees end of file. The path is captured by value because the constructor
    // argument is gone once the constructor returns.
    explicit PipeUnblocker(std::string path)
        : mThread(
              [this, path]
              {
                  std::unique_lock<std::mutex> lock(mMutex);
                  if (!mDone.wait_for(lock, std::chrono::seconds(2), [this] { return mbDismissed; }))
                      ::close(::open(path.c_str(), O_WRONLY));
              })
    {
    }
    // The flag is set under the mutex before notifying, so the waiting thread cannot miss the
    // wake-up; then the destructor joins. When the test ends within two seconds, the pipe is never
    // opened for writing.
    ~PipeUnblocker()
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mbDismissed = true;
        }
        mDone.notify_all();
        mThread.join();
    }

private:
    std::mutex mMutex;
    std::condition_variable mDone;
    bool mbDismissed = false;
    // Declared after the mutex, condition and flag, so those are constructed before the thread
    // starts using them.
    std::thread mThread;
};

// Builds the first line of ParseFile's runtime_error message. The argument what is "open" or
// "parse", and the path is quoted exactly as it was passed to ParseFile.
std::string ParseErrorText(const std::string& what, const std::string& path)
{
    return "RUNTIME_ERROR-> Parser::ParseFile: Unable to " + what + " the file \"" + path + "\" correctly.\n";
}

class ParserTest : public ::testing::Test
{
protected:
    // The folder name joins the test's name and the process id, so tests and concurrent runs do
    // not share files. Any leftover from an earlier run is removed first.
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        mDir = fs::temp_directory_path() /
               (std::string("larkspur_parser_") + info->name() + "_" + std::to_string(::getpid()));
        fs::remove_all(mDir);
        fs::create_directories(mDir);
    }
    void TearDown() override { fs::remove_all(mDir); }

    // A name containing a slash reaches into a subfolder, which the test must create itself
    // whenever that folder should exist.
    std::string PathOf(const std::string& name) const { return (mDir / name).string(); }

    fs::path mDir;
};

// A scrambled save given a .json name writes the .kvs name instead and nothing under the given
// name; the file then parses back to an equal document.
TEST_F(ParserTest, ScrambledSaveReadsBackEqualThroughTheWrittenPath)
{
    const Json::Value document = SampleDocument();
    ASSERT_TRUE(Parser::SaveToFile(PathOf("slot.json"), document, true));

    EXPECT_FALSE(fs::exists(PathOf("slot.json")));
    ASSERT_TRUE(fs::exists(PathOf("slot.kvs")));
    EXPECT_EQ(Parser::ParseFile(PathOf("slot.kvs")), document);
    // The scrambled form is not readable as plain JSON.
    EXPECT_EQ(ReadBytes(PathOf("slot.kvs")).find("Forest"), std::string::npos);
}

TEST_F(ParserTest, ScrambledFileIsTheCompactTextShiftedByTheKeyFromPositionZero)
{
    const Json::Value document = SampleDocument();
    // The expected bytes come from FastWriter's compact output, so this also pins the format that
    // scrambled saves use, trailing newline included.
    const std::string text = Json::FastWriter().write(document);
    ASSERT_GT(text.size(), 2 * Parser::SCRAMBLE_KEY_LENGTH);

    const auto& key = Parser::getScrambleKey();
    // Two files in a row: the key position must restart for the second one.
    for (const char* name : {"first.kvs", "second.kvs"})
    {
        ASSERT_TRUE(Parser::SaveToFile(PathOf(name), document, true));
        const std::string bytes = ReadBytes(PathOf(name));
        ASSERT_EQ(bytes.size(), text.size()) << name;
        // The last byte is the trailing newline shifted by the key at its position, a quick check
        // of the wrap before the full byte-by-byte comparison.
        EXPECT_EQ(bytes.back(), static_cast<char>('\n' - key[(text.size() - 1) % 70])) << name;
        for (std::size_t i = 0; i < bytes.size(); ++i)
        {
            // Byte i is the text byte minus the low byte of key[i % 70], wrapping modulo 256. For
            // example, byte 75 uses key[5], and a text byte 0x10 minus a key byte 0x20 is stored
            // as 0xF0.
            const auto expected =
                static_cast<unsigned char>(static_cast<unsigned char>(text[i]) - (key[i % 70] & 0xFF));
            ASSERT_EQ(static_cast<unsigned char>(bytes[i]), expected) << name << " byte " << i;
        }
    }
}

// Save slots written by earlier builds must stay readable: this file was scrambled with the shipped key.
TEST_F(ParserTest, KeyStillReadsTheStoredReferenceSlot)
{
    // LARKSPUR_TEST_DATA_DIR is a macro that the build must define. The stored slot is compared
    // with the document built below, so any change to the key or to the shift makes this test
    // fail.
    const std::string path = std::string(LARKSPUR_TEST_DATA_DIR) + "/parser/reference_slot.kvs";
    Json::Value expected;
    expected["slot"] = 1;
    expected["scene"] = "Level_Moss_Garden";
    expected["collected"].append("key");
    expected["collected"].append("feather");
    expected["note"] = "the key position wraps after seventy characters, so this text is long enough";
    EXPECT_EQ(Parser::ParseFile(path), expected);
}

TEST_F(ParserTest, ScrambledPathReplacesOnlyTheFileNameExtension)
{
    struct Case
    {
        const char* given;
        const char* written;
    };
    // The cases show the rules. A path containing .kvs anywhere is returned unchanged. Otherwise
    // only an extension after the last separator, slash or backslash, is replaced, and only at the
    // last dot. A name without an extension, including one that starts with a dot, gets .kvs
    // appended, and the empty path becomes just .kvs.
    const Case cases[] = {
        {"Saved_Slot1.json", "Saved_Slot1.kvs"},
        {"slot.kvs", "slot.kvs"},
        {"slot.kvs.bak", "slot.kvs.bak"},               // contains the marker: kept
        {"saves.kvs/slot.json", "saves.kvs/slot.json"}, // the marker counts anywhere in the path
        {"dir.d/slot", "dir.d/slot.kvs"},
        {"C:\\games.d\\slot", "C:\\games.d\\slot.kvs"},
        {"a.b/c.d\\slot.old.json", "a.b/c.d\\slot.old.kvs"},
        {"slot", "slot.kvs"},
        {"dir/.config", "dir/.config.kvs"},
        {"", ".kvs"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parser::getScrambledPath(c.given), c.written) << c.given;
}

TEST_F(ParserTest, ScrambledSaveInDottedFolderStaysInThatFolder)
{
    // The folder's dot must not be taken as the file's extension, which would put the save beside
    // the folder as dir.kvs.
    fs::create_directories(mDir / "dir.d");
    ASSERT_TRUE(Parser::SaveToFile(PathOf("dir.d/slot"), SampleDocument(), true));

    EXPECT_TRUE(fs::exists(PathOf("dir.d/slot.kvs")));
    EXPECT_FALSE(fs::exists(PathOf("dir.kvs")));
    EXPECT_EQ(Parser::ParseFile(PathOf("dir.d/slot.kvs")), SampleDocument());
}

TEST_F(ParserTest, ParseFailuresRaiseTheRuntimeErrorText)
{
    const std::string plainJson = "{\"a\": 1}\n";
    const std::string syntax = "Syntax error: value, object or array expected.";
    struct Case
    {
        const char* name;
        std::string bytes;
        bool create;
        const char* what;
        std::string report; // the reader's report on the second line; empty: no second line
    };
    // A missing file fails at open whatever its extension. The name alone picks the reading mode,
    // so plain JSON under .kvs and scrambled text under .json both fail at the first character. A
    // run of scrambled braces fails at column 2, where a member name is expected. A run of
    // brackets hits JsonCpp's nesting limit, whose message has no line or column.
    const Case cases[] = {
        {"missing.json", "", false, "open", ""},
        {"missing.kvs", "", false, "open", ""},
        {"empty.kvs", "", true, "parse", "Line 1, Column 1: " + syntax},
        {"plain_named.kvs", plainJson, true, "parse",
         "Line 1, Column 1: " + syntax}, // restored as if scrambled
        {"scrambled_named.json", Scrambled(plainJson), true, "parse", "Line 1, Column 1: " + syntax},
        {"broken.json", "{\"a\": ", true, "parse", "Line 1, Column 7: " + syntax},
        {"second_line.json", "{\n  \"a\": 1,\n  \"b\" 2\n}\n", true, "parse",
         "Line 3, Column 7: Missing ':' after object member name"},
        {"deep.json", std::string(5000, '['), true, "parse",
         "Exceeded stackLimit in readValue()."}, // JsonCpp's own nesting-limit exception
        {"deep.kvs", Scrambled(std::string(5000, '{')), true, "parse",
         "Line 1, Column 2: Missing '}' or object member name"},
    };
    for (const Case& c : cases)
    {
        const std::string path = PathOf(c.name);
        // Cases with create false are never written, so their open fails.
        if (c.create)
            WriteBytes(path, c.bytes);
        try
        {
            Parser::ParseFile(path);
            ADD_FAILURE() << c.name << " parsed";
        }
        catch (const std::runtime_error& error)
        {
            // The reader's report, when there is one, follows as a second line ending in a
            // newline.
            std::string expected = ParseErrorText(c.what, path);
            if (!c.report.empty())
                expected += c.report + "\n";
            EXPECT_EQ(error.what(), expected) << c.name;
        }
    }
}

TEST_F(ParserTest, ByteOrderMarkIsSkipped)
{
    // The mark is scrambled together with the JSON in the .kvs file, so it can only be recognised
    // after the bytes are restored.
    const std::string bom = "\xEF\xBB\xBF";
    Json::Value expected;
    expected["a"] = 1;
    WriteBytes(PathOf("bom.json"), bom + "{\"a\": 1}\n");
    WriteBytes(PathOf("bom.kvs"), Scrambled(bom + "{\"a\": 1}\n"));
    EXPECT_EQ(Parser::ParseFile(PathOf("bom.json")), expected);
    EXPECT_EQ(Parser::ParseFile(PathOf("bom.kvs")), expected);
    // Only a whole mark at the very start is skipped.
    WriteBytes(PathOf("half.json"), "\xEF\xBB{}");
    EXPECT_THROW(Parser::ParseFile(PathOf("half.json")), std::runtime_error);
}

TEST_F(ParserTest, NamedPipeIsNotOpened)
{
    for (const char* name : {"pipe.json", "pipe.kvs"})
    {
        const std::string path = PathOf(name);
        // Opening a named pipe for reading would block until a writer appears, so both readers
        // must refuse it by file type before opening it.
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        // Should the pipe be opened after all, a writer ends the wait instead of hanging the run.
        PipeUnblocker unblocker(path);
        ConsoleCapture log;
        try
        {
            Parser::ParseFile(path);
            ADD_FAILURE() << name << " parsed";
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_EQ(error.what(), ParseErrorText("open", path));
        }
        // ReadScrambledFile does not throw here; it warns and returns empty text.
        EXPECT_EQ(Parser::ReadScrambledFile(path), "");
        const std::string warning =
            "\"" + path + "\" is not a regular file (a named pipe, a socket or a device); it is not read.\n";
        // Both warnings name the same path and come in call order: ParseFile's first, then
        // ReadScrambledFile's.
        EXPECT_EQ(log.Take(),
                  "WARNING Parser::ParseFile: " + warning + "WARNING Parser::ReadScrambledFile: " + warning);
    }
}

TEST_F(ParserTest, PlainSaveIsIndentedAndReadsBackEqual)
{
    const Json::Value document = SampleDocument();
    // Plain saves use StyledWriter's indented output; an empty object is written as {} followed by
    // a newline.
    ASSERT_TRUE(Parser::SaveToFile(PathOf("level.json"), document, false));

    const std::string text = ReadBytes(PathOf("level.json"));
    EXPECT_EQ(text, Json::StyledWriter().write(document));
    EXPECT_NE(text.find("\n   "), std::string::npos);
    EXPECT_EQ(Parser::ParseFile(PathOf("level.json")), document);

    ASSERT_TRUE(Parser::SaveToFile(PathOf("empty.json"), Json::Value(Json::objectValue), false));
    EXPECT_EQ(ReadBytes(PathOf("empty.json")), "{}\n");
}

TEST_F(ParserTest, SaveIntoMissingFolderLogsErrorLeavesNoFileAndFails)
{
    for (const bool scrambled : {true, false})
    {
        const std::string path = PathOf("missing/Saved_Slot1.json");
        ::testing::internal::CaptureStdout();
        // Stdout is captured around the call so that the logged error can be searched for its
        // parenthesised system reason.
        const bool saved = Parser::SaveToFile(path, SampleDocument(), scrambled);
        const std::string log = ::testing::internal::GetCapturedStdout();

        EXPECT_FALSE(saved);
        // The path as the caller gave it, before any change of extension; an empty line follows.
        EXPECT_NE(log.find("ERROR Parser::SaveToFile: Could not open the file \"" + path +
                           "\" for writing. (No such file or directory)\n\n"),
                  std::string::npos)
            << log;
        // The missing parent folder is not created, so the save fails instead of making
        // directories.
        EXPECT_FALSE(fs::exists(mDir / "missing"));
    }
}

TEST_F(ParserTest, FailedSaveTellsTheCallerTheSystemsReason)
{
    struct Case
    {
        const char* what;
        std::string path;
        std::string reason;
    };
    fs::create_directories(mDir / "busy.kvs.tmp");         // the temporary file cannot be made
    fs::create_directories(mDir / "taken.kvs" / "inside"); // the target cannot be replaced
    // The first two reasons must equal the std::errc messages exactly. For a folder standing in
    // the target's place, the platform's reason only has to be non-empty.
    const Case cases[] = {
        {"missing folder", PathOf("missing/slot.kvs"),
         std::make_error_code(std::errc::no_such_file_or_directory).message()},
        {"temporary is a folder", PathOf("busy.kvs"),
         std::make_error_code(std::errc::is_a_directory).message()},
        {"target is a folder", PathOf("taken.kvs"), ""},
    };
    for (const Case& c : cases)
    {
        std::string reason;
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(Parser::SaveToFile(c.path, SampleDocument(), true, &reason)) << c.what;
        ::testing::internal::GetCapturedStdout();
        EXPECT_FALSE(reason.empty()) << c.what;
        if (!c.reason.empty())
        {
            EXPECT_EQ(reason, c.reason) << c.what;
        }
    }
    // On success the reason string is left untouched, so a caller reads it only after a failure.
    std::string untouched = "kept";
    ASSERT_TRUE(Parser::SaveToFile(PathOf("fine.kvs"), SampleDocument(), true, &untouched));
    EXPECT_EQ(untouched, "kept");
}

TEST_F(ParserTest, SaveReplacesThePreviousFileWithoutLeftovers)
{
    Json::Value first;
    first["version"] = 1;
    first["padding"] = std::string(500, 'p');
    Json::Value second;
    second["version"] = 2;

    for (const bool scrambled : {true, false})
    {
        const std::string path = PathOf(scrambled ? "slot.kvs" : "slot.json");
        ASSERT_TRUE(Parser::SaveToFile(path, first, scrambled));
        ASSERT_TRUE(Parser::SaveToFile(path, second, scrambled)); // shorter: nothing of the first may remain
        EXPECT_EQ(Parser::ParseFile(path), second);
    }
    // Only the two targets may remain, so a .tmp file left by any of the four saves makes this
    // fail.
    for (const auto& entry : fs::directory_iterator(mDir))
        EXPECT_TRUE(entry.path().filename() == "slot.kvs" || entry.path().filename() == "slot.json")
            << entry.path();
}

TEST_F(ParserTest, FailedReplaceKeepsTheTargetAndReportsFailure)
{
    // A folder in the way of the target: the text is written, but cannot take the target's place.
    fs::create_directories(mDir / "slot.kvs" / "inside");
    ::testing::internal::CaptureStdout();
    const bool saved = Parser::SaveToFile(PathOf("slot.kvs"), SampleDocument(), true);
    const std::string log = ::testing::internal::GetCapturedStdout();

    EXPECT_FALSE(saved);
    EXPECT_NE(log.find("ERROR Parser::SaveToFile: "), std::string::npos) << log;
    // The blocking folder survives the failed rename, and the temporary file is cleaned up
    // afterwards.
    EXPECT_TRUE(fs::is_directory(mDir / "slot.kvs" / "inside"));
    EXPECT_FALSE(fs::exists(PathOf("slot.kvs.tmp")));
}

TEST_F(ParserTest, ReadScrambledFileRestoresTextUpToTheFirstZero)
{
    struct Case
    {
        const char* name;
        std::string stored;
        bool create;
        std::string expected;
    };
    // The source is longer than 70 characters, so the key position wraps inside it.
    const std::string source =
        "#version 330 core\nvoid main() { gl_Position = vec4(0.0); } // " + std::string(80, '-') + "\n";
    // Restoring stops at the first zero byte after unscrambling, so abc, a zero and def give abc.
    // An empty file and a missing file both give empty text, with no throw.
    const Case cases[] = {
        {"shader.vert.kvs", Scrambled(source), true, source},
        {"cut.kvs", Scrambled(std::string("abc") + '\0' + "def"), true, "abc"},
        {"empty.kvs", "", true, ""},
        {"missing.kvs", "", false, ""},
    };
    for (const Case& c : cases)
    {
        if (c.create)
            WriteBytes(PathOf(c.name), c.stored);
        EXPECT_EQ(Parser::ReadScrambledFile(PathOf(c.name)), c.expected) << c.name;
    }
}
} // namespace
