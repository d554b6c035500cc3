/*
 * Checks EntityTag's name table, JSON load and save, adding and removing tags, set comparisons and
 * copying. A tag set has two empty states that these checks keep apart: no list at all, which
 * Numbers reports as {-99} and where hasAnyTag is false, and an existing empty list, reported as
 * {}. Tags builds a set by calling AddTag once per name. Numbers reads the list back in stored
 * order, so each expectation checks order as well as contents.
 */
#include "world/EntityTag.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/reader.h>

#include "core/Memory.h"
#include "support/JsonText.h"

namespace
{
// The tag numbers, or {-99} for a set without a list.
std::vector<int> Numbers(const EntityTag& tags)
{
    // No tag number is -99, so the sentinel cannot be confused with a real list, not even {-1} for
    // an unknown name.
    if (!tags.getTags())
        return {-99};
    return std::vector<int>(tags.getTags()->begin(), tags.getTags()->end());
}

EntityTag Tags(std::initializer_list<const char*> names)
{
    // Because names go through AddTag one at a time, duplicates collapse and the list keeps
    // first-seen order.
    EntityTag tags;
    for (const char* name : names)
        tags.AddTag(name);
    return tags;
}

// Tag lists live in the engine allocator.
class EntityTagTest : public ::testing::Test
{
protected:
    // Every AddTag and Load allocates through the memory manager, so it is started before each
    // test and shut down after it.
    void SetUp() override { Memory::MemoryManager::Initialize(); }
    void TearDown() override { Memory::MemoryManager::Shutdown(); }
};
} // namespace

