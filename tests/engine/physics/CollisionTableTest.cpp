/*
 * Tests CollisionTable and the group and behaviour name helpers it builds on. The name helpers map
 * between names and indices or enums, and warn on the console with fixed texts. A new table holds
 * R for every pair. Load merges a JSON document, setting each named pair in both orders and
 * skipping bad entries with a warning. Save writes only the upper triangle, under the smaller
 * index, in a form Load reads back. Each test runs between MemoryManager Initialize and Shutdown,
 * and reads its fixture documents from the test data directory.
 */
#include "physics/CollisionTable.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>

#include "core/Memory.h"
#include "core/Parser.h"
#include "physics/CollisionGroups.h"

using namespace Collisions;

namespace
{
// Built from the directory the build passes in LARKSPUR_TEST_DATA_DIR.
const std::string cDataDir = std::string(LARKSPUR_TEST_DATA_DIR) + "/physics/";

// A parse failure is reported as a test failure with its text, and the value is returned anyway,
// so the test goes on.
Json::Value Parse(const std::string& text)
{
    Json::Value value;
    Json::Reader reader;
    EXPECT_TRUE(reader.parse(text, value)) << text;
    return value;
}

int Group(const char* name)
{
    return getCollGroupAsInt(name);
}

class CollisionTableTest : public ::testing::Test
{
protected:
    void SetUp() override { Memory::MemoryManager::Initialize(); }
    void TearDown() override { Memory::MemoryManager::Shutdown(); }

    static Json::Value Fixture(const char* file) { return Parser::ParseFile(cDataDir + file); }

    // Every cell except the listed pairs (in either order) holds "R".
    struct Cell
    {
        const char* a;
        const char* b;
        CollBehavior behavior;
    };
    // Checks all 23 × 23 cells. A listed pair matches in either order, and a pair such as
    // Door/Door covers a cell on the diagonal.
    static void ExpectOnly(const CollisionTable& table, const std::vector<Cell>& cells)
    {
        for (int i = 0; i < getCollGroupNum(); ++i)
            for (int j = 0; j < getCollGroupNum(); ++j)
            {
                CollBehavior expected = R;
                for (const Cell& c : cells)
                    if ((Group(c.a) == i && Group(c.b) == j) || (Group(c.a) == j && Group(c.b) == i))
                        expected = c.behavior;
                EXPECT_EQ(table.getBehavior(i, j), expected)
                    << getCollGroupAsCStr(i) << " / " << getCollGroupAsCStr(j);
            }
    }

    // The warnings a call writes to the console.
    template <typename F> static std::string LogOf(F&& call)
    {
        ::testing::internal::CaptureStdout();
        call();
        return ::testing::internal::GetCapturedStdout();
    }
};
} // namespace

