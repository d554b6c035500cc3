#pragma once
// The engine's console and log.
//
// Every diagnostic of the engine and the game goes through one in-memory buffer guarded by one mutex;
// a flush sends it to standard output and through to the log file "Murak.log" in the user data folder,
// so every flushed entry (each WARNING and ERROR, the start-up lines) is on disk even if the run dies.
//
// Writing log entries (use these instead of hand-assembling the prefix):
//
//     detail::LogWarning("Parser::SaveToFile", "Unable to open \"", path, "\"");
//         -> "WARNING Parser::SaveToFile: Unable to open \"a.json\"" + line feed, flushed
//     detail::LogError("main", "exception caught!! ", e.what());
//         -> "ERROR main: exception caught!! ..." + line feed, flushed
//     detail::LogLine("Initializing the Application.");
//         -> a free line without level word, with line feed, flushed
//
// Each helper streams its pieces one after another through one flagged `detail::AsynchronousPrint`,
// so an entry is never interleaved with another thread's. A message whose last piece already ends in
// "\n" leaves an empty line after the entry, as callers of the log expect.
// For ad-hoc text use the writer directly: `detail::AsynchronousPrint(true) << "x = " << x;`
// A writer constructed without the flag only appends to the buffer; its text goes out with the next flush.
//
// Fatal set-up failures are raised, not logged: `detail::ThrowRuntimeError("Window::Window", "No %s", what)`.

#include <fstream>
#include <istream>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>

// Static-only console: the buffer, the log file and its path.
// Init is called first thing by the memory manager's start-up, ShutDown last thing by its shut-down.
// Flush, FlushFile, ShutDown and Scan run on the main thread while no writer is alive; everything else
// writes only through detail::AsynchronousPrint, which holds the console mutex.
class Console
{
public:
    static constexpr const char* LOG_FILE_NAME = "Murak.log";

    // Opens (truncating) the log file in the user data folder. On failure one line goes to stderr (once
    // a run, however often the file is reopened) and flushes reach standard output only.
    static void Init();
    // The stream all console text is written to; callers must hold a writer.
    static std::ostream& Print();
    // Sends the buffered text to standard output (when toStdOut) and through to the open log file (the
    // file stream is flushed too), then empties it.
    static void Flush(bool toStdOut);
    // Flushes, then closes and reopens the log file in append mode, so everything so far is on disk.
    static void FlushFile();
    // Flushes and closes the log file; later flushes reach standard output only.
    static void ShutDown();
    // Flushes and returns standard input.
    static std::istream& Scan();

    static std::string mLogFilepath;
    static std::ofstream spFile;
    static std::stringstream mStringStream;
};

namespace detail
{

// Scoped console writer: holds the console mutex from construction to destruction. With the flag set,
// its end writes a line feed and flushes. The mutex is not recursive: never nest two writers on one thread.
class AsynchronousPrint
{
public:
    explicit AsynchronousPrint(bool endLineAndFlush = false);
    ~AsynchronousPrint();

    AsynchronousPrint(const AsynchronousPrint&) = delete;
    AsynchronousPrint& operator=(const AsynchronousPrint&) = delete;

    template <typename T> AsynchronousPrint& operator<<(const T& value)
    {
        Console::Print() << value;
        return *this;
    }
    AsynchronousPrint& operator<<(std::ostream& (*manipulator)(std::ostream&));

    static std::mutex& getIOMutex() { return sIOMutex; }

    static std::mutex sIOMutex;

private:
    std::unique_lock<std::mutex> mLock;
    bool mbEndLine;
};

// Writes one entry: level, place, ": " and the pieces, all under one writer, then line feed and flush.
template <typename... Pieces> void LogEntry(const char* level, const char* place, const Pieces&... pieces)
{
    AsynchronousPrint out(true);
    out << level << place << ": ";
    (void)(out << ... << pieces);
}

// "WARNING Class::method: text"
template <typename... Pieces> void LogWarning(const char* place, const Pieces&... pieces)
{
    LogEntry("WARNING ", place, pieces...);
}

// "ERROR Class::method: text"
template <typename... Pieces> void LogError(const char* place, const Pieces&... pieces)
{
    LogEntry("ERROR ", place, pieces...);
}

// A free line without level word or place (life-cycle messages).
template <typename... Pieces> void LogLine(const Pieces&... pieces)
{
    AsynchronousPrint out(true);
    (void)(out << ... << pieces);
}

// Raises std::runtime_error with "RUNTIME_ERROR-> <place>: <formatted message>\n". The message is
// formatted printf-style into 2048 characters; a longer one is cut at 2047 characters.
[[noreturn]] void ThrowRuntimeError(const char* place, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

} // namespace detail
