#pragma once
// Test helper: a fresh temporary folder ("larkspur-<tag>-XXXXXX" in the system's temporary folder) that a
// test fills with the data its engine run reads, removed with everything in it when the object dies. Paths
// given to the copy helpers are relative to the folder ("" is the folder itself); missing folders are made.
// A folder that cannot be made throws std::runtime_error.
//
//     TempDataFolder folder("lit");
//     folder.Copy(TempDataFolder::TestData("gfx_scenes/lit_room"));
//     folder.Copy(TempDataFolder::GameData("shaders"), "shaders");
//     EngineHarness engine(folder.path());

#include <filesystem>
#include <initializer_list>
#include <string>

class TempDataFolder
{
public:
    // Makes the folder ("larkspur-<tag>-XXXXXX"); the destructor removes it.
    explicit TempDataFolder(const std::string& tag);
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;
    ~TempDataFolder();

    const std::string& path() const { return mPath; }
    // The folder's path joined with `relative` ("" gives the folder).
    std::string operator/(const std::string& relative) const;

    // std::filesystem::copy of `from` to `to` with those options: without copy_options::recursive a folder
    // brings only the files directly in it.
    void Copy(const std::string& from, const std::string& to = "",
              std::filesystem::copy_options options = std::filesystem::copy_options::none) const;
    // The named files of the folder `from`, into the folder `to`.
    void CopyFiles(const std::string& from, std::initializer_list<const char*> names,
                   const std::string& to) const;
    // The demo sounds the build writes (tools/make_demo_sounds), into the folder `to`.
    void AddDemoSounds(const std::string& to) const;
    // A game test level in "data": the fixture folder tests/data/<level> (its files), the player's clips
    // and the door clips in "data/animations", the named models of the game's data in "data/models" and the
    // demo sounds in "data/sounds", so that the level's doors move and its sounds really play.
    void AddTestLevel(const std::string& level, std::initializer_list<const char*> models) const;

    // A path below the tests' fixture folder (tests/data) and below the game's data folder (data/).
    static std::string TestData(const std::string& relative);
    static std::string GameData(const std::string& relative);

private:
    std::string mPath;
};