TEST_F(CollisionTableTest, GroupNamesAndIndices)
{
    struct Case
    {
        const char* name;
        int index;
    };
    // "MAX_TYPES" resolves to 23 but is not a valid group. Case and trailing spaces matter, so
    // those names give −1.
    const Case cases[] = {
        {"Default", 0},       {"Player", 1},        {"Camera", 8},
        {"Water_Inside", 16}, {"Puzzle_Block", 22}, {"MAX_TYPES", 23},
        {"player", -1},       {"Player ", -1},      {"", -1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(getCollGroupAsInt(c.name), c.index) << c.name;
        if (c.index >= 0)
        {
            EXPECT_STREQ(getCollGroupAsCStr(c.index), c.name);
        }
        // Valid indices are exactly 0 through 22.
        EXPECT_EQ(isCollGroupValid(c.index), c.index >= 0 && c.index <= 22) << c.name;
    }
    EXPECT_EQ(getCollGroupNum(), 23);

    std::string log;
    // Index 24 warns with this exact text and yields a placeholder name.
    EXPECT_EQ(LogOf([&] { log = getCollGroupAsCStr(24); }),
              "WARNING Collisions::getCollGroupAsCStr: Trying to get a "
              "collision group name with an invalid index: #24\n");
    EXPECT_EQ(log, "INVALID_COLLISION_GROUP");
}

TEST_F(CollisionTableTest, BehaviorNamesAndWarnings)
{
    EXPECT_EQ(getCollBehavior("R"), R);
    EXPECT_EQ(getCollBehavior("SR"), SR);
    EXPECT_EQ(getCollBehavior("SD"), SD);
    EXPECT_STREQ(getCollBehaviorAsCStr(R), "R");
    EXPECT_STREQ(getCollBehaviorAsCStr(SR), "SR");
    EXPECT_STREQ(getCollBehaviorAsCStr(SD), "SD");

    // Matching is case-sensitive, so "sd" gives INVALID_BEHAVIOR and a warning.
    CollBehavior parsed = R;
    EXPECT_EQ(LogOf([&] { parsed = getCollBehavior("sd"); }),
              "WARNING Collisions::getCollBehavior: Trying to get a CollBehavior enum with an invalid name: "
              "'sd'\n");
    EXPECT_EQ(parsed, INVALID_BEHAVIOR);

    const char* name = nullptr;
    // 5 is outside the named behaviours and maps to a placeholder string.
    EXPECT_EQ(LogOf([&] { name = getCollBehaviorAsCStr(static_cast<CollBehavior>(5)); }),
              "WARNING Collisions::getCollBehaviorAsCStr: Trying to get a CollBehavior name with an invalid "
              "enum: #5\n");
    EXPECT_STREQ(name, "INVALID_COLISION_BEHAVIOR");
}

TEST_F(CollisionTableTest, FreshTableResolvesEveryPairAndSavesHalfTheMatrix)
{
    CollisionTable table;
    ExpectOnly(table, {});

    const Json::Value saved = table.Save();
    ASSERT_TRUE(saved.isObject());
    ASSERT_EQ(saved.size(), 23u);
    for (int i = 0; i < 23; ++i)
    {
        const Json::Value& row = saved[getCollGroupAsCStr(i)];
        // Row i keeps only the columns j ≥ i, so it has 23 − i entries: 276 cells in all, diagonal
        // included.
        ASSERT_EQ(row.size(), static_cast<unsigned>(23 - i)) << getCollGroupAsCStr(i);
        for (int j = i; j < 23; ++j)
            EXPECT_EQ(row[getCollGroupAsCStr(j)].asString(), "R");
    }
}

TEST_F(CollisionTableTest, DocumentsOfLaterScenesOverwriteOnlyThePairsTheyName)
{
    CollisionTable table;
    table.Load(Fixture("table_scene1.json"));
    ExpectOnly(table, {{"Player", "Hole", SR}, {"Player", "Camera", SD}, {"Door", "Door", SD}});

    // Each later load overwrites only the pairs it names. Scene 3 leaves these cells as scene 2
    // left them.
    table.Load(Fixture("table_scene2.json")); // names the pair from the other side
    ExpectOnly(table, {{"Player", "Hole", SD}, {"Player", "Camera", SD}, {"Door", "Door", SD}});

    table.Load(Fixture("table_scene3.json"));
    ExpectOnly(table, {{"Player", "Hole", SD}, {"Player", "Camera", SD}, {"Door", "Door", SD}});

    const Json::Value saved = table.Save();
    EXPECT_EQ(saved["Door"]["Door"].asString(), "SD");
    // Player is index 1, and Hole is neither 0 nor 1, so the pair is stored under Player.
    EXPECT_EQ(saved["Player"]["Hole"].asString(), "SD"); // under the smaller index only
    EXPECT_FALSE(saved["Hole"].isMember("Player"));
    EXPECT_EQ(saved["Player"]["Block"].asString(), "R");

    // What Save writes loads back to the same table.
    CollisionTable copy;
    // Reloading the saved document into a new table gives back the same cells.
    copy.Load(saved);
    ExpectOnly(copy, {{"Player", "Hole", SD}, {"Player", "Camera", SD}, {"Door", "Door", SD}});
}

TEST_F(CollisionTableTest, APairNamedTwiceTakesTheEntryAppliedLastInMemberOrder)
{
    // Members apply in the document's member order ("Hole" before "Player"), not in the order of the text.
    struct Case
    {
        const char* document;
        CollBehavior expected;
    };
    const Case cases[] = {
        {R"({"Hole": {"Player": "SR"}, "Player": {"Hole": "SD"}})", SD},
        {R"({"Player": {"Hole": "SD"}, "Hole": {"Player": "SR"}})", SD},
        {R"({"Player": {"Hole": "SR"}, "Hole": {"Player": "SD"}})", SR},
    };
    for (const Case& c : cases)
    {
        CollisionTable table;
        table.Load(Parse(c.document));
        EXPECT_EQ(table.getBehavior(Group("Player"), Group("Hole")), c.expected) << c.document;
        EXPECT_EQ(table.getBehavior(Group("Hole"), Group("Player")), c.expected) << c.document;
    }
}

TEST_F(CollisionTableTest, BadEntriesAreLoggedAndSkipped)
{
    CollisionTable table;
    const std::string log = LogOf([&] { table.Load(Fixture("table_bad_entries.json")); });

    // Only the readable entries land; an unknown behaviour name is stored as invalid (and acts like "R").
    ExpectOnly(table, {{"Player", "Camera", SD}, {"Player", "Door", INVALID_BEHAVIOR}});
    const char* expectedLines[] = {
        "WARNING CollisionTable::Load: Unknown collision group 'MAX_TYPES', skipped.\n",
        "WARNING CollisionTable::Load: Unknown collision group 'Nobody', skipped.\n",
        "WARNING CollisionTable::Load: Unknown collision group 'player', skipped.\n",
        "WARNING CollisionTable::Load: The behavior of 'Player' with 'Hole' is not a string, skipped.\n",
        "WARNING CollisionTable::Load: The behavior of 'Player' with 'Minion' is not a string, skipped.\n",
        "WARNING Collisions::getCollBehavior: Trying to get a CollBehavior enum with an invalid name: "
        "'Solid'\n",
        "WARNING CollisionTable::Load: The entry of 'Block' is not an object, skipped.\n",
        "WARNING CollisionTable::Load: The entry of 'Rails' is not an object, skipped.\n",
    };
    for (const char* line : expectedLines)
        EXPECT_NE(log.find(line), std::string::npos) << line << "in:\n" << log;
    // The "MAX_TYPES" entry under "Player" is reported too.
    EXPECT_NE(log.find("Unknown collision group 'MAX_TYPES'", log.find("'Nobody'")), std::string::npos)
        << log;

    std::string saveLog;
    Json::Value saved;
    saveLog = LogOf([&] { saved = table.Save(); });
    // Save writes the invalid value as the placeholder name and warns with its enum number, 3.
    EXPECT_EQ(saved["Player"]["Door"].asString(), "INVALID_COLISION_BEHAVIOR");
    EXPECT_NE(saveLog.find("invalid enum: #3"), std::string::npos);
}

TEST_F(CollisionTableTest, DocumentsThatAreNotObjectsChangeNothing)
{
    struct Case
    {
        const char* document;
        bool warns;
    };
    // null and {} load silently; numbers, strings, booleans and arrays warn. In every case every
    // cell stays R.
    const Case cases[] = {
        {"null", false},   {"{}", false},  {"3", true},
        {R"("SD")", true}, {"true", true}, {R"([{"Player": "SD"}])", true},
    };
    for (const Case& c : cases)
    {
        CollisionTable table;
        const std::string log = LogOf([&] { table.Load(Parse(c.document)); });
        ExpectOnly(table, {});
        EXPECT_EQ(!log.empty(), c.warns) << c.document << ": " << log;
    }
}

TEST_F(CollisionTableTest, SettingAPairIsSymmetricAndGuardsItsIndices)
{
    CollisionTable table;
    // Returns true and sets both orders of the pair.
    EXPECT_TRUE(table.setBehavior(Group("Door"), Group("Block"), SR));
    ExpectOnly(table, {{"Door", "Block", SR}});

    // Each pair has an index outside 0 through 22: −1, 23 (MAX_TYPES) or 529 (23 × 23).
    const int badPairs[][2] = {{-1, 1}, {1, 23}, {23, 23}, {0, 529}};
    for (const auto& pair : badPairs)
    {
        bool changed = true;
        const std::string log = LogOf([&] { changed = table.setBehavior(pair[0], pair[1], SD); });
        EXPECT_FALSE(changed);
        EXPECT_NE(log.find("WARNING CollisionTable::setBehavior"), std::string::npos);
        // Reading an out-of-range pair gives R.
        EXPECT_EQ(table.getBehavior(pair[0], pair[1]), R);
    }
    ExpectOnly(table, {{"Door", "Block", SR}});
}
