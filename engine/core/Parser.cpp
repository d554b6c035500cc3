#include "core/Parser.h"

#include <cerrno>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <fcntl.h>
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

void SetReason(std::string* reason, const std::string& text)
{
    if (reason)
        *reason = text;
}

// Writes all of `text` to the open file, forces it to disk and closes the file. Returns 0 or the errno
// value of the first failure (the file is closed in every case).
int WriteAndSync(int fd, const std::string& text)
{
    int failure = 0;
    std::size_t written = 0;
    while (failure == 0 && written < text.size())
    {
        const ssize_t count = ::write(fd, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            failure = count < 0 ? errno : EIO;
        else
            written += static_cast<std::size_t>(count);
    }
    if (failure == 0 && ::fsync(fd) != 0)
        failure = errno;
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    return failure;
}

// Makes a completed rename durable; a folder that cannot be synced only loses that guarantee.
void SyncFolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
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

    std::ifstream file(path, scrambled ? std::ios::in | std::ios::binary : std::ios::in);
    if (!file.is_open())
        detail::ThrowRuntimeError("Parser::ParseFile", "Unable to open the file \"%s\" correctly.",
                                  path.c_str());

    std::string text = ReadAll(file);
    if (scrambled)
        Unscramble(text);

    // JsonCpp raises its own exceptions (not std::runtime_error) on some malformed input, such as
    // nesting deeper than its limit; those are parse failures like any other.
    bool parsed = false;
    try
    {
        Json::Reader reader;
        parsed = reader.parse(text.data(), text.data() + text.size(), result, false);
    }
    catch (const std::exception&)
    {
        parsed = false;
    }
    if (!parsed)
        detail::ThrowRuntimeError("Parser::ParseFile", "Unable to parse the file \"%s\" correctly.",
                                  path.c_str());

    return result;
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

    // Write beside the target, force the text to disk, and only then swap it in: a failure or a crash at
    // any point leaves either the previous file or the complete new one.
    const std::string temporary = target + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        SetReason(reason, std::generic_category().message(errno));
        LogSaveError("Could not open the file \"" + path + "\" for writing.\n");
        return false;
    }

    const int writeError = WriteAndSync(fd, text);
    if (writeError != 0)
    {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        SetReason(reason, std::generic_category().message(writeError));
        LogSaveError("Could not write the file \"" + path +
                     "\": " + std::generic_category().message(writeError) + "; the previous file is kept.\n");
        return false;
    }

    std::error_code error;
    std::filesystem::rename(temporary, target, error);
    if (error)
    {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        SetReason(reason, error.message());
        LogSaveError("Could not replace the file \"" + target + "\": " + error.message() + "\n");
        return false;
    }
    SyncFolderOf(target);
    return true;
}

std::string ReadScrambledFile(const std::string& path)
{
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
