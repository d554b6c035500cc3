// The cutscene trigger: which contacts and signals send its lists, its once-only cases and their
// checkpoint entries.

#include "CutsceneLevel.h"
#include "core/Property.h"
#include "framework/PuzzleEvents.h"
#include "physics/CollisionEvents.h"
#include "support/ConsoleCapture.h"

class CameraLogicForwarderTest : public CutsceneLevel
{
protected:
    void Touch(const std::shared_ptr<Entity>& other, bool start)
    {
        if (start)
            trigger->HandleEvent(CollisionStartedEvent(trigger, other, glm::vec3(0, 0, 1), 0.1f));
        else
            trigger->HandleEvent(CollisionEndedEvent(trigger, other, glm::vec3(0, 0, 1), 0.1f));
    }
    void Signal(bool on) { trigger->HandleEvent(ReactiveButtonStateChangeEvent(nullptr, on)); }
    const Json::Value& BlockData(const Json::Value& document) const
    {
        return CheckpointRecords::getEntityData(document, "camera_block_data", *trigger);
    }
};

TEST_F(CameraLogicForwarderTest, OnceOnlyEnterIsUsedByThePlayerAloneAndStaysUsedAcrossARestart)
{
    EXPECT_TRUE(BlockData(TakeCheckpoint()).isNull()) << "nothing before use";

    CameraEventLog log;
    Touch(Find("block"), true);
    EXPECT_EQ(log.scripts, 0);
    EXPECT_FALSE(forwarder->isUsed(CameraLogicForwarderCmp::Enter)) << "a block does not use the case up";

    Touch(body, true);
    EXPECT_EQ(log.scripts, 1);
    EXPECT_TRUE(scripted->isActive()) << "the intro runs";
    engine->RunFrames(static_cast<unsigned>(2.2f / DT));
    EXPECT_FALSE(scripted->isActive());
    Touch(body, true);
    EXPECT_EQ(log.scripts, 1) << "once only";

    const Json::Value document = TakeCheckpoint();
    const Json::Value& entry = BlockData(document);
    ASSERT_TRUE(entry.isObject());
    EXPECT_EQ(entry.getMemberNames(), std::vector<std::string>{"used_enter"}) << "only true flags";
    EXPECT_TRUE(entry["used_enter"].asBool());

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
    ASSERT_TRUE(engine->RunUntil([&] { return scripted->isActive(); }, 240));
    EXPECT_FALSE(player->isActive()) << "frozen for the cutscene";
    ReleaseKeys();
    EXPECT_TRUE(engine->RunUntil([&] { return player->isActive(); }, 240));
}

TEST_F(CameraLogicForwarderTest, ExitAndSignalCasesSendTheirOwnLists)
{
    forwarder->getInstructions(CameraLogicForwarderCmp::Enter).clear();
    forwarder->getInstructions(CameraLogicForwarderCmp::Exit) = Script(IntroScript());
    CameraEventLog log;
    Touch(body, true);
    EXPECT_EQ(log.scripts, 0) << "an exit list is not sent on entering";
    Touch(body, false);
    EXPECT_EQ(log.scripts, 1);
    EXPECT_TRUE(forwarder->isUsed(CameraLogicForwarderCmp::Enter)) << "the case happened, with an empty list";

    forwarder->getInstructions(CameraLogicForwarderCmp::ButtonOn) = Script(IntroScript());
    Signal(true);
    EXPECT_EQ(log.scripts, 2);
    Signal(false);
    EXPECT_EQ(log.scripts, 2);
    EXPECT_TRUE(forwarder->isUsed(CameraLogicForwarderCmp::ButtonOff));
    Signal(true);
    EXPECT_EQ(log.scripts, 3) << "not once-only";

    const Json::Value document = TakeCheckpoint();
    EXPECT_EQ(BlockData(document).size(), 4u);
}

TEST_F(CameraLogicForwarderTest, MalformedOverridesWarnAndKeepTheirValues)
{
    ConsoleCapture capture;
    Property::LoadProperties(*forwarder, ParseJson(R"({"class CameraLogicForwarderCmp": {
        "variadic_instructions_on_exit": {"index": 2}, "exit_works_only_once": "yes",
        "variadic_instructions_on_button_on": [{"index": 2, "value": {"struct InstructionWait": {"time": "x"}}}, 3]}})"),
                             false);
    const std::string log = capture.Take();
    EXPECT_NE(log.find("\"variadic_instructions_on_exit\""), std::string::npos) << log;
    EXPECT_NE(log.find("\"exit_works_only_once\""), std::string::npos) << log;
    EXPECT_NE(log.find("\"time\""), std::string::npos) << log;
    EXPECT_NE(log.find("must be an object"), std::string::npos) << log;
    EXPECT_TRUE(forwarder->getInstructions(CameraLogicForwarderCmp::Exit).empty());
    const InstructionList& on = forwarder->getInstructions(CameraLogicForwarderCmp::ButtonOn);
    ASSERT_EQ(on.size(), 2u);
    EXPECT_FLOAT_EQ(on[0].value.get<InstructionWait>().time, 0.0f);
    EXPECT_TRUE(on[1].value.empty());
}
