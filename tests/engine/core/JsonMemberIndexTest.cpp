#include "core/JsonMemberIndex.h"

#include <gtest/gtest.h>

#include <string>

#include <json/reader.h>

namespace
{

Json::Value Parse(const std::string& text)
{
    Json::Value value;
    EXPECT_TRUE(Json::Reader().parse(text, value)) << text;
    return value;
}

// Whatever the index holds, a look-up answers what the library's own look-up answers: the same member
// (by address) or null, for names that share lengths, prefixes or last letters, and for objects too large
// to be gathered.
TEST(JsonMemberIndexTest, LookUpsAnswerAsTheLibraryDoes)
{
    // Objects of 20 members and of exactly as many as the index holds.
    const auto members = [](int count)
    {
        std::string text = "{";
        for (int i = 0; i < count; ++i)
            text += (i ? ", \"m" : "\"m") + std::to_string(i) + "\": " + std::to_string(i);
        return text + "}";
    };
    const std::string large = members(20);
    const std::string full = members(static_cast<int>(JsonMemberIndex::MAX_MEMBERS));
    // Names compared word by word: equal lengths that differ in the first, a middle or the last byte.
    const char* const names[] = {"ab",
                                 "ba",
                                 "abc",
                                 "a",
                                 "",
                                 "m1",
                                 "m15",
                                 "m19",
                                 "m20",
                                 "class Entity",
                                 "x",
                                 "abcd",
                                 "xbcd",
                                 "abcx",
                                 "abcdefgh",
                                 "xbcdefgh",
                                 "abcdefgx",
                                 "abcdefghi",
                                 "abcdxfghi",
                                 "abcdefghx",
                                 "translation",
                                 "tramslation",
                                 "translatiom",
                                 "class BenchMoverCmp",
                                 "class BenchLabelCmp",
                                 "class BenchMoverCmq"};
    for (const std::string& text :
         {std::string(R"({"ab": 1, "ba": 2, "abc": {"x": 3}, "": 4, "class Entity": 5})"), std::string("{}"),
          std::string(
              R"({"abcd": 1, "abcdefgh": 2, "abcdefghi": 3, "translation": 4, "class BenchMoverCmp": 5})"),
          large, full})
    {
        const Json::Value value = Parse(text);
        const JsonMemberIndex index(value);
        EXPECT_EQ(index.isIndexed(), value.size() <= JsonMemberIndex::MAX_MEMBERS) << text;
        for (const char* name : names)
        {
            const Json::Value* expected = value.find(name, name + std::string(name).size());
            EXPECT_EQ(index.find(name), expected) << text << " / " << name;
            EXPECT_EQ(&index[name], expected ? expected : &Json::Value::nullSingleton())
                << text << " / " << name;
        }
    }
}

// A value that is not an object is not gathered: null finds nothing, and anything else raises the
// library's error, as a look-up in it always did.
TEST(JsonMemberIndexTest, ValuesThatAreNotObjectsBehaveAsInTheLibrary)
{
    const Json::Value null;
    const JsonMemberIndex nothing(null);
    EXPECT_FALSE(nothing.isIndexed());
    EXPECT_TRUE(nothing["name"].isNull());
    EXPECT_EQ(nothing.find("name"), nullptr);

    const Json::Value number(3);
    const JsonMemberIndex scalar(number);
    EXPECT_FALSE(scalar.isIndexed());
    EXPECT_THROW(scalar["name"], Json::LogicError);
}

} // namespace
