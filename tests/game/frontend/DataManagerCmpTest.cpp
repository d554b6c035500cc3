// The data manager in a running scene (tests/data/frontend: two scenes sharing the persistent space):
// what a scene change and a level completion write into the chosen save slot, in the engine's scrambled
// form; slots loaded back, with their refused values named by file and entity; failed writes; and the
// checkpoint stack across those moments.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/value.h>
#include <json/writer.h>

#include "core/Listener.h"
#include "core/Messaging.h"
#include "core/Parser.h"
#include "core/Utils.h"
#include "framework/CheckpointRecords.h"
#include "framework/GameEvents.h"
#include "frontend/DataManagerCmp.h"
#include "frontend/SaveData.h"
#include "support/ConsoleCapture.h"
#include "support/EngineHarness.h"
#include "app/Scene.h"
#include "app/SceneEvents.h"

namespace fs = std::filesystem;

namespace
{
std::string FixtureFolder()
{
    return std::string(LARKSPUR_TEST_DATA_DIR) + "/frontend";
}

// Binary mode keeps the scrambled bytes as written, with no newline translation. A missing file
// leaves the stream failed, so the result is an empty string.
std::string ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A checkpoint document as a taker would push it.
Json::Value Document(int collectibles)
{
    // The count varies between calls so that a sequence Document(0), Document(1), ... gives
    // distinct documents, and the tests can check order by comparing index i with Document(i).
    Json::Value document(Json::objectValue);
    document["collectibles"]["3"]["coll_num"] = collectibles;
    document["taken_checkpoint"]["12"] = true;
    return document;
}

void Push(const Json::Value& document)
{
    // The event takes its document by move, so the caller's value is copied first and stays usable
    // for later comparisons.
    Json::Value copy = document;
    Messaging::trigger_event(SaveCheckpointManagerDataEvent(std::move(copy)));
}

class DataManagerCmpTest : public testing::Test
{
protected:
    // Modules start before HasDisplay is asked. Every slot file and its ".tmp" sibling is removed
    // before the engine starts, so no test sees a slot left by an earlier one. The error_code
    // overloads let absent files pass silently.
    void SetUp() override
    {
        EngineHarness::StartModules();
        if (!EngineHarness::HasDisplay())
            GTEST_SKIP() << "needs an X display (xvfb-run)";
        for (int slot = 1; slot <= SaveData::scSlotCount; ++slot)
        {
            std::error_code ignored;
            fs::remove_all(SaveData::SlotPath(slot), ignored);
            fs::remove_all(SaveData::SlotPath(slot) + ".tmp", ignored);
        }
        mEngine = std::make_unique<EngineHarness>(FixtureFolder());
        // One frame loads the first scene, so the "data_manager" entity exists before FindByName
        // looks for it.
        ASSERT_EQ(mEngine->RunFrames(1), 1u);
        auto owner = mEngine->FindByName("data_manager");
        ASSERT_TRUE(owner);
        mManager = owner->getComponent<DataManagerCmp>();
        ASSERT_TRUE(mManager);
    }

    // Changes to the named scene through the application and runs into it.
    void ChangeSceneTo(const std::string& scene)
    {
        // The change is requested from inside a frame, as the game would request it. Two frames
        // run so the new scene is live before the caller inspects it. A count below 2 means the
        // run ended early.
        mEngine->DuringNextFrame([this, scene] { mEngine->app().setScene(scene); });
        ASSERT_EQ(mEngine->RunFrames(2), 2u);
        ASSERT_NE(mEngine->getScene(), nullptr);
    }

    std::unique_ptr<EngineHarness> mEngine;
    // The tests keep using this pointer after ChangeSceneTo, so they rely on the same component
    // surviving every scene change.
    std::shared_ptr<DataManagerCmp> mManager;
};
} // namespace

