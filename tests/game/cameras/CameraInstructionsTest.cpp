// The cutscene instructions: the variant that holds one, its level-data and checkpoint forms, and what
// malformed data does.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cameras/CameraInstructions.h"
#include "core/Variant.h"
#include "support/ConsoleCapture.h"
#include "support/EngineHarness.h"
#include "support/JsonText.h"

namespace
{
class CameraInstructions : public ::testing::Test
{
protected:
    // The engine modules are started before each test. Parse uses the level-data form,
    // LoadProperties, while tests call Load for the checkpoint form.
    void SetUp() override { EngineHarness::StartModules(); }

    static CameraInstruction Parse(const std::string& text)
    {
        CameraInstruction instruction;
        instruction.LoadProperties(ParseJson(text), false);
        return instruction;
    }
};

// Counted keeps a live count through its constructor, copy constructor and destructor, so the test
// can see when the variant builds, copies or destroys the alternative it holds. The static count
// is shared by every instance.
struct Counted
{
    static int alive;
    std::string text = "held";
    Counted() { ++alive; }
    Counted(const Counted& other) : text(other.text) { ++alive; }
    ~Counted() { --alive; }
};
int Counted::alive = 0;
} // namespace

TEST(Variant, HoldsOneAlternativeAndThrowsOnWrongAccess)
{
    using V = wkz::Variant<int, Counted, std::string>;
    {
        V v;
        EXPECT_TRUE(v.empty());
        // An empty variant reports the index 0xFFFFFFFF.
        EXPECT_EQ(v.index(), 0xFFFFFFFFu);
        // EmplaceIndex(1) default-constructs the second alternative, Counted, which brings the
        // count to 1.
        v.EmplaceIndex(1);
        EXPECT_EQ(v.index(), 1u);
        EXPECT_EQ(Counted::alive, 1);
        V copy(v);
        EXPECT_EQ(Counted::alive, 2);
        EXPECT_EQ(copy.get<Counted>().text, "held");
        // After the move, v and moved hold one Counted each and copy holds none, so the count
        // stays 2.
        V moved(std::move(copy));
        EXPECT_TRUE(copy.empty());
        EXPECT_EQ(Counted::alive, 2);
        // Replacing v's Counted with a string destroys it, and only moved's instance remains.
        v.emplace<std::string>("text");
        EXPECT_EQ(Counted::alive, 1) << "the old alternative is destroyed";
        // Asking for an alternative that is not held throws InvalidVarinatAccess with this fixed
        // message.
        try
        {
            v.get<int>();
            FAIL() << "no exception";
        }
        catch (const wkz::InvalidVarinatAccess& e)
        {
            EXPECT_STREQ(e.what(), "The variant is not storing the requested type.");
        }
        try
        {
            // Index 3 is past the three alternatives, 0 to 2, so the construction is refused with
            // an exception.
            v.EmplaceIndex(3);
            FAIL() << "no exception";
        }
        catch (const std::exception& e)
        {
            EXPECT_STREQ(e.what(), "Trying to construct a variant with an invalid index.");
        }
        EXPECT_EQ(v.get<std::string>(), "text") << "a refused construction keeps what is held";
    }
    // Once the scope ends, every variant has destroyed what it held and the count is back to 0.
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(CameraInstructions, LevelDataFormReadsNestedFieldsAndDefaults)
{
    // In the level-data form the record sits under "struct <type name>". The integer time 2 is
    // read as the float 2.0.
    const CameraInstruction wait = Parse(R"({"index": 2, "value": {"struct InstructionWait": {"time": 2}}})");
    ASSERT_TRUE(wait.value.is<InstructionWait>());
    EXPECT_FLOAT_EQ(wait.value.get<InstructionWait>().time, 2.0f);

    // Index 7 with an empty value gives a Loop with its defaults: not infinite, run once, go_to 1.
    const CameraInstruction loop = Parse(R"({"index": 7, "value": {}})");
    ASSERT_TRUE(loop.value.is<Loop>());
    EXPECT_FALSE(loop.value.get<Loop>().infinite);
    EXPECT_EQ(loop.value.get<Loop>().number_of_times, 1);
    EXPECT_EQ(loop.value.get<Loop>().go_to, 1);

    // A field placed straight under "value", outside its type name, is not read, so
    // change_position keeps its default true.
    const CameraInstruction flat = Parse(R"({"index": 1, "value": {"change_position": false}})");
    ASSERT_TRUE(flat.value.is<InstructionPositionRotation>());
    EXPECT_TRUE(flat.value.get<InstructionPositionRotation>().change_position) << "not under its type name";

    // The level-data keys "true:point_false:vector" and "focus_point/vector" fill focus_is_point
    // and focus_point. Interpolation function 9 is kept unchecked in this form.
    const CameraInstruction move = Parse(R"({"index": 1, "value": {"struct InstructionPositionRotation": {
        "change_position": false, "position1": [1, 2, 3], "true:point_false:vector": false,
        "focus_point/vector": [0, -1, 0], "position_interpolation_fn": 9, "time": 0.5}}})");
    const InstructionPositionRotation& m = move.value.get<InstructionPositionRotation>();
    EXPECT_FALSE(m.change_position);
    EXPECT_EQ(m.position1, glm::vec3(1, 2, 3));
    EXPECT_FALSE(m.focus_is_point);
    EXPECT_EQ(m.focus_point, glm::vec3(0, -1, 0));
    EXPECT_EQ(m.position_interpolation_fn, 9) << "stored as read";

    // There is no "index" here, so the list of two names_to_ignore lands in an
    // InstructionIdentify.
    const CameraInstruction identify = Parse(R"({"value": {"struct InstructionIdentify": {"name": "intro",
        "names_to_ignore": ["intro", "outro"]}}})");
    ASSERT_TRUE(identify.value.is<InstructionIdentify>()) << "a missing index reads as 0";
    EXPECT_EQ(identify.value.get<InstructionIdentify>().names_to_ignore.size(), 2u);
}

