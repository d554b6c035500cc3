/*
 * Tests checkpoint records. A CheckpointTakenEvent carries a JSON document to which components
 * write one entry per entity under a category name, keyed by the entity's previous identifier as
 * decimal text, and CheckpointRecords reads entries back. TakeCheckpoint reproduces one take
 * through global events: it asks for the newest saved document, wraps it in a taken event, lets
 * the caller write entries and sends the result to be saved, so each take builds on the one
 * before. The first two tests work on documents alone. The last two load the level fixture in an
 * engine, which needs a display, and watch the records through warnings and the recorder's copies
 * of loaded documents.
 */
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "core/Memory.h"
#include "core/Messaging.h"
#include "framework/CheckpointRecords.h"
#include "framework/GameEvents.h"
#include "support/ConsoleCapture.h"
#include "support/EngineHarness.h"
#include "world/Space.h"
#include "support/EntityTestAccess.h"
#include "world/Entity.h"
#include "app/Scene.h"
#include "app/SceneEvents.h"

#include "GameEventsTestRecorder.h"

namespace
{
std::shared_ptr<Entity> WithPrevID(std::uint32_t id)
{
    std::shared_ptr<Entity> entity = Memory::MakeShared<Entity>();
    // The previous identifier is the key the records use, so the tests set it directly.
    EntityTestAccess::setPrevID(*entity, id);
    return entity;
}

Json::Value Activated(bool on)
{
    Json::Value entry(Json::objectValue);
    entry["activated"] = on;
    return entry;
}

// One take as a checkpoint does it: the newest document, the components' entries, the save.
template <typename Writer> void TakeCheckpoint(const std::shared_ptr<Entity>& taker, Writer writeEntries)
{
    // The handler fills data with the newest saved document. It stays null when nothing has been
    // saved, as the last test shows.
    RequestLastSavedCheckpointDataEvent request;
    Messaging::trigger_event(request);
    CheckpointTakenEvent taken(std::move(request.data), taker, glm::vec3(1.0f, 2.0f, 3.0f));
    writeEntries(taken);
    // The document moves on to be saved, and the taken event is finished with.
    SaveCheckpointManagerDataEvent save(std::move(taken.data));
    Messaging::trigger_event(save);
}

std::string FixtureFolder()
{
    return std::string(LARKSPUR_TEST_DATA_DIR) + "/game-framework";
}
} // namespace

TEST(CheckpointRecordsTest, EntriesAreKeyedByPreviousIdentifierUnderTheirCategory)
{
    EngineHarness::StartModules();
    auto taker = WithPrevID(3);
    auto trigger7 = WithPrevID(7);
    auto trigger17 = WithPrevID(17);

    Json::Value earlier(Json::objectValue);
    earlier["triggers"]["7"] = Activated(false);
    CheckpointTakenEvent taken(std::move(earlier), taker, glm::vec3(4.0f, 5.0f, 6.0f));
    // A moved-from Json::Value is left null, which shows the document was moved rather than
    // copied.
    EXPECT_TRUE(earlier.isNull()) << "the document is moved into the event";
    EXPECT_EQ(taken.getTaker(), taker);
    EXPECT_EQ(taken.getPosition(), glm::vec3(4.0f, 5.0f, 6.0f));

    // Same category and key as the earlier entry, so it replaces it: activated goes from false to
    // true.
    taken.setEntityData("triggers", *trigger7, Activated(true)); // replaces the earlier entry
    Json::Value moved = Activated(false);
    taken.setEntityData("triggers", *trigger17, std::move(moved));
    // An entry need not be an object, and the same key may sit under another category.
    taken.setEntityData("fragile_walls", *trigger17, Json::Value(true)); // a bare value entry

    const Json::Value& triggers = taken.data["triggers"];
    ASSERT_TRUE(triggers.isObject());
    // Keys compare as strings, so "17" sorts before "7".
    EXPECT_EQ(triggers.getMemberNames(), (std::vector<std::string>{"17", "7"}));
    EXPECT_TRUE(triggers["7"]["activated"].asBool());
    EXPECT_FALSE(triggers["17"]["activated"].asBool());
    EXPECT_TRUE(taken.data["fragile_walls"]["17"].asBool());

    EXPECT_TRUE(CheckpointRecords::getEntityData(taken.data, "triggers", *trigger7)["activated"].asBool());
    // The largest 32-bit identifier keeps all ten digits.
    EXPECT_EQ(CheckpointRecords::EntityKey(*WithPrevID(4294967295u)), "4294967295");
}