TEST(SaveDataTest, SlotsLiveInTheUserDataFolder)
{
    EngineHarness::StartModules();
    for (int slot = 1; slot <= 3; ++slot)
        EXPECT_EQ(SaveData::SlotPath(slot),
                  Utils::getUserDataFolder() + "Saved_Slot" + std::to_string(slot) + ".kvs");
    // Numbers outside 1 to 3 give an empty path, the value setSavePath("") uses below for "no
    // slot".
    EXPECT_EQ(SaveData::SlotPath(0), "");
    EXPECT_EQ(SaveData::SlotPath(4), "");
}

TEST(SaveDataTest, BuildsTheSlotDocumentAndTakesTheStackOver)
{
    struct Case
    {
        const char* scene;
        const char* written;
        int documents;
    };
    // ".scene" is appended only when the name does not already contain it. "MainMenu" becomes
    // "MainMenu.scene", while "water.scene.old" is left as is. The case of the name is never
    // changed here.
    const Case cases[] = {
        {"level1_mid_room", "level1_mid_room.scene", 2},
        {"Nexus.scene", "Nexus.scene", 1},         // already named: unchanged, case kept
        {"water.scene.old", "water.scene.old", 0}, // ".scene" anywhere counts
        {"MainMenu", "MainMenu.scene", 0},
    };
    for (const Case& c : cases)
    {
        SaveData::CheckpointStack stack;
        for (int i = 0; i < c.documents; ++i)
            stack.push_back(Document(i));
        const SaveData data(c.scene, stack);
        // The constructor moves the checkpoints out of the caller's stack, so the stack is empty
        // afterwards.
        EXPECT_TRUE(stack.empty()) << c.scene;

        const Json::Value json = data.ToJson();
        EXPECT_EQ(json["scene"], Json::Value(c.written)) << c.scene;
        // An empty stack is written as an explicit null member, not as an empty array or a missing
        // key.
        if (c.documents == 0)
            EXPECT_TRUE(json.isMember("checkpoint_data") && json["checkpoint_data"].isNull()) << c.scene;
        else
        {
            ASSERT_TRUE(json["checkpoint_data"].isArray()) << c.scene;
            ASSERT_EQ(json["checkpoint_data"].size(), static_cast<unsigned>(c.documents)) << c.scene;
            for (int i = 0; i < c.documents; ++i)
                EXPECT_EQ(json["checkpoint_data"][i], Document(i)) << c.scene << ": oldest first";
        }
    }
}

TEST_F(DataManagerCmpTest, SceneChangeWritesTheSceneLeftAndTheStackIntoTheChosenSlot)
{
    const std::string slot = SaveData::SlotPath(2);
    mManager->setSavePath(slot);
    Push(Document(1));
    Push(Document(2));

    // Leaving the scene triggers the write: the slot gets the scene that was left, not the one
    // entered.
    ChangeSceneTo("Level_Two.scene");

    EXPECT_TRUE(mManager->getCheckpoints().empty());
    const Json::Value saved = Parser::ParseFile(slot);
    EXPECT_EQ(saved["scene"], Json::Value("level_one.scene")) << "the scene left, in lower case";
    ASSERT_TRUE(saved["checkpoint_data"].isArray());
    ASSERT_EQ(saved["checkpoint_data"].size(), 2u);
    EXPECT_EQ(saved["checkpoint_data"][0], Document(1));
    EXPECT_EQ(saved["checkpoint_data"][1], Document(2));

    // Scrambled compact text, nothing more: exactly as long as the text, and the text once restored.
    const std::string compact = Json::FastWriter().write(saved);
    std::string raw = ReadBytes(slot);
    EXPECT_EQ(raw.size(), compact.size());
    EXPECT_NE(raw, compact);
    Parser::Unscramble(raw);
    EXPECT_EQ(raw, compact);
    // The write goes through a ".tmp" file. Once the write succeeds, that file is gone.
    EXPECT_FALSE(fs::exists(slot + ".tmp"));

    // The new scene starts from its authored state.
    RequestLastSavedCheckpointDataEvent request;
    Messaging::trigger_event(request);
    EXPECT_TRUE(request.data.isNull());
}

