/*
 * Checks the Utils file-system helpers against a TempHome that the expected paths treat as HOME:
 * finding the documents folder from XDG settings, creating the user data folder, listing files in
 * a sorted, depth-first order, which entries are skipped with a warning, the folder path length
 * limit, and wide-to-UTF-8 conversion. The UtilsTest fixture gives each test its own mHome, so
 * every path is built under mHome.path(). Its List helper captures standard output around
 * getDirectoryFiles, so tests can compare the logged warnings as exact strings.
 */
#include "core/Utils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "core/Console.h"
#include "support/ConsoleCapture.h"
#include "support/TempHome.h"

namespace
{

namespace fs = std::filesystem;
using Paths = std::vector<std::string>;

class UtilsTest : public ::testing::Test
{
protected:
    // Lists with the console captured; `warnings` receives what was logged.
    Paths List(const std::string& folder, bool recursive, std::string& warnings)
    {
        // Only one stdout capture may be active at a time, so the capture must be closed with
        // GetCapturedStdout before returning. Otherwise the next List call cannot start its own
        // capture.
        testing::internal::CaptureStdout();
        Paths result = Utils::getDirectoryFiles(folder, recursive);
        warnings = testing::internal::GetCapturedStdout();
        return result;
    }

    // Built before each test and destroyed after it. Every expected path, including the default
    // Documents folder, is derived from its path.
    TempHome mHome;
};

TEST_F(UtilsTest, DocumentsFolderResolution)
{
    const std::string home = mHome.path();
    struct Case
    {
        const char* what;
        const char* configHome; // relative to HOME; null leaves XDG_CONFIG_HOME unset
        const char* userDirs;   // content of user-dirs.dirs; null for no file
        std::string expected;
    };
    // The expectations show the rules. $HOME is replaced by the home path. A trailing slash is
    // dropped ("/srv/papers/" gives "/srv/papers"). A missing file, a missing key or a value that
    // is neither $HOME-based nor absolute falls back to home + "/Documents".
    const Case cases[] = {
        {"no user-dirs file", nullptr, nullptr, home + "/Documents"},
        {"$HOME value", nullptr,
         "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", home + "/Docs"},
        {"absolute value", nullptr, "XDG_DOCUMENTS_DIR=\"/srv/papers/\"\n", "/srv/papers"},
        {"key missing", nullptr, "XDG_MUSIC_DIR=\"$HOME/Music\"\n", home + "/Documents"},
        {"relative value", nullptr, "XDG_DOCUMENTS_DIR=\"Docs\"\n", home + "/Documents"},
        {"XDG_CONFIG_HOME", "cfg", "XDG_DOCUMENTS_DIR=\"$HOME/Elsewhere\"\n", home + "/Elsewhere"},
    };
    for (const Case& c : cases)
    {
        const std::string configDir = home + "/" + (c.configHome ? c.configHome : ".config");
        // Both candidate config folders are wiped each round, so a user-dirs.dirs written by an
        // earlier case cannot leak into a case that expects no file.
        fs::remove_all(home + "/.config");
        fs::remove_all(home + "/cfg");
        if (c.userDirs)
            TempHome::WriteFile(configDir + "/user-dirs.dirs", c.userDirs);
        // setenv with overwrite 1 replaces any value left by a previous case. The unsetenv after
        // the loop keeps the variable from reaching later tests in the same process.
        if (c.configHome)
            ::setenv("XDG_CONFIG_HOME", configDir.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(Utils::getDocumentsFolder(), c.expected) << c.what;
    }
    ::unsetenv("XDG_CONFIG_HOME");
}

TEST_F(UtilsTest, UserDataFolderIsCreatedAndStable)
{
    // No user-dirs file is written here, so the documents folder is home + "/Documents" and the
    // data folder is a subfolder of it, ending in '/'.
    const std::string expected = mHome.path() + "/Documents/Murak/";
    EXPECT_EQ(Utils::getUserDataFolder(), expected);
    // The first call must create the folder on disk. The second call checks that an already
    // existing folder gives back the same string.
    EXPECT_TRUE(fs::is_directory(expected));
    EXPECT_EQ(Utils::getUserDataFolder(), expected);
}

TEST_F(UtilsTest, ListingIsSortedAndDepthFirst)
{
    const std::string data = mHome.path() + "/data";
    // The files cover a dot-file, nesting two levels deep, a sibling folder and a name made of
    // escaped non-ASCII bytes. The empty folder is made separately to show that a folder with no
    // files adds nothing.
    for (const char* file : {"z.json", "a.json", "sub/b.json", "sub/deeper/c.json", "m/x.json", ".hidden",
                             "\xC3\xB1"
                             "and\xC3\xBA.json"})
        TempHome::WriteFile(data + "/" + file, "{}");
    fs::create_directories(data + "/empty");

    struct Case
    {
        std::string folder;
        bool recursive;
        Paths expected;
    };
    const std::string base = mHome.path();
    // The order is by entry name within each folder, and a folder's files come where the folder's
    // name falls. So ".hidden" comes before "a.json", "m/x.json" comes before "sub", and the
    // escaped name sorts after every ASCII name. The backslash case shows that '\\' separators
    // come out as '/'. The trailing-slash case shows that the slash is not doubled.
    const Case cases[] = {
        {data,
         true,
         {data + "/.hidden", data + "/a.json", data + "/m/x.json", data + "/sub/b.json",
          data + "/sub/deeper/c.json", data + "/z.json",
          data + "/\xC3\xB1"
                 "and\xC3\xBA.json"}},
        {data,
         false,
         {data + "/.hidden", data + "/a.json", data + "/z.json",
          data + "/\xC3\xB1"
                 "and\xC3\xBA.json"}},
        {base + "\\data\\sub", true, {data + "/sub/b.json", data + "/sub/deeper/c.json"}},
        {data + "/sub/", false, {data + "/sub/b.json"}},
        {data + "/empty", true, {}},
    };
    for (const Case& c : cases)
    {
        std::string warnings;
        // Every listing here must log nothing. A warning would mean an ordinary file or folder was
        // treated as unreadable.
        EXPECT_EQ(List(c.folder, c.recursive, warnings), c.expected) << c.folder;
        EXPECT_EQ(warnings, "") << c.folder;
    }
}

TEST_F(UtilsTest, UnreadableFolderIsLoggedAndListsNothing)
{
    const std::string missing = mHome.path() + "/nowhere";
    std::string warnings;
    EXPECT_TRUE(List(missing, true, warnings).empty());
    // A missing folder gives an empty list and one warning that quotes the path as given and ends
    // in two newlines.
    EXPECT_EQ(warnings, "WARNING Utils::getDirectoryFiles: Call to FindFirstFile failed with file \"" +
                            missing + "\"\n\n");
}

TEST_F(UtilsTest, LinksAndSpecialEntriesAreNotFollowed)
{
    const std::string data = mHome.path() + "/data";
    for (const char* file : {"a.json", "b.json", "sub/c.json"})
        TempHome::WriteFile(data + "/" + file, "{}");
    fs::create_directory_symlink("..", data + "/loop");          // a loop back up the tree
    fs::create_directory_symlink("sub", data + "/sublink");      // a second way into a folder
    fs::create_symlink("missing.json", data + "/dangling.json"); // nothing behind it
    fs::create_symlink("a.json", data + "/alias.json");          // a link to a file is a file
    ASSERT_EQ(::mkfifo((data + "/pipe.json").c_str(), 0600), 0); // opening it would block

    std::string warnings;
    // Only regular files and links to regular files are listed, and the alias keeps its own link
    // path. Folder links are skipped even when their target is listed anyway, so sub/c.json
    // appears only once.
    EXPECT_EQ(List(data, true, warnings),
              (Paths{data + "/a.json", data + "/alias.json", data + "/b.json", data + "/sub/c.json"}));
    const std::string place = "WARNING Utils::getDirectoryFiles: Skipping \"";
    // The warnings follow the same name order as the listing, one per skipped entry, each with its
    // own reason. The dangling link's reason carries the system's error text.
    EXPECT_EQ(warnings, place + data +
                            "/dangling.json\": its status cannot be read (No such file or directory).\n" +
                            place + data + "/loop\": links to folders are not followed.\n" + place + data +
                            "/pipe.json\": it is not a regular file (a named pipe, a socket or a device).\n" +
                            place + data + "/sublink\": links to folders are not followed.\n");

    // Without recursion folders are not listed anyway: only the entries that are no files are told.
    EXPECT_EQ(List(data, false, warnings), (Paths{data + "/a.json", data + "/alias.json", data + "/b.json"}));
    EXPECT_EQ(CountOf(warnings, "WARNING"), 2) << warnings;
}

TEST_F(UtilsTest, FolderPathLengthLimit)
{
    const std::string folder = mHome.path() + "/long";
    TempHome::WriteFile(folder + "/f.txt", "");
    // Pad with "/." (and one doubled slash for parity) up to the wanted length; all name the same folder.
    auto padded = [&folder](std::size_t length)
    {
        std::string path = folder;
        // Each "/." adds two characters, so the gap to the wanted length must be even. If it is
        // odd, one extra '/' goes before the last component. For example, a 40-character folder
        // needs 217 more for 257: odd, so it becomes 41 characters, then 108 "/." pairs reach 257.
        if ((length - path.size()) % 2 != 0)
            path.insert(path.rfind('/'), "/");
        while (path.size() < length)
            path += "/.";
        return path;
    };
    const std::string at257 = padded(257);
    const std::string at258 = padded(258);
    ASSERT_EQ(at257.size(), 257u);
    ASSERT_EQ(at258.size(), 258u);

    std::string warnings;
    // A 257-character path is still accepted and lists f.txt. One character more is refused with a
    // warning, so the limit sits exactly between the two.
    EXPECT_EQ(List(at257, false, warnings).size(), 1u);
    EXPECT_EQ(warnings, "");
    EXPECT_TRUE(List(at258, false, warnings).empty());
    EXPECT_EQ(warnings,
              "WARNING Utils::getDirectoryFiles: Directory path is too long. \"" + at258 + "\"\n\n");
}

TEST(UtilsNamesTest, WideToNarrowGivesUtf8)
{
    struct Case
    {
        std::wstring wide;
        std::string narrow;
    };
    // Non-ASCII input comes out as multi-byte UTF-8, including a character above the 16-bit range,
    // which needs a 32-bit wchar_t as on Linux. A lone surrogate and a value past the Unicode
    // maximum each become one space.
    const Case cases[] = {
        {L"", ""},
        {L"level1.json", "level1.json"},
        {L"caf\u00e9", "caf\xC3\xA9"},
        {L"\u20ac", "\xE2\x82\xAC"},
        {L"\U0001F600", "\xF0\x9F\x98\x80"},
        {std::wstring(L"a") + static_cast<wchar_t>(0xD800) + L"b", "a b"},
        {std::wstring(L"a") + static_cast<wchar_t>(0x110000) + L"b", "a b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utils::wideToNarrow(c.wide.c_str()), c.narrow);
}

} // namespace
