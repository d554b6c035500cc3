// The cutscene trigger: which contacts and signals send its lists, its once-only cases and their
// checkpoint entries.

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "CutsceneLevel.h"
#include "core/Property.h"
#include "framework/PuzzleEvents.h"
#include "physics/CollisionEvents.h"
#include "support/ConsoleCapture.h"

class CameraLogicForwarderTest : public CutsceneLevel
{
protected:
    // Collision events are sent straight to the trigger's HandleEvent, with fixed contact values,
    // so no physics step is needed.
    void Touch(const std::shared_ptr<Entity>& other, bool start)
    {
        if (start)
            trigger->HandleEvent(CollisionStartedEvent(trigger, other, glm::vec3(0, 0, 1), 0.1f));
        else
            trigger->HandleEvent(CollisionEndedEvent(trigger, other, glm::vec3(0, 0, 1), 0.1f));
    }
    // The button signal comes with a null sender, and "on" picks between the ButtonOn and
    // ButtonOff cases.
    void Signal(bool on) { trigger->HandleEvent(ReactiveButtonStateChangeEvent(nullptr, on)); }
    // This fetches the trigger's entry under "camera_block_data" in a checkpoint document.
    const Json::Value& BlockData(const Json::Value& document) const
    {
        return CheckpointRecords::getEntityData(document, "camera_block_data", *trigger);
    }
};

TEST_F(CameraLogicForwarderTest, OnceOnlyEnterIsUsedByThePlayerAloneAndStaysUsedAcrossARestart)
{
    EXPECT_TRUE(BlockData(TakeCheckpoint()).isNull()) << "nothing before use";

    CameraEventLog log;
    // A contact from the entity named "block" sends no script and leaves the Enter case unused.
    Touch(Find("block"), true);
    EXPECT_EQ(log.scripts, 0);
    EXPECT_FALSE(forwarder->isUsed(CameraLogicForwarderCmp::Enter)) << "a block does not use the case up";

    Touch(body, true);
    EXPECT_EQ(log.scripts, 1);
    EXPECT_TRUE(scripted->isActive()) << "the intro runs";
    // About 2.2 s of frames are run, enough for the intro to finish and the scripted camera to
    // deactivate.
    engine->RunFrames(static_cast<unsigned>(2.2f / DT));
    EXPECT_FALSE(scripted->isActive());
    Touch(body, true);
    EXPECT_EQ(log.scripts, 1) << "once only";

    const Json::Value document = TakeCheckpoint();
    const Json::Value& entry = BlockData(document);
    ASSERT_TRUE(entry.isObject());
    // Only flags that are true are written, so the entry holds the single key used_enter.
    EXPECT_EQ(entry.getMemberNames(), std::vector<std::string>{"used_enter"}) << "only true flags";
    EXPECT_TRUE(entry["used_enter"].asBool());

    // The level restarts and the stored flag is loaded back, so a second entry after the restart
    // still sends nothing.
    Start();
    LoadCheckpoint(document);
    CameraEventLog after;
    Touch(body, true);
    EXPECT_TRUE(forwarder->isUsed(CameraLogicForwarderCmp::Enter));
    EXPECT_EQ(after.scripts, 0) << "used after the restart too";
}

TEST_F(CameraLogicForwarderTest, WalkingIntoTheVolumeStartsTheIntro)
{
    Hold(SDLK_w);
    // Holding W walks the protagonist into the volume. Both waits allow at most 240 frames.
    ASSERT_TRUE(engine->RunUntil([&] { return scripted->isActive(); }, 240));
    EXPECT_FALSE(player->isActive()) << "frozen for the cutscene";
    ReleaseKeys();
    EXPECT_TRUE(engine->RunUntil([&] { return player->isActive(); }, 240));
}