TEST_F(DataManagerCmpTest, LevelCompletionWritesTheNextSceneAndTheFollowingChangeWritesNothing)
{
    const std::string slot = SaveData::SlotPath(1);
    mManager->setSavePath(slot);
    Push(Document(1));
    Push(Document(2));

    // Completion writes at once, without waiting for a scene change. It names the next level as
    // sent, with ".scene" appended, and empties the stack, so checkpoint_data is null.
    Messaging::trigger_event(LevelCompletedEvent("Level_Two"));
    EXPECT_TRUE(mManager->getCheckpoints().empty());
    const Json::Value saved = Parser::ParseFile(slot);
    EXPECT_EQ(saved["scene"], Json::Value("Level_Two.scene")) << "the sender's case, \".scene\" appended";
    EXPECT_TRUE(saved.isMember("checkpoint_data"));
    EXPECT_TRUE(saved["checkpoint_data"].isNull());

    // The slot is removed so that any write by the following change would show up as a new file.
    fs::remove(slot);
    ChangeSceneTo("Level_Two.scene");
    EXPECT_FALSE(fs::exists(slot)) << "an empty stack writes nothing";

    // Without a slot nothing is ever written and a scene change discards the checkpoints.
    mManager->setSavePath("");
    Push(Document(3));
    ChangeSceneTo("Level_One.scene");
    EXPECT_TRUE(mManager->getCheckpoints().empty());
    for (int i = 1; i <= SaveData::scSlotCount; ++i)
        EXPECT_FALSE(fs::exists(SaveData::SlotPath(i)));
}

TEST_F(DataManagerCmpTest, UnwritableSlotLogsAnErrorKeepsThePreviousSlotAndTheGameGoesOn)
{
    const std::string slot = SaveData::SlotPath(3);
    mManager->setSavePath(slot);
    Push(Document(1));
    ChangeSceneTo("Level_Two.scene");
    // The slot's content from the first successful write, compared with the slot after the failed
    // one.
    const Json::Value previous = Parser::ParseFile(slot);
    ASSERT_EQ(previous["scene"], Json::Value("level_one.scene"));

    // A folder where the temporary file must go: the new text cannot be written.
    fs::create_directories(slot + ".tmp");
    Push(Document(2));
    ChangeSceneTo("Level_One.scene");

    const std::string log = mEngine->LogSinceStart();
    // The message ends in an opening parenthesis followed by the reason.
    const std::string error = "ERROR SaveData::Save: The save slot \"" + slot + "\" could not be written (";
    ASSERT_EQ(CountOf(log, error), 1) << log;
    // This index points at the character just after that parenthesis. A ')' there would mean an
    // empty reason.
    const std::size_t reason = log.find(error) + error.size();
    EXPECT_NE(log[reason], ')') << "the reason is given: " << log.substr(reason, 40);
    // The failed write leaves the earlier slot file as it was.
    EXPECT_EQ(Parser::ParseFile(slot), previous);
    EXPECT_TRUE(mManager->getCheckpoints().empty()) << "the stack is emptied all the same";

    // Three frames still run after the failure, and the scene reported is the lower-case
    // "level_one".
    EXPECT_EQ(mEngine->RunFrames(3), 3u);
    ASSERT_NE(mEngine->getScene(), nullptr);
    EXPECT_EQ(mEngine->getScene()->getName(), "level_one");
    fs::remove_all(slot + ".tmp");
}

TEST_F(DataManagerCmpTest, ASlotWithoutASceneIsNeverWritten)
{
    const std::string slot = SaveData::SlotPath(1);
    mManager->setSavePath(slot);
    Push(Document(1));
    ConsoleCapture console;
    // The event is sent directly, with no current scene. "NULL_SCENE.scene" is refused with a
    // warning, nothing is written, and the stack is emptied anyway.
    Messaging::trigger_event(SceneChangeEvent()); // no current scene: "NULL_SCENE"
    const std::string log = console.Take();

    EXPECT_FALSE(fs::exists(slot));
    EXPECT_EQ(CountOf(log, "WARNING SaveData::Save: No scene to resume (\"NULL_SCENE.scene\")"), 1) << log;
    EXPECT_TRUE(mManager->getCheckpoints().empty());
}