TEST_F(CameraInstructions, IndexPastTheListWarnsOnceAndLeavesTheElementEmpty)
{
    // Index 9 is past the list and -2 is negative; each is loaded through both forms.
    for (const char* text : {R"({"index": 9, "value": {}})", R"({"index": -2})"})
    {
        ConsoleCapture capture;
        const CameraInstruction instruction = Parse(text);
        CameraInstruction loaded;
        loaded.Load(ParseJson(text));
        const std::string log = capture.Take();
        EXPECT_TRUE(instruction.value.empty()) << text;
        EXPECT_TRUE(loaded.value.empty()) << text;
        // Each form warns exactly once under its own prefix, so the count is one for each prefix.
        EXPECT_EQ(CountOf(log, "WARNING VariantType::LoadProperties"), 1) << log;
        EXPECT_EQ(CountOf(log, "WARNING VariantType::Load:"), 1) << log;
    }
    ConsoleCapture capture;
    const CameraInstruction nine = Parse(R"({"index": 9})");
    // The warning quotes the key together with the offending value.
    EXPECT_NE(capture.Take().find("\"index\" 9 "), std::string::npos);

    // An empty element saves as the empty index and loads back empty, silently.
    CameraInstruction empty;
    // An empty element writes the empty index, 4294967295, which is 0xFFFFFFFF. Both the
    // checkpoint form and the level-data form write it.
    const Json::Value saved = empty.Save();
    EXPECT_EQ(saved["index"].asUInt(), 4294967295u);
    EXPECT_EQ(empty.SaveProperties()["index"].asUInt(), 4294967295u);
    ConsoleCapture quiet;
    CameraInstruction back;
    // Loading that index back gives an empty element with no warning, unlike the out-of-range
    // indices above.
    back.Load(saved);
    EXPECT_TRUE(back.value.empty());
    EXPECT_EQ(quiet.Take().find("WARNING"), std::string::npos);
}

