#include "core/Parser.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <json/reader.h>
#include <json/writer.h>

#include "core/Console.h"

namespace Parser
{
namespace
{
// The scramble key. Save slots and shipped data depend on it: never change this text.
constexpr char scKeyText[] = "Larkspur Crew: keep the slots tidy, the levels bright & the moss green";
static_assert(sizeof(scKeyText) - 1 == SCRAMBLE_KEY_LENGTH, "the scramble key has 70 characters");

std::array<int, SCRAMBLE_KEY_LENGTH> MakeKeyTable()
{
    std::array<int, SCRAMBLE_KEY_LENGTH> table{};
    for (std::size_t i = 0; i < SCRAMBLE_KEY_LENGTH; ++i)
        table[i] = static_cast<int>(static_cast<signed char>(scKeyText[i]));
    return table;
}

const std::array<int, SCRAMBLE_KEY_LENGTH> sKeyTable = MakeKeyTable();

unsigned char KeyByte(std::size_t position)
{
    return static_cast<unsigned char>(sKeyTable[position % SCRAMBLE_KEY_LENGTH] & 0xFF);
}

// Reads a whole stream into a string; an unreadable stream (a folder, say) gives what could be read.
std::string ReadAll(std::ifstream& stream)
{
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

void LogSaveError(const std::string& message)
{
    detail::LogError("Parser::SaveToFile", message);
}

// Editors on some systems start UTF-8 text with a byte-order mark, which is no JSON.
constexpr char scByteOrderMark[] = "\xEF\xBB\xBF";

// False (with a warning) for an existing path that is no regular file: opening a named pipe or a device
// would block or read without end. A missing path is left to the caller's own open.
bool CheckRegularFile(const char* place, const std::string& path)
{
    struct stat status = {};
    if (::stat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode) || S_ISDIR(status.st_mode))
        return true;
    detail::LogWarning(place, "\"", path,
                       "\" is not a regular file (a named pipe, a socket or a device); it is not read.");
    return false;
}

// JsonCpp's report ("* Line 2, Column 5\n  Syntax error: ...\n", one block per error) as one line:
// "Line 2, Column 5: Syntax error: ...", errors separated by "; ".
std::string OneLine(const std::string& report)
{
    std::string line;
    std::size_t start = 0;
    while (start < report.size())
    {
        std::size_t end = report.find('\n', start);
        if (end == std::string::npos)
            end = report.size();
        std::string piece = report.substr(start, end - start);
        start = end + 1;
        const std::size_t first = piece.find_first_not_of(' ');
        if (first == std::string::npos)
            continue;
        piece.erase(0, first);
        if (piece.compare(0, 2, "* ") == 0)
        {
            if (!line.empty())
                line += "; ";
            line += piece.substr(2);
        }
        else
        {
            line += line.empty() ? "" : ": ";
            line += piece;
        }
    }
    return line;
}

// Writes all bytes to a descriptor; false with errno set on failure.
bool WriteAll(int descriptor, const std::string& bytes)
{
    std::size_t written = 0;
    while (written < bytes.size())
    {
        const ssize_t count = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
        {
            if (count == 0)
                errno = EIO;
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    return true;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file name part of a path: folders may be separated by '/' or '\'.
std::size_t FileNameStart(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? 0 : slash + 1;
}
} // namespace

const std::array<int, SCRAMBLE_KEY_LENGTH>& getScrambleKey()
{
    return sKeyTable;
}

bool IsScrambledPath(const std::string& path)
{
    return path.find(SCRAMBLED_MARKER) != std::string::npos;
}

std::string getScrambledPath(const std::string& path)
{
    if (IsScrambledPath(path))
        return path;
    // Only a dot inside the file name starts an extension, and a leading dot (".config") does not.
    const std::size_t nameStart = FileNameStart(path);
    const std::size_t dot = path.find_last_of('.');
    if (dot != std::string::npos && dot > nameStart)
        return path.substr(0, dot) + SCRAMBLED_MARKER;
    return path + SCRAMBLED_MARKER;
}

void Scramble(std::string& bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(static_cast<unsigned char>(bytes[i]) - KeyByte(i));
}

void Unscramble(std::string& bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(static_cast<unsigned char>(bytes[i]) + KeyByte(i));
}

Json::Value ParseFile(const std::string& path)
{
    Json::Value result;
    const bool scrambled = IsScrambledPath(path);

    std::ifstream file;
    if (CheckRegularFile("Parser::ParseFile", path))
        file.open(path, scrambled ? std::ios::in | std::ios::binary : std::ios::in);
    if (!file.is_open())
        detail::ThrowRuntimeError("Parser::ParseFile", "Unable to open the file \"%s\" correctly.",
                                  path.c_str());

    std::string text = ReadAll(file);
    if (scrambled)
        Unscramble(text);

    // The reader's report (line and column) follows the error's first line, so a person can find the fault.
    std::string report;
    const bool parsed = ParseText(text, result, report);
    if (!parsed && report.empty())
        detail::ThrowRuntimeError("Parser::ParseFile", "Unable to parse the file \"%s\" correctly.",
                                  path.c_str());
    if (!parsed)
        detail::ThrowRuntimeError("Parser::ParseFile", "Unable to parse the file \"%s\" correctly.\n%s",
                                  path.c_str(), report.c_str());

    return result;
}

bool ParseText(const std::string& text, Json::Value& result, std::string& report)
{
    const std::size_t start = text.compare(0, 3, scByteOrderMark) == 0 ? 3 : 0;
    // JsonCpp raises its own exceptions (not std::runtime_error) on some malformed input, such as
    // nesting deeper than its limit; those are parse failures like any other.
    try
    {
        Json::Reader reader;
        if (reader.parse(text.data() + start, text.data() + text.size(), result, false))
            return true;
        report = OneLine(reader.getFormattedErrorMessages());
    }
    catch (const std::exception& error)
    {
        report = error.what();
    }
    return false;
}

bool SaveToFile(const std::string& path, const Json::Value& document, bool scrambled, std::string* reason)
{
    const std::string target = scrambled ? getScrambledPath(path) : path;

    std::string text;
    if (scrambled)
    {
        Json::FastWriter writer;
        text = writer.write(document);
        Scramble(text);
    }
    else
    {
        Json::StyledWriter writer;
        text = writer.write(document);
    }

    // Write beside the target and swap it in only once the text is complete on disk.
    const FileWriteResult written = ReplaceFile(target, text);
    if (reason && !written)
        *reason = written.reason;
    switch (written.failedStep)
    {
    case FileWriteResult::Step::None:
        return true;
    case FileWriteResult::Step::Open:
        LogSaveError("Could not open the file \"" + path + "\" for writing. (" + written.reason + ")\n");
        return false;
    case FileWriteResult::Step::Write:
        LogSaveError("Could not write the file \"" + path + "\"; the previous file is kept. (" +
                     written.reason + ")\n");
        return false;
    case FileWriteResult::Step::Replace:
        LogSaveError("Could not replace the file \"" + target + "\": " + written.reason + "\n");
        return false;
    }
    return false;
}

FileWriteResult ReplaceFile(const std::string& target, const std::string& bytes)
{
    FileWriteResult result;
    auto fail = [&result](FileWriteResult::Step step, int error)
    {
        result.failedStep = step;
        result.reason = std::strerror(error);
        return result;
    };

    const std::string temporary = target + ".tmp";
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return fail(FileWriteResult::Step::Open, errno);

    // The text must be on the disk before the name points at it, or a power loss can leave an empty slot.
    const bool written = WriteAll(descriptor, bytes) && ::fsync(descriptor) == 0;
    const int writeError = errno;
    const bool closed = ::close(descriptor) == 0;
    if (!written || !closed)
    {
        const int error = !written ? writeError : errno;
        ::unlink(temporary.c_str());
        return fail(FileWriteResult::Step::Write, error);
    }

    if (::rename(temporary.c_str(), target.c_str()) != 0)
    {
        const int error = errno;
        ::unlink(temporary.c_str());
        return fail(FileWriteResult::Step::Replace, error);
    }

    // The rename itself is recorded in the folder: sync it too. A folder that cannot be synced (some file
    // systems refuse) leaves the new file in place all the same.
    const int folder = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0)
    {
        ::fsync(folder);
        ::close(folder);
    }
    return result;
}

std::string ReadScrambledFile(const std::string& path)
{
    if (!CheckRegularFile("Parser::ReadScrambledFile", path))
        return std::string();
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (!file.good())
        return std::string();

    std::string text = ReadAll(file);
    Unscramble(text);
    const std::size_t zero = text.find('\0');
    if (zero != std::string::npos)
        text.resize(zero);
    return text;
}
} // namespace Parser