TEST_F(DataManagerCmpTest, LoadedCheckpointsSurviveTheNextSceneChangeOnly)
{
    struct Case
    {
        const char* what;
        Json::Value data;
        unsigned pushed;
        int warnings;
    };
    Json::Value mixed(Json::arrayValue);
    mixed.append(Document(1));
    mixed.append(Json::Value("not a document"));
    mixed.append(Json::Value());
    mixed.append(Document(2));
    Json::Value empty(Json::arrayValue);
    // A null value or an empty array loads nothing, quietly. The mixed array keeps its two
    // objects, in order, and warns once for each of its two non-objects. A string or an object is
    // not an array and warns once.
    const Case cases[] = {
        {"null", Json::Value(), 0, 0},       {"empty array", empty, 0, 0},
        {"objects and others", mixed, 2, 2}, {"a string", Json::Value("not an array"), 0, 1},
        {"an object", Document(5), 0, 1},
    };
    for (const Case& c : cases)
    {
        // The pushed document would still show in the count if loading did not empty the stack
        // first.
        Push(Document(9)); // the stack is emptied before loading
        ConsoleCapture console;
        mManager->LoadCheckpoints(c.data);
        const std::string log = console.Take();
        // The flag is set even when nothing was loaded.
        EXPECT_TRUE(mManager->isJustLoaded()) << c.what;
        EXPECT_EQ(mManager->getCheckpoints().size(), c.pushed) << c.what;
        EXPECT_EQ(CountOf(log, "WARNING DataManagerCmp::LoadCheckpoints: "), c.warnings) << c.what << log;
    }
    ASSERT_EQ(mManager->getCheckpoints().size(), 0u);

    const std::string slot = SaveData::SlotPath(1);
    mManager->setSavePath(slot);
    // The loaded stack holds Document(1) then Document(2).
    mManager->LoadCheckpoints(mixed);
    ChangeSceneTo("Level_Two.scene");
    // The change into the loaded scene clears the flag, writes nothing and keeps the stack. Only
    // the change after that one writes the slot and empties the stack.
    EXPECT_FALSE(mManager->isJustLoaded());
    EXPECT_FALSE(fs::exists(slot)) << "the change into the loaded scene writes nothing";
    ASSERT_EQ(mManager->getCheckpoints().size(), 2u) << "and keeps the loaded stack";
    EXPECT_EQ(mManager->getCheckpoints().back(), Document(2));

    ChangeSceneTo("Level_One.scene");
    EXPECT_TRUE(mManager->getCheckpoints().empty());
    const Json::Value saved = Parser::ParseFile(slot);
    EXPECT_EQ(saved["scene"], Json::Value("level_two.scene"));
    EXPECT_EQ(saved["checkpoint_data"].size(), 2u);
}

