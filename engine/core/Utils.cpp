#include "core/Utils.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/Console.h"

namespace fs = std::filesystem;

namespace
{

// Longest folder path a listing accepts (the shell's 260-unit buffer less "\*" and the terminator).
constexpr std::size_t MAX_LISTED_PATH = 257;

std::string ToSlashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return ".";
}

// Reads XDG_DOCUMENTS_DIR from a user-dirs file: a line XDG_DOCUMENTS_DIR="$HOME/Documents" (quoted,
// "$HOME" the only expansion). Returns an empty string when the file or the line is missing.
std::string DocumentsFromUserDirs(const std::string& home)
{
    std::string configHome;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        configHome = xdg;
    else
        configHome = home + "/.config";

    std::ifstream file(configHome + "/user-dirs.dirs");
    const std::string key = "XDG_DOCUMENTS_DIR=";
    std::string line;
    while (std::getline(file, line))
    {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0)
            continue;
        std::string value = line.substr(start + key.size());
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ' || value.back() == '\t'))
            value.pop_back();
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (value.compare(0, 5, "$HOME") == 0)
            value = home + value.substr(5);
        // Only absolute paths are meaningful here; anything else falls back to the default.
        if (value.empty() || value.front() != '/')
            return std::string();
        while (value.size() > 1 && value.back() == '/')
            value.pop_back();
        return value;
    }
    return std::string();
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80)
        out += static_cast<char>(c);
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// What a listing does with one entry. Links to files are listed like files; links to folders are not
// followed (a link to a parent folder would list the same files again and again); an entry whose status
// cannot be read (a dangling link) and one that is neither a file nor a folder (a named pipe, a device,
// which would block whoever opens it) are skipped with a warning.
enum class EntryKind
{
    File,
    Folder,
    Skipped
};

EntryKind ClassifyEntry(const fs::directory_entry& entry, const std::string& path, bool recursive)
{
    std::error_code error;
    const fs::file_status status = entry.status(error);
    if (error || !fs::exists(status))
    {
        detail::LogWarning("Utils::getDirectoryFiles", "Skipping \"", path, "\": its status cannot be read (",
                           error ? error.message() : std::string("No such file or directory"), ").");
        return EntryKind::Skipped;
    }
    if (fs::is_directory(status))
    {
        std::error_code linkError;
        if (recursive && entry.is_symlink(linkError))
        {
            detail::LogWarning("Utils::getDirectoryFiles", "Skipping \"", path,
                               "\": links to folders are not followed.");
            return EntryKind::Skipped;
        }
        return EntryKind::Folder;
    }
    if (!fs::is_regular_file(status))
    {
        detail::LogWarning("Utils::getDirectoryFiles", "Skipping \"", path,
                           "\": it is not a regular file (a named pipe, a socket or a device).");
        return EntryKind::Skipped;
    }
    return EntryKind::File;
}

// Lists one folder into `result`, sorted by name, descending into subfolders when recursive.
void ListFolder(const std::string& folder, bool recursive, std::vector<std::string>& result)
{
    std::error_code error;
    fs::directory_iterator it(fs::u8path(folder), error);
    if (error)
    {
        detail::LogWarning("Utils::getDirectoryFiles", "Call to FindFirstFile failed with file \"", folder,
                           "\"\n");
        return;
    }

    struct Entry
    {
        std::string name;
        fs::directory_entry entry;
    };
    std::vector<Entry> entries;
    for (; it != fs::directory_iterator(); it.increment(error))
        entries.push_back(Entry{it->path().filename().u8string(), *it});
    if (error)
        detail::LogWarning("Utils::getDirectoryFiles", "A WindowsAPI error ocurred.\n");

    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    for (const Entry& entry : entries)
    {
        const std::string path = folder + "/" + entry.name;
        const EntryKind kind = ClassifyEntry(entry.entry, path, recursive);
        if (kind == EntryKind::File)
            result.push_back(path);
        else if (kind == EntryKind::Folder && recursive)
            ListFolder(path, recursive, result);
    }
}

} // namespace

namespace Utils
{

std::vector<std::string> getDirectoryFiles(const std::string& folderPath, bool recursive)
{
    std::vector<std::string> result;
    if (folderPath.size() > MAX_LISTED_PATH)
    {
        detail::LogWarning("Utils::getDirectoryFiles", "Directory path is too long. \"", folderPath, "\"\n");
        return result;
    }
    std::string folder = ToSlashes(folderPath);
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    ListFolder(folder, recursive, result);
    return result;
}

void createDirectory(const std::string& path)
{
    std::string folder = ToSlashes(path);
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    ::mkdir(folder.c_str(), 0755);
}

std::string getDocumentsFolder()
{
    const std::string home = HomeFolder();
    std::string documents = DocumentsFromUserDirs(home);
    if (documents.empty())
        documents = home + "/Documents";
    return documents;
}

std::string getUserDataFolder()
{
    const std::string documents = getDocumentsFolder();
    std::error_code ignored;
    fs::create_directories(fs::u8path(documents), ignored);
    const std::string folder = documents + "/Murak/";
    createDirectory(folder);
    return folder;
}

std::string wideToNarrow(const wchar_t* name)
{
    std::string result;
    if (!name)
        return result;
    for (; *name; ++name)
    {
        const auto c = static_cast<char32_t>(*name);
        const bool valid = c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        AppendUtf8(result, valid ? c : U' ');
    }
    return result;
}

} // namespace Utils