TEST_F(EntityTagTest, NamesAndNumbersFollowTheTable)
{
    for (int i = 0; i < EntityTag::TAG_COUNT; ++i)
        EXPECT_EQ(EntityTag::getTagAsInt(EntityTag::getTagAsStr(i)), i);

    struct Case
    {
        const char* name;
        int number;
    };
    // Lookup is exact and case-sensitive: "player", "Player " with a trailing space, the empty
    // string and null all give -1. "MAX_TAGS" itself maps to 31.
    const Case cases[] = {{"Feet", 0},     {"Player", 1},    {"Door", 9},    {"Moving_wall", 23},
                          {"Phantom", 30}, {"MAX_TAGS", 31}, {"player", -1}, {"Player ", -1},
                          {"", -1},        {nullptr, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(EntityTag::getTagAsInt(c.name), c.number) << (c.name ? c.name : "null");

    // Numbers below 0 or from 32 upward return an empty string and print a warning to stdout.
    for (int outside : {-1, 32, 1000})
    {
        ::testing::internal::CaptureStdout();
        EXPECT_STREQ(EntityTag::getTagAsStr(outside), "");
        EXPECT_NE(::testing::internal::GetCapturedStdout().find("WARNING EntityTag::getTagAsStr: "),
                  std::string::npos);
    }
}

TEST_F(EntityTagTest, LoadReplacesTheListFromTagNames)
{
    struct Case
    {
        const char* json;
        std::vector<int> numbers;
    };
    // Each Load replaces the starting {Water, Door}. Duplicates collapse, so ["Player", "Feet",
    // "Player"] gives {1, 0}. A value that is not an array leaves an existing empty list. Unknown
    // names and null each map to -1, stored once, so [null, "Door", "Nope"] gives {-1, 9}.
    const Case cases[] = {
        {R"(["Player", "Feet", "Player"])", {1, 0}},
        {R"([])", {}},
        {R"("Player")", {}}, // not an array: an existing, empty list
        {R"({})", {}},
        {R"(["player"])", {-1}}, // unknown names store -1
        {R"([null, "Door", "Nope"])", {-1, 9}},
        {R"(["MAX_TAGS"])", {31}},
    };
    for (const Case& c : cases)
    {
        EntityTag tags = Tags({"Water", "Door"});
        ::testing::internal::CaptureStdout();
        tags.Load(ParseJson(c.json));
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(Numbers(tags), c.numbers) << c.json;
        // Every case leaves a list in place, including the cases that are not arrays.
        EXPECT_TRUE(tags.hasAnyTag()) << c.json;
    }

    EntityTag empty;
    empty.Load(ParseJson("[]"));
    EXPECT_TRUE(empty.hasAnyTag());
    // An empty list counts as present for hasAnyTag but matches no tag.
    EXPECT_FALSE(empty.hasTag("Player"));

    // Null changes nothing: no list stays no list, a list stays as it was.
    EntityTag none;
    none.Load(Json::Value());
    EXPECT_FALSE(none.hasAnyTag());
    EntityTag kept = Tags({"Enemy"});
    kept.Load(Json::Value());
    EXPECT_EQ(Numbers(kept), std::vector<int>{3});

    ::testing::internal::CaptureStdout();
    // A set with no list still warns on a misspelled name and quotes it.
    none.Load(ParseJson(R"(["Plyer"])"));
    EXPECT_NE(
        ::testing::internal::GetCapturedStdout().find("WARNING EntityTag::Load: unknown tag name \"Plyer\""),
        std::string::npos);
}

TEST_F(EntityTagTest, LoadRaisesOnValuesThatAreNotNameArrays)
{
    struct Case
    {
        const char* json;
        const char* message;
    };
    // An object fails at the first index read; a number, or a nested array, fails when the element
    // is read as a string. Each raises the jsoncpp message.
    const Case cases[] = {
        {R"({"a": "Player"})", "in Json::Value::operator[](ArrayIndex)const: requires arrayValue"},
        {R"(["Player", 5])", "in Json::Value::asCString(): requires stringValue"},
        {R"([["Player"]])", "in Json::Value::asCString(): requires stringValue"},
    };
    for (const Case& c : cases)
    {
        // Lava is tag 16. It has to survive every failing Load, even ["Player", 5], where a valid
        // name is read before the error.
        EntityTag tags = Tags({"Lava"});
        try
        {
            tags.Load(ParseJson(c.json));
            ADD_FAILURE() << c.json << " did not raise";
        }
        catch (const std::exception& e)
        {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // Nothing changed before the error.
        EXPECT_EQ(Numbers(tags), std::vector<int>{16}) << c.json;
    }
}

TEST_F(EntityTagTest, AddAndRemoveKeepOneOfEachTag)
{
    EntityTag tags;
    tags.RemoveTag("Door"); // no list: nothing to remove, none created
    EXPECT_FALSE(tags.hasAnyTag());

    tags.AddTag("Door");
    tags.AddTag("Door");
    // The name "Door" twice and the number 9 once keep a single 9. Wall (8) follows it, giving {9,
    // 8}.
    tags.AddTag(9);
    tags.AddTag("Wall");
    EXPECT_EQ(Numbers(tags), (std::vector<int>{9, 8}));
    EXPECT_TRUE(tags.hasTag("Door"));
    EXPECT_TRUE(tags.hasTag(Memory::String("Wall")));
    EXPECT_FALSE(tags.hasTag("door"));

    tags.RemoveTag("Door");
    // Removal works by name or by number. The list stays in place, empty.
    tags.RemoveTag(8);
    EXPECT_EQ(Numbers(tags), std::vector<int>{});
    EXPECT_TRUE(tags.hasAnyTag()); // the list stays, empty
    EXPECT_FALSE(tags.hasTag("Door"));

    // An unknown name is -1, and asking for another unknown name finds it.
    tags.AddTag("NotATag");
    EXPECT_EQ(Numbers(tags), std::vector<int>{-1});
    // Both unknown names map to -1, so asking for a different unknown name matches the -1 already
    // stored.
    EXPECT_TRUE(tags.hasTag("AlsoNotATag"));
}

TEST_F(EntityTagTest, SetComparisons)
{
    const EntityTag none;
    const EntityTag empty = []
    {
        EntityTag t;
        t.Load(ParseJson("[]"));
        return t;
    }();
    const EntityTag playerFeet = Tags({"Player", "Feet"});
    const EntityTag feetPlayer = Tags({"Feet", "Player"});
    const EntityTag player = Tags({"Player"});
    const EntityTag playerEnemy = Tags({"Player", "Enemy"});

    // hasTags: every tag of the argument is in this set; sets without a list match nothing.
    EXPECT_TRUE(playerFeet.hasTags(player));
    EXPECT_FALSE(player.hasTags(playerFeet));
    // Every set with a list contains the empty list.
    EXPECT_TRUE(playerFeet.hasTags(empty));
    EXPECT_FALSE(playerFeet.hasTags(none));
    EXPECT_FALSE(none.hasTags(player));
    EXPECT_FALSE(none.hasTags(empty));
    EXPECT_FALSE(none.hasTags(none));

    // Equality: same numbers in any order, both with lists.
    EXPECT_TRUE(playerFeet == feetPlayer);
    EXPECT_FALSE(playerFeet != feetPlayer);
    EXPECT_FALSE(playerFeet == playerEnemy);
    EXPECT_FALSE(playerFeet == player);
    // Two empty lists compare equal.
    EXPECT_TRUE(empty == empty);
    // A set without a list is unequal even to itself. != still gives the opposite of ==, so the
    // pair stays consistent.
    EXPECT_FALSE(none == none);
    EXPECT_TRUE(none != none);
    EXPECT_FALSE(none == empty);
}

TEST_F(EntityTagTest, CopiesAreIndependent)
{
    EntityTag original = Tags({"Block"});
    EntityTag copy(original);
    // The copy owns its own list, so adding Tile (6) to it leaves the original at {5}.
    copy.AddTag("Tile");
    EXPECT_EQ(Numbers(original), std::vector<int>{5});
    EXPECT_EQ(Numbers(copy), (std::vector<int>{5, 6}));

    EntityTag assigned = Tags({"Hole"});
    assigned = original;
    // Assignment copies the list too, so removing Block from the original afterwards leaves
    // assigned at {5}.
    original.RemoveTag("Block");
    EXPECT_EQ(Numbers(assigned), std::vector<int>{5});

    // Copying a set without a list drops the target's list.
    assigned = EntityTag();
    EXPECT_FALSE(assigned.hasAnyTag());
    // A copy of a set without a list also has no list.
    EXPECT_FALSE(EntityTag(EntityTag()).hasAnyTag());
}

TEST_F(EntityTagTest, SaveWritesNamesInListOrder)
{
    // A set without a list saves as JSON null; an empty list saves as [].
    EXPECT_TRUE(EntityTag().Save().isNull());

    EntityTag tags;
    tags.Load(ParseJson("[]"));
    EXPECT_EQ(tags.Save(), ParseJson("[]"));

    tags.Load(ParseJson(R"(["Water", "Feet", "MAX_TAGS"])"));
    const Json::Value saved = tags.Save();
    // Names are written in list order, not number order: Water, Feet, MAX_TAGS.
    EXPECT_EQ(saved, ParseJson(R"(["Water", "Feet", "MAX_TAGS"])"));
    EntityTag back;
    back.Load(saved);
    // Loading what Save wrote gives the same numbers in the same order.
    EXPECT_EQ(Numbers(back), Numbers(tags));

    // Numbers without a name are left out, with a warning.
    EntityTag unknown = Tags({"Slope", "Unknown", "Stairs"});
    ::testing::internal::CaptureStdout();
    // The -1 stored for "Unknown" has no name, so it disappears between Slope and Stairs, and
    // loading this output again would not bring it back.
    EXPECT_EQ(unknown.Save(), ParseJson(R"(["Slope", "Stairs"])"));
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("WARNING EntityTag::Save: "), std::string::npos);
}
