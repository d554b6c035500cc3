#pragma once
// File-system helpers: folder listing, folder creation, name conversion and the user data folder.
//
// Paths are narrow UTF-8 strings. Folder paths given to these functions may separate folders with '/'
// or '\'; the paths they return use '/'. Main thread only; no state is kept.

#include <string>
#include <vector>

namespace Utils
{

// Lists the files under `folderPath` ("<folderPath>/<name>" for each), depth first: a subfolder's files
// (when recursive) stand where the subfolder sorts among its siblings; entries are sorted by name so the
// order is the same on every machine. Hidden files and links to files are listed; links to folders are not
// followed, and entries that are not regular files (named pipes, devices) or whose status cannot be read
// (dangling links) are skipped with a warning each. Failures are logged as WARNING entries and
// the paths gathered so far are returned (empty when the folder cannot be read or its path is longer
// than 257 bytes). Never throws.
std::vector<std::string> getDirectoryFiles(const std::string& folderPath, bool recursive);

// Creates that one folder; an existing folder or a missing parent is not reported.
void createDirectory(const std::string& path);

// The user data folder "<Documents>/Murak/", created on demand. Documents is XDG_DOCUMENTS_DIR from
// "$XDG_CONFIG_HOME/user-dirs.dirs" (default "~/.config/user-dirs.dirs"), else "$HOME/Documents".
std::string getUserDataFolder();

// The Documents folder without trailing separator, resolved as above (not created).
std::string getDocumentsFolder();

// Converts a terminated wide name to UTF-8; a value that is no Unicode character becomes a blank.
std::string wideToNarrow(const wchar_t* name);

} // namespace Utils
