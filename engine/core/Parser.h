#pragma once

#include <array>
#include <cstddef>
#include <string>

#include <json/value.h>

// Parser: the one place where JSON documents are read from and written to files.
//
// Two forms exist on disk. Plain files are indented JSON text. Scrambled files (marked by ".kvs"
// anywhere in the path) carry the compact JSON text with every byte shifted down by a repeating
// 70-character key: byte i of the file is byte i of the text minus key[i % 70], modulo 256, with the
// key position restarting at 0 for every file. There is no header, length or checksum, so a scrambled
// file is exactly as long as its text. Save slots and some data files use the scrambled form; it is
// an obfuscation format, not encryption, and the key never changes once files exist.
//
// Main thread only (the console log it writes to is thread safe, the rest keeps no state).
namespace Parser
{
// Number of entries of the scramble key.
constexpr std::size_t SCRAMBLE_KEY_LENGTH = 70;

// The marker that makes a path scrambled, wherever it appears in the path.
constexpr const char* SCRAMBLED_MARKER = ".kvs";

// The key table: each entry is the sign-extended value of one key character; only its low 8 bits
// take part in the shift.
const std::array<int, SCRAMBLE_KEY_LENGTH>& getScrambleKey();

// True when the path contains ".kvs" anywhere (not only as its extension).
bool IsScrambledPath(const std::string& path);

// The path a scrambled save goes to: unchanged when it already contains ".kvs"; otherwise the
// extension of the last path component (after the last '/' or '\') is replaced by ".kvs", or ".kvs"
// is appended when that file name has no extension.
std::string getScrambledPath(const std::string& path);

// Shift bytes in place with the key, starting at key position 0: Scramble subtracts, Unscramble adds.
void Scramble(std::string& bytes);
void Unscramble(std::string& bytes);

// Reads the JSON document of a file, scrambled when the path contains ".kvs"; a UTF-8 byte-order mark
// in front of the text is skipped. Raises the engine's runtime error (std::runtime_error) for
// "Parser::ParseFile" when the file cannot be opened or parsed; a parse error's text carries the
// reader's report (line and column) on a second line. An existing path that is not a regular file (a
// named pipe, a device) is not opened: a warning is logged and the open error raised.
Json::Value ParseFile(const std::string& path);

// Parses a JSON text (a leading UTF-8 byte-order mark skipped) into `result`. On failure returns false
// with the reader's report as one line in `report` ("Line 3, Column 7: Missing ':' ..."); never raises
// and logs nothing.
bool ParseText(const std::string& text, Json::Value& result, std::string& report);

// Writes a document: scrambled and compact (to getScrambledPath(path)) or plain and indented, through
// ReplaceFile, so a failed save never destroys the previous file. Failures are logged as ERROR entries
// naming the reason and reported by returning false (with the system's reason in `reason` when given);
// nothing is raised.
bool SaveToFile(const std::string& path, const Json::Value& document, bool scrambled,
                std::string* reason = nullptr);

// The outcome of ReplaceFile: the step that failed (None when done) and the system's reason.
struct FileWriteResult
{
    enum class Step
    {
        None,
        Open,   // the temporary file could not be created
        Write,  // writing or syncing it failed (a full disk, say)
        Replace // it could not take the target's place
    };
    Step failedStep = Step::None;
    std::string reason; // strerror text; empty when done

    explicit operator bool() const { return failedStep == Step::None; }
};

// Writes the bytes to "<target>.tmp", syncs it to the disk, renames it over the target and syncs the
// folder, so the target holds either its previous or its new bytes, even after a power loss. On failure
// the temporary file is removed and the target is untouched. Logs nothing.
FileWriteResult ReplaceFile(const std::string& target, const std::string& bytes);

// The restored text of a scrambled file up to its first zero byte (used for scrambled shader sources);
// an empty string when the file cannot be opened or is not a regular file (that one with a warning).
std::string ReadScrambledFile(const std::string& path);
} // namespace Parser
