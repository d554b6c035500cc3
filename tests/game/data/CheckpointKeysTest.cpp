// Checkpoint records are keyed by the entity's "id" in its level: every level gives each entity that
// keeps a record an id of its own. Read from the documents (ids unique per level, one on every object a
// level places, none in an archetype) and from every level as the game loads it (a checkpoint taken and
// restored asks no entity without a key, and the load finds no id twice).

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/value.h>

#include "app/Application.h"
#include "core/Messaging.h"
#include "core/Parser.h"
#include "framework/CheckpointRecords.h"
#include "frontend/PauseMenuCmp.h"
#include "support/EngineHarness.h"
#include "support/GameLevelTest.h"
#include "world/Entity.h"

namespace
{
namespace fs = std::filesystem;

// The level tests of this program share one X server with parallel runs, whose windows take the focus:
// a focus loss must not pause their levels.
const bool scNoFocusPause = (PauseMenuCmp::setPauseOnFocusLoss(false), true);

std::string DataFolder()
{
    return std::string(LARKSPUR_SOURCE_DIR) + "/data";
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The files of a data subfolder, sorted.
std::vector<fs::path> FilesIn(const char* folder)
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(DataFolder() + "/" + folder))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The space file a scene names (scenes name them in any case).
fs::path SpaceFile(const std::string& name)
{
    for (const fs::path& file : FilesIn("spaces"))
        if (Lower(file.filename().string()) == Lower(name))
            return file;
    return fs::path();
}

// Calls fn(id, name) for every "id" an entity override of `value` sets, the nested child overrides
// ("my_children") and child entries included.
template <typename Fn> void ForEachId(const Json::Value& value, const std::string& name, Fn&& fn)
{
    if (value.isArray())
    {
        for (const Json::Value& element : value)
            ForEachId(element, name, fn);
        return;
    }
    if (!value.isObject())
        return;
    const Json::Value& entity = value["class Entity"];
    const std::string own = entity["name"].isString() ? entity["name"].asString() : name;
    if (entity.isObject() && entity.isMember("id"))
        fn(entity["id"], own);
    for (const std::string& member : value.getMemberNames())
        ForEachId(value[member], member == "class Entity" ? own : name, fn);
}
} // namespace

namespace
{
class CheckpointKeysTest : public GameLevelTest
{
};
} // namespace

TEST_F(CheckpointKeysTest, EveryLevelGivesEachObjectAnIdOfItsOwnAndNoArchetypeSetsOne)
{
    int scenes = 0;
    for (const fs::path& sceneFile : FilesIn("scenes"))
    {
        SCOPED_TRACE(sceneFile.filename().string());
        ++scenes;
        const Json::Value scene = Parser::ParseFile(sceneFile.string());
        std::map<Json::Int64, std::string> owners;
        for (const Json::Value& spacesName : scene["spaces_file"])
        {
            const fs::path file = SpaceFile(spacesName.asString());
            ASSERT_FALSE(file.empty()) << spacesName.asString();
            for (const Json::Value& space : Parser::ParseFile(file.string()))
                for (const Json::Value& object : space["objects"])
                {
                    const Json::Value& entity = object["properties"]["class Entity"];
                    const std::string name = entity["name"].asString();
                    // An entity inside an object without id counts as made while the level runs: its
                    // record would be skipped without a word.
                    EXPECT_TRUE(entity["id"].isInt64() && entity["id"].asInt64() >= 0)
                        << "the object \"" << name << "\" of " << file.filename() << " has no id";
                    ForEachId(object, name,
                              [&](const Json::Value& id, const std::string& owner)
                              {
                                  if (!id.isInt64() || id.asInt64() < 0)
                                      return;
                                  const auto [at, added] = owners.emplace(id.asInt64(), owner);
                                  EXPECT_TRUE(added) << "the id " << at->first << " of \"" << owner
                                                     << "\" is also \"" << at->second << "\"'s";
                              });
                }
        }
    }
    EXPECT_GE(scenes, 5);

    // An id in an archetype would be shared by every instance of it.
    for (const fs::path& archetype : FilesIn("archetypes"))
        ForEachId(Parser::ParseFile(archetype.string()), archetype.filename().string(),
                  [&](const Json::Value& id, const std::string& owner)
                  { ADD_FAILURE() << archetype.filename() << " gives \"" << owner << "\" the id " << id; });
}

TEST_F(CheckpointKeysTest, EveryEntityOfEveryLevelThatKeepsACheckpointRecordHasAKeyOfItsOwn)
{
    StartGame(33);
    if (IsSkipped())
        return;
    for (const fs::path& sceneFile : FilesIn("scenes"))
    {
        const std::string scene = sceneFile.filename().string();
        SCOPED_TRACE(scene);
        const std::size_t logStart = engine->LogSinceStart().size();
        engine->DuringNextFrame([&] { engine->app().setScene(scene); });
        engine->RunFrames(3);
        ASSERT_TRUE(engine->getScene());
        ASSERT_EQ(Lower(engine->getScene()->getName() + ".scene"), Lower(scene));

        // Every component that keeps a record writes its entry on a take and asks for it on a load.
        CheckpointTakenEvent taken(Json::Value(), engine->FindByName("Dirozurad_feet"), glm::vec3(0.0f));
        Messaging::trigger_event(taken);
        Messaging::trigger_event(CheckpointLoadEvent(taken.data));
        engine->RunFrames(1);

        const std::string log = engine->LogSinceStart().substr(logStart);
        for (const char* place : {"CheckpointRecords::CheckKey", "Space::AssignIdentifiers"})
        {
            std::size_t at = log.find(place);
            EXPECT_EQ(at, std::string::npos) << log.substr(at == std::string::npos ? 0 : at, 400);
        }
        EXPECT_FALSE(taken.data.isObject() &&
                     taken.data.toStyledString().find("\"4294967295\"") != std::string::npos)
            << taken.data.toStyledString();
    }
    engine->Stop();
}