TEST_F(CameraLogicForwarderTest, ExitAndSignalCasesSendTheirOwnLists)
{
    // Enter gets an empty list and Exit gets the intro, to show that each case sends only its own
    // list.
    forwarder->getInstructions(CameraLogicForwarderCmp::Enter).clear();
    forwarder->getInstructions(CameraLogicForwarderCmp::Exit) = Script(IntroScript());
    CameraEventLog log;
    Touch(body, true);
    EXPECT_EQ(log.scripts, 0) << "an exit list is not sent on entering";
    Touch(body, false);
    EXPECT_EQ(log.scripts, 1);
    // Entering still marks Enter as used even though its list is empty.
    EXPECT_TRUE(forwarder->isUsed(CameraLogicForwarderCmp::Enter)) << "the case happened, with an empty list";

    forwarder->getInstructions(CameraLogicForwarderCmp::ButtonOn) = Script(IntroScript());
    // ButtonOn now has a list. ButtonOff has none, so the off signal sends nothing but is still
    // recorded as used.
    Signal(true);
    EXPECT_EQ(log.scripts, 2);
    Signal(false);
    EXPECT_EQ(log.scripts, 2);
    EXPECT_TRUE(forwarder->isUsed(CameraLogicForwarderCmp::ButtonOff));
    Signal(true);
    EXPECT_EQ(log.scripts, 3) << "not once-only";

    const Json::Value document = TakeCheckpoint();
    // All four cases have happened by now, and each has a flag in the checkpoint entry.
    EXPECT_EQ(BlockData(document).size(), 4u);
}

TEST_F(CameraLogicForwarderTest, MalformedOverridesWarnAndKeepTheirValues)
{
    ConsoleCapture capture;
    // An object where a list belongs, a string where a bool belongs, a bad field inside one list
    // element, and a number as the second element.
    Property::LoadProperties(*forwarder, ParseJson(R"({"class CameraLogicForwarderCmp": {
        "variadic_instructions_on_exit": {"index": 2}, "exit_works_only_once": "yes",
        "variadic_instructions_on_button_on": [{"index": 2, "value": {"struct InstructionWait": {"time": "x"}}}, 3]}})"),
                             false);
    const std::string log = capture.Take();
    EXPECT_NE(log.find("\"variadic_instructions_on_exit\""), std::string::npos) << log;
    EXPECT_NE(log.find("\"exit_works_only_once\""), std::string::npos) << log;
    EXPECT_NE(log.find("\"time\""), std::string::npos) << log;
    EXPECT_NE(log.find("must be an object"), std::string::npos) << log;
    // The exit list refused as a whole stays empty.
    EXPECT_TRUE(forwarder->getInstructions(CameraLogicForwarderCmp::Exit).empty());
    const InstructionList& on = forwarder->getInstructions(CameraLogicForwarderCmp::ButtonOn);
    // The button-on list keeps both elements: the first with time at its default 0, the second
    // left empty.
    ASSERT_EQ(on.size(), 2u);
    EXPECT_FLOAT_EQ(on[0].value.get<InstructionWait>().time, 0.0f);
    EXPECT_TRUE(on[1].value.empty());
}