TEST_F(DataManagerCmpTest, ARefusedValueOfASlotNamesTheSlotFileAndTheEntity)
{
    // The level's cutscene trigger (id 21) restores its used cases; "yes" is no boolean.
    Json::Value document(Json::objectValue);
    // A string where a boolean is expected, so the value is refused when the checkpoint is loaded.
    document["camera_block_data"]["21"]["used_enter"] = "yes";
    const std::string refusal = "WARNING CameraLogicForwarderCmp::OnCheckpointLoad: \"used_enter\" must be a "
                                "boolean; it is ignored (";
    const std::string named = "entity \"cutscene_trigger\", key \"used_enter\").";
    // The log of a restart of the scene.
    const auto restart = [this]
    {
        ConsoleCapture console;
        mEngine->DuringNextFrame([this] { mEngine->app().RestartScene(); });
        mEngine->RunFrames(2);
        return console.Take();
    };

    // As the slot menu starts slot 2: its file, its checkpoints, then its scene.
    const std::string slot = SaveData::SlotPath(2);
    Json::Value checkpoints(Json::arrayValue);
    checkpoints.append(document);
    std::string log;
    {
        ConsoleCapture console;
        mManager->setSavePath(slot);
        mManager->LoadCheckpoints(checkpoints);
        ChangeSceneTo("Level_Two.scene");
        log = console.Take();
    }
    EXPECT_EQ(CountOf(log, "WARNING"), 1) << log;
    EXPECT_EQ(CountOf(log, refusal + "document \"" + slot + "\", " + named), 1) << log;

    // A checkpoint taken in play is the game's own document: the entity alone is named. Reverting it makes
    // the slot's document the newest again.
    Push(document);
    // The pushed copy is now the newest. The restart loads it, and its warning names only the
    // entity.
    log = restart();
    EXPECT_EQ(CountOf(log, "WARNING"), 1) << log;
    EXPECT_EQ(CountOf(log, refusal + named), 1) << log;
    // The revert drops the pushed copy, so the slot's document is loaded again and its warning
    // again names the file.
    Messaging::trigger_event(RevertLastCheckpointEvent());
    log = restart();
    EXPECT_EQ(CountOf(log, refusal + "document \"" + slot + "\", " + named), 1) << log;
}

TEST_F(DataManagerCmpTest, RestartsLoadTheNewestAndRevertsDropIt)
{
    struct LoadProbe : Messaging::Listener
    {
        // Records the data of each CheckpointLoadEvent, in the order the events arrive.
        LoadProbe() { get_event_handler().register_global_handler(this, &LoadProbe::OnLoad); }
        void OnLoad(const CheckpointLoadEvent& event) { loaded.push_back(event.data); }
        std::vector<Json::Value> loaded;
    } probe;
    const auto restart = [this]
    {
        mEngine->DuringNextFrame([this] { mEngine->app().RestartScene(); });
        mEngine->RunFrames(2);
    };
    Push(Document(1)); // A
    Push(Document(2)); // B

    // A restart loads the newest document, B, and leaves the stack as it was.
    restart();
    ASSERT_EQ(probe.loaded.size(), 1u);
    EXPECT_EQ(probe.loaded.back(), Document(2)) << "a restart keeps the stack and loads the newest";

    Messaging::trigger_event(RevertLastCheckpointEvent());
    restart();
    ASSERT_EQ(probe.loaded.size(), 2u);
    EXPECT_EQ(probe.loaded.back(), Document(1));

    // The first revert drops A, which empties the stack. The second finds nothing to drop.
    Messaging::trigger_event(RevertLastCheckpointEvent());
    Messaging::trigger_event(RevertLastCheckpointEvent()); // on an empty stack: nothing
    restart();
    // No CheckpointLoadEvent is sent at all when the stack is empty.
    EXPECT_EQ(probe.loaded.size(), 2u) << "an empty stack restarts in the authored state";
    EXPECT_TRUE(mManager->getCheckpoints().empty());
}

TEST_F(DataManagerCmpTest, CloneCopiesTheStackIndependently)
{
    Push(Document(1));
    mManager->setSavePath("somewhere.kvs");
    auto copy = std::static_pointer_cast<DataManagerCmp>(mManager->Clone());
    ASSERT_TRUE(copy);
    // This push reaches only the original. The clone's stack keeps its one document, so the two
    // stacks are separate.
    Push(Document(2));
    EXPECT_EQ(copy->getCheckpoints().size(), 1u);
    EXPECT_EQ(copy->getSavePath(), "somewhere.kvs");
    EXPECT_EQ(copy->getCurrentLanguage(), mManager->getCurrentLanguage());
    EXPECT_EQ(mManager->getCheckpoints().size(), 2u);
    mManager->setSavePath(""); // nothing to write when the harness quits
}