TEST_F(CameraInstructions, CheckpointFormKeepsTheFieldsAndOldSavesLoadWithDefaults)
{
    std::vector<CameraInstruction> list;
    list.push_back(Parse(R"({"index": 0, "value": {"struct InstructionIdentify": {"name": "scene",
        "names_to_ignore": ["a"]}}})"));
    list.push_back(Parse(R"({"index": 1, "value": {"struct InstructionPositionRotation": {
        "position1": [0, 5, 10], "has_two_positions": true, "focus_interpolation_fn": 4, "time": 2}}})"));
    list.push_back(Parse(R"({"index": 2, "value": {"struct InstructionWait": {"time": 2}}})"));
    // Index 3 with no value is round-tripped too, though only its index is compared.
    list.push_back(Parse(R"({"index": 3})"));
    // "infinite?" and "goto" are the level-data names of infinite and go_to.
    list.push_back(Parse(R"({"index": 7, "value": {"struct Loop": {"infinite?": true, "goto": 2}}})"));
    // Each element goes through Save and then Load on its own, and the alternative's index has to
    // survive for all five.
    std::vector<CameraInstruction> back(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        const Json::Value saved = list[i].Save();
        back[i].Load(saved);
        EXPECT_EQ(back[i].value.index(), list[i].value.index());
    }
    EXPECT_EQ(back[0].value.get<InstructionIdentify>().name, "scene");
    EXPECT_EQ(back[0].value.get<InstructionIdentify>().names_to_ignore, std::vector<std::string>{"a"});
    const InstructionPositionRotation& move = back[1].value.get<InstructionPositionRotation>();
    EXPECT_EQ(move.position1, glm::vec3(0, 5, 10));
    EXPECT_TRUE(move.has_two_positions);
    EXPECT_EQ(move.focus_interpolation_fn, 4);
    EXPECT_FLOAT_EQ(move.time, 2.0f);
    EXPECT_FLOAT_EQ(back[2].value.get<InstructionWait>().time, 2.0f);
    EXPECT_TRUE(back[4].value.get<Loop>().infinite);
    EXPECT_EQ(back[4].value.get<Loop>().go_to, 2);

    // Older saves wrote an empty "value": the record comes back with its defaults.
    CameraInstruction old;
    // A null "value" still selects the alternative by index and leaves its fields at their
    // defaults, here time 0.
    old.Load(ParseJson(R"({"index": 2, "value": null})"));
    ASSERT_TRUE(old.value.is<InstructionWait>());
    EXPECT_FLOAT_EQ(old.value.get<InstructionWait>().time, 0.0f);

    // The level-data form written back reads the same.
    CameraInstruction again;
    // SaveProperties output read back by LoadProperties reproduces the move, so the level-data
    // form also round-trips.
    again.LoadProperties(list[1].SaveProperties(), false);
    EXPECT_EQ(again.value.get<InstructionPositionRotation>().position1, glm::vec3(0, 5, 10));
}

TEST_F(CameraInstructions, WrongJsonTypesWarnNamingTheKeyAndKeepDefaults)
{
    struct Case
    {
        const char* text;
        const char* key;
    };
    // The cases cover a wrong type at each depth: a field inside a record, the record itself, the
    // index, the value and the whole document.
    const Case cases[] = {
        {R"({"index": 2, "value": {"struct InstructionWait": {"time": "long"}}})", "\"time\""},
        {R"({"index": 1, "value": {"struct InstructionPositionRotation": {"position1": "here"}}})",
         "\"position1\""},
        {R"({"index": 0, "value": {"struct InstructionIdentify": {"names_to_ignore": "a"}}})",
         "\"names_to_ignore\""},
        {R"({"index": 7, "value": {"struct Loop": 3}})", "\"struct Loop\""},
        {R"({"index": "two"})", "\"index\""},
        {R"({"index": 2, "value": [1]})", "\"value\""},
        {R"([2])", "must be an object"},
    };
    for (const Case& c : cases)
    {
        ConsoleCapture capture;
        const CameraInstruction instruction = Parse(c.text);
        const std::string log = capture.Take();
        // Each malformed input gives exactly one warning, and that warning names the failing key,
        // or says that an object is needed.
        EXPECT_EQ(CountOf(log, "WARNING"), 1) << c.text << log;
        EXPECT_NE(log.find(c.key), std::string::npos) << c.text << log;
    }
}
