#include "core/Console.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <stdexcept>

#include "core/Utils.h"

std::string Console::mLogFilepath;
std::ofstream Console::spFile;
std::stringstream Console::mStringStream;

std::mutex detail::AsynchronousPrint::sIOMutex;

namespace
{

// Text flushed before the log was first opened (the start-up lines that precede the memory manager's
// initialisation); Init writes it at the top of the new log so nothing of the run is lost. Bounded, so a
// process that never opens its log does not grow it without end.
std::string sEarlyText;
constexpr std::size_t EARLY_TEXT_LIMIT = 64 * 1024;

// Whether this run already told that its log file cannot be opened (the reopening at each scene's end
// would otherwise repeat it).
bool sbOpenFailureTold = false;

// Opens the log file; a failure is told once on stderr and the run goes on with standard output only.
void OpenLogFile(std::ios::openmode mode)
{
    if (Console::spFile.is_open())
        Console::spFile.close();
    Console::spFile.clear();
    errno = 0;
    Console::spFile.open(Console::mLogFilepath, std::ios::out | mode);
    if (!Console::spFile.is_open() && !sbOpenFailureTold)
    {
        const int error = errno;
        sbOpenFailureTold = true;
        std::cerr << "Console: unable to open the log file \"" << Console::mLogFilepath << "\"";
        if (error != 0)
            std::cerr << " (" << std::strerror(error) << ")";
        std::cerr << "; logging to standard output only." << std::endl;
    }
}

} // namespace

void Console::Init()
{
    mLogFilepath = Utils::getUserDataFolder() + LOG_FILE_NAME;
    sbOpenFailureTold = false;
    OpenLogFile(std::ios::trunc);
    if (spFile.is_open())
        spFile << sEarlyText << std::flush;
    sEarlyText.clear();
}

std::ostream& Console::Print()
{
    return mStringStream;
}

void Console::Flush(bool toStdOut)
{
    const std::string text = mStringStream.str();
    if (!text.empty())
    {
        if (toStdOut)
            std::cout << text << std::flush;
        // Written through at once: after a crash, a hang or a kill the log holds everything flushed.
        if (spFile.is_open())
            spFile << text << std::flush;
        else if (mLogFilepath.empty() && sEarlyText.size() + text.size() <= EARLY_TEXT_LIMIT)
            sEarlyText += text;
    }
    mStringStream.str(std::string());
    mStringStream.clear();
}

void Console::FlushFile()
{
    Flush(true);
    if (mLogFilepath.empty())
        return;
    OpenLogFile(std::ios::app);
}

void Console::ShutDown()
{
    Flush(true);
    if (spFile.is_open())
        spFile.close();
}

std::istream& Console::Scan()
{
    Flush(true);
    return std::cin;
}

namespace detail
{

AsynchronousPrint::AsynchronousPrint(bool endLineAndFlush) : mLock(sIOMutex), mbEndLine(endLineAndFlush) {}

AsynchronousPrint::~AsynchronousPrint()
{
    if (mbEndLine)
    {
        Console::Print() << "\n";
        Console::Flush(true);
    }
}

AsynchronousPrint& AsynchronousPrint::operator<<(std::ostream& (*manipulator)(std::ostream&))
{
    manipulator(Console::Print());
    return *this;
}

void ThrowRuntimeError(const char* place, const char* format, ...)
{
    char message[2048] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);

    std::string text = "RUNTIME_ERROR-> ";
    text += place;
    text += ": ";
    text += message;
    text += "\n";
    throw std::runtime_error(text);
}

} // namespace detail
