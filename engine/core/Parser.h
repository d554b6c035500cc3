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

// Reads the JSON document of a file, scrambled when the path contains ".kvs". Raises the engine's
// runtime error (std::runtime_error) for "Parser::ParseFile" when the file cannot be opened or parsed.
Json::Value ParseFile(const std::string& path);

// Writes a document: scrambled and compact (to getScrambledPath(path)) or plain and indented. The text
// goes to a temporary file in the same folder first, is forced to disk, and then replaces the target by
// rename, so a failed save never destroys the previous file. Failures are logged as ERROR entries and
// reported by returning false (with the system's reason in `reason` when given); nothing is raised.
bool SaveToFile(const std::string& path, const Json::Value& document, bool scrambled,
                std::string* reason = nullptr);

// The restored text of a scrambled file up to its first zero byte (used for scrambled shader sources);
// an empty string when the file cannot be opened.
std::string ReadScrambledFile(const std::string& path);
} // namespace Parser