TEST(CheckpointRecordsTest, MissingOrMalformedEntriesReadAsNullAndAreRewritable)
{
    EngineHarness::StartModules();
    auto entity = WithPrevID(7);
    struct Case
    {
        const char* what;
        Json::Value document;
    };
    Json::Value noCategory(Json::objectValue);
    noCategory["other"]["7"] = 1;
    Json::Value noEntry(Json::objectValue);
    noEntry["triggers"]["8"] = 1;
    Json::Value categoryNotObject(Json::objectValue);
    categoryNotObject["triggers"] = "broken";
    Json::Value categoryArray(Json::objectValue);
    categoryArray["triggers"] = Json::Value(Json::arrayValue);
    categoryArray["triggers"].append(1);
    // Every shape here reads as null and still accepts a write that reads back afterwards.
    const Case cases[] = {
        {"null document", Json::Value()},
        {"document is an array", Json::Value(Json::arrayValue)},
        {"document is a string", Json::Value("x")},
        {"category missing", noCategory},
        {"entry missing", noEntry},
        {"category is a string", categoryNotObject},
        {"category is an array", categoryArray},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(CheckpointRecords::getEntityData(c.document, "triggers", *entity).isNull()) << c.what;

        // Copied because the cases are const and the event takes its document by move.
        Json::Value document = c.document;
        CheckpointTakenEvent taken(std::move(document), entity, glm::vec3(0.0f));
        taken.setEntityData("triggers", *entity, Activated(true));
        EXPECT_TRUE(CheckpointRecords::getEntityData(taken.data, "triggers", *entity)["activated"].asBool())
            << c.what;
    }
}

// Entries keyed by the shared "unset" key would overwrite each other: an entity without an id writes and
// reads nothing. Inside an object the level placed it is a gap in the level's data, named once with its
// document; one made while the level runs keeps no record by design and goes without a word. A later
// engine in the same program (whose run-time identifiers start again) names its own gap once too.
TEST(CheckpointRecordsTest, AnEntityWithoutAKeyWritesAndReadsNothingAndOneOfTheLevelIsNamedOnce)
{
    EngineHarness::StartModules();
    // Without a display the test is skipped, not failed.
    if (!EngineHarness::HasDisplay())
        GTEST_SKIP() << "needs an X display (xvfb-run)";
    // Two engines in turn. Each must name the level's gap once, even though run-time identifiers
    // start again with the second.
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE("engine " + std::to_string(run + 1));
        EngineHarness engine(FixtureFolder());
        ASSERT_EQ(engine.RunFrames(1), 1u);
        std::shared_ptr<Entity> part = engine.FindByName("part");
        ASSERT_TRUE(part);
        // Placed by the level without an "id", so it has no previous identifier.
        ASSERT_EQ(part->getPrevID(), Entity::INVALID_ID);
        std::shared_ptr<Entity> spawned =
            engine.getScene()->getSpace("world")->InstantiateArchetype("thing.arche");
        ASSERT_TRUE(spawned);

        Json::Value shared(Json::objectValue);
        // An entry under the unset key, which neither entity may read or overwrite.
        shared["triggers"][std::to_string(Entity::INVALID_ID)] = Activated(true);
        ConsoleCapture console;
        // Two rounds over both entities with both the copying and the moving write give eight
        // writes but only one warning, and only for the level's entity.
        for (int round = 0; round < 2; ++round)
            for (const std::shared_ptr<Entity>& entity : {part, spawned})
            {
                CheckpointTakenEvent taken(Json::Value(shared), entity, glm::vec3(0.0f));
                taken.setEntityData("triggers", *entity, Activated(false));
                Json::Value moved = Activated(false);
                taken.setEntityData("triggers", *entity, std::move(moved));
                EXPECT_EQ(taken.data, shared) << entity->getName() << ": nothing is written";
                EXPECT_TRUE(CheckpointRecords::getEntityData(shared, "triggers", *entity).isNull())
                    << entity->getName() << ": the shared key is not read";
            }
        const std::string log = console.Take();
        // The capture is made per engine, so a count of one in the second run shows the warning is
        // named again for a new engine.
        EXPECT_EQ(CountOf(log, "CheckpointRecords::CheckKey"), 1) << log;
        EXPECT_NE(log.find("WARNING CheckpointRecords::CheckKey: The entity \"holder/part\" of \""),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find("level.spaces\" has no \"id\", so its \"triggers\" checkpoint record is neither"),
                  std::string::npos)
            << log;
    }
}