TEST_F(CameraLogicForwarderTest, HostileLevelValuesAreRefusedOnceEachAndTheLevelRuns)
{
    const char* identify = R"({"index": 0, "value": {"struct InstructionIdentify": {"name": "hostile"}}})";
    // Each case puts one value outside its field's type or range into one entity of the level
    // document. Examples are 1e39, which is beyond float range, and a goto of -2147483648 in a
    // list of two.
    const struct
    {
        const char* entity;
        const char* type; // the override level, "class <component>"
        const char* key;
        std::string value;
        const char* warning; // the one warning, naming the value
    } cases[] = {
        {"Dirozurad_feet", "class PlayerControlCmp", "max_jogging_speed", R"({"fast": true})",
         "the override \"max_jogging_speed\" of class PlayerControlCmp has the wrong JSON type; it is "
         "ignored "
         "(value {\"fast\":true}"},
        {"camera", "class PlayerCameraControlCmp", "max_angle", "1e39",
         "the override \"max_angle\" of class PlayerCameraControlCmp has the wrong JSON type; it is ignored "
         "(value 1e+39"},
        {"camera", "class ScriptableCameraControl", "position1", "[1e308, 0, 0]",
         "the override \"position1\" of class ScriptableCameraControl has the wrong JSON type; it is ignored "
         "(value [1e+308,0,0]"},
        {"intro_trigger", "class CameraLogicForwarderCmp", "variadic_instructions_on_exit",
         std::string("[") + identify + R"(, {"index": 7, "value": {"struct Loop": {"goto": -2147483648}}}])",
         "\"goto\" -2147483648 of the Loop at 1 names no instruction of the list (0 to 1)"},
        {"intro_trigger", "class CameraLogicForwarderCmp", "variadic_instructions_on_button_on",
         std::string("[") + identify +
             R"(, {"index": 7, "value": {"struct Loop": {"number_of_times": 1e308}}}])",
         "the override \"number_of_times\" of struct Loop has the wrong JSON type; it is ignored (value "
         "1e+308"},
        {"intro_trigger", "class CameraLogicForwarderCmp", "variadic_instructions_on_button_off",
         std::string("[") + identify +
             R"(, {"index": 1, "value": {"struct InstructionPositionRotation": {"position_interpolation_fn": -1}}}])",
         "the override \"position_interpolation_fn\" of struct InstructionPositionRotation has the wrong "
         "JSON "
         "type; it is ignored (value -1"},
        {"intro_trigger", "class CameraLogicForwarderCmp", "variadic_instructions_on_enter",
         std::string("[") + identify +
             R"(, {"index": 4}, {"index": 1, "value": {"struct InstructionPositionRotation":
             {"position1": [1, 4, 2], "position_interpolation_fn": 99, "time": 0.2}}}])",
         "\"position_interpolation_fn\" 99 of the InstructionPositionRotation at 2 is past the "
         "easing table (0 to 8); the default 0 is used"},
    };

    // The level's own warnings on a restart (animations and shaders the test data lacks), for the count
    // below.
    Start();
    // The warnings of a clean restart form the baseline for the total checked below.
    const int usual = CountOf(engine->LogSinceStart(), "WARNING");

    // Every hostile value in the level's document at once.
    const std::string path = folder->path() + "/cutscenes_test.spaces";
    // The level's spaces file is read, edited in place and written back, so the next Start loads
    // the hostile values.
    Json::Value spaces;
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        spaces = ParseJson(text.str());
    }
    for (const auto& c : cases)
    {
        bool found = false;
        // Entities are matched by their "class Entity" name, and every match gets the override
        // under its override level.
        for (Json::Value& space : spaces)
            for (Json::Value& entry : space["objects"])
                if (entry["properties"]["class Entity"]["name"].asString() == c.entity)
                {
                    entry["properties"][c.type][c.key] = ParseJson(c.value);
                    found = true;
                }
        ASSERT_TRUE(found) << c.entity;
    }
    // The edited document replaces the file before the level is started again.
    std::ofstream(path) << spaces.toStyledString();

    Start();
    const std::string log = engine->LogSinceStart();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        // Each refusal is logged exactly once, and its line has to name the file and the entity it
        // came from.
        ASSERT_EQ(CountOf(log, c.warning), 1) << log;
        const std::size_t at = log.find(c.warning);
        const std::string line = log.substr(at, log.find('\n', at) - at);
        EXPECT_NE(line.find("cutscenes_test.spaces\", entity \"" + std::string(c.entity) + "\""),
                  std::string::npos)
            << line;
    }
    // Seven warnings are added on top of the baseline, and no other warning follows from them.
    EXPECT_EQ(CountOf(log, "WARNING"), usual + static_cast<int>(std::size(cases))) << log;

    // The rest loads and the level plays.
    const InstructionList& exit = forwarder->getInstructions(CameraLogicForwarderCmp::Exit);
    // The exit list keeps both elements; the Loop whose goto was refused stays empty.
    ASSERT_EQ(exit.size(), 2u);
    EXPECT_TRUE(exit[1].value.empty()) << "the refused loop is left empty";
    ASSERT_EQ(forwarder->getInstructions(CameraLogicForwarderCmp::ButtonOn).size(), 2u);
    // The refused number_of_times leaves the Loop with its default count of 1.
    EXPECT_EQ(
        forwarder->getInstructions(CameraLogicForwarderCmp::ButtonOn)[1].value.get<Loop>().number_of_times,
        1);
    // Both button cases and both contact cases run their lists, and all 30 following frames must
    // still be played.
    for (bool on : {true, false})
        Signal(on);
    Touch(protagonist, true);
    Touch(protagonist, false);
    EXPECT_EQ(engine->RunFrames(30), 30u) << "the level plays on";
    // The move whose easing was refused runs, linearly.
    Touch(body, true);
    // Entering sends the enter list, which holds the identify, the index 4 element and the move to
    // (1, 4, 2) over 0.2 s, whose easing 99 fell back to 0.
    EXPECT_TRUE(scripted->isActive());
    // 0.3 s of frames is longer than the 0.2 s move, so the camera must already stand at
    // position1.
    EXPECT_EQ(engine->RunFrames(static_cast<unsigned>(0.3f / DT)), static_cast<unsigned>(0.3f / DT));
    EXPECT_LT(glm::length(CameraPos() - glm::vec3(1, 4, 2)), 1e-3f);
}
