/*
 * Makes a uniquely named folder under the system temporary folder with mkdtemp, fills it by
 * copying fixture and game data through std::filesystem, and removes the whole tree when the
 * object goes. Each copy helper resolves its target through operator/, so targets are relative to
 * the folder, and AddTestLevel chains Copy, CopyFiles and AddDemoSounds into one level layout.
 */
#include "TempDataFolder.h"

#include <stdexcept>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

TempDataFolder::TempDataFolder(const std::string& tag)
{
    // mkdtemp replaces the six trailing X characters in place, so the string's own buffer becomes
    // the path, e.g. tag "lit" gives "larkspur-lit-" followed by six random characters.
    std::string pattern = (fs::temp_directory_path() / ("larkspur-" + tag + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("TempDataFolder: no temporary folder for " + pattern);
    mPath = pattern;
}

TempDataFolder::~TempDataFolder()
{
    // The error_code overload keeps remove_all from throwing out of a destructor; a failed removal
    // is dropped.
    std::error_code ignored;
    fs::remove_all(mPath, ignored);
}

std::string TempDataFolder::operator/(const std::string& relative) const
{
    // Plain string joining: an empty relative gives the folder without a trailing slash.
    return relative.empty() ? mPath : mPath + "/" + relative;
}

void TempDataFolder::Copy(const std::string& from, const std::string& to, fs::copy_options options) const
{
    fs::copy(from, *this / to, options);
}

void TempDataFolder::CopyFiles(const std::string& from, std::initializer_list<const char*> names,
                               const std::string& to) const
{
    // The target folder is made first because copy_file does not create parent folders; with
    // default options copy_file also fails if the target file already exists.
    fs::create_directories(*this / to);
    for (const char* name : names)
        fs::copy_file(from + "/" + name, *this / to + "/" + name);
}

void TempDataFolder::AddDemoSounds(const std::string& to) const
{
    fs::create_directories(*this / to);
    // Copies only the entries directly in the demo sounds folder, without recursion.
    for (const fs::directory_entry& file : fs::directory_iterator(LARKSPUR_DEMO_SOUNDS_DIR))
        fs::copy_file(file.path(), *this / to + "/" + file.path().filename().string());
}

void TempDataFolder::AddTestLevel(const std::string& level, std::initializer_list<const char*> models) const
{
    // The fixture files go into data first, so data exists when fs::copy creates data/animations;
    // CopyFiles and AddDemoSounds make their own folders.
    Copy(TestData(level), "data");
    Copy(TestData("player/animations"), "data/animations");
    CopyFiles(TestData("anim"), {"door_open.anim", "door_close.anim"}, "data/animations");
    CopyFiles(GameData("models"), models, "data/models");
    AddDemoSounds("data/sounds");
}

std::string TempDataFolder::TestData(const std::string& relative)
{
    return std::string(LARKSPUR_TEST_DATA_DIR) + "/" + relative;
}

std::string TempDataFolder::GameData(const std::string& relative)
{
    return std::string(LARKSPUR_SOURCE_DIR) + "/data/" + relative;
}