// The whole round: takes through the data manager of a running scene, restores at scene starts,
// reverts and scene changes.
TEST(CheckpointRecordsTest, TakesAccumulateAndRestoreThroughTheDataManager)
{
    EngineHarness::StartModules();
    if (!EngineHarness::HasDisplay())
        GTEST_SKIP() << "needs an X display (xvfb-run)";
    // Registered before the engine exists, so a load sent at the first scene start would be
    // recorded.
    GameEventsTestRecorder recorder;
    EngineHarness engine(FixtureFolder());
    ASSERT_EQ(engine.RunFrames(1), 1u);
    EXPECT_TRUE(recorder.loaded.empty()) << "no checkpoint yet: no load at scene start";

    auto trigger = engine.FindByName("trigger");
    auto block = engine.FindByName("block");
    ASSERT_TRUE(trigger && block);
    // Identifiers given in the level fixture.
    ASSERT_EQ(trigger->getPrevID(), 7u);
    ASSERT_EQ(block->getPrevID(), 17u);

    Json::Value blockAt(Json::objectValue);
    blockAt["position"] = Json::Value(Json::arrayValue);
    blockAt["position"].append(1.5);
    TakeCheckpoint(trigger,
                   [&](CheckpointTakenEvent& taken)
                   {
                       // No earlier take exists, so the requested document is null.
                       EXPECT_TRUE(taken.data.isNull()) << "the first take starts from nothing";
                       taken.setEntityData("triggers", *trigger, Activated(false));
                       taken.setEntityData("pushable_block", *block, blockAt);
                   });
    TakeCheckpoint(
        trigger,
        [&](CheckpointTakenEvent& taken)
        {
            // The second take starts from the first one's document and reads its trigger entry
            // back before changing it.
            EXPECT_FALSE(
                CheckpointRecords::getEntityData(taken.data, "triggers", *trigger)["activated"].asBool());
            taken.setEntityData("triggers", *trigger, Activated(true));
        });

    // A restart restores the newest document, which kept the category the second take left alone.
    engine.DuringNextFrame([&] { engine.app().RestartScene(); });
    engine.RunFrames(2);
    // Exactly one load shows that the restarted scene's start sent the newest saved document.
    ASSERT_EQ(recorder.loaded.size(), 1u);
    const Json::Value& newest = recorder.loaded.back();
    EXPECT_TRUE(newest["triggers"]["7"]["activated"].asBool());
    // The block entry was written only by the first take and survives because each take starts
    // from the previous document.
    EXPECT_EQ(newest["pushable_block"]["17"], blockAt);

    // A revert drops the newest: the next start restores the first take.
    Messaging::trigger_event(RevertLastCheckpointEvent());
    engine.DuringNextFrame([&] { engine.app().RestartScene(); });
    engine.RunFrames(2);
    ASSERT_EQ(recorder.loaded.size(), 2u);
    // The first take's entry, with activated still false.
    EXPECT_FALSE(recorder.loaded.back()["triggers"]["7"]["activated"].asBool());

    // Leaving the scene empties the stack: nothing is restored afterwards.
    Messaging::trigger_event(SceneChangeEvent());
    RequestLastSavedCheckpointDataEvent request;
    Messaging::trigger_event(request);
    // The stack is empty, so the newest document is null.
    EXPECT_TRUE(request.data.isNull());
    engine.DuringNextFrame([&] { engine.app().RestartScene(); });
    engine.RunFrames(2);
    // No further load at this start.
    EXPECT_EQ(recorder.loaded.size(), 2u);
}
