// The scripted camera: cutscene and static-camera scripts, their steps and loops, the track, the focus,
// and its snapshot through the player's checkpoint record.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "CutsceneLevel.h"
#include "cameras/PlayerCameraControlCmp.h"
#include "support/ConsoleCapture.h"

namespace
{
// A static-camera script: identify "name", ChangeToStaticCamera, then the given instructions.
std::string StaticScript(const std::string& name, const std::string& rest)
{
    // Builds the JSON text of a script: an identify with the given name at index 0, the bare
    // {"index": 4} at index 1, then the caller's instructions from index 2 on. For example,
    // StaticScript("c", SNAP) gives three instructions with SNAP at index 2, and an empty rest
    // adds no trailing comma.
    return R"([{"index": 0, "value": {"struct InstructionIdentify": {"name": ")" + name +
           R"("}}}, {"index": 4})" + (rest.empty() ? "" : ", " + rest) + "]";
}

// Jumps the camera to a pose without moving it; the tests count each run of it through the event
// log's "snaps" entries.
const char* SNAP =
    R"({"index": 1, "value": {"struct InstructionPositionRotation": {"change_position": false}}})";
} // namespace

// Adds nothing to CutsceneLevel; the tests below use the camera, scripted, player, protagonist,
// body, engine, Script, Send, Start, DT and checkpoint helpers that it supplies.
class ScriptableCameraTest : public CutsceneLevel
{
};

// Walks a whole cutscene: the Send starts it and stops on the timed move, the move runs over its
// frames without events, and one frame later the remaining instructions hand control back to the
// player camera.
TEST_F(ScriptableCameraTest, CutsceneFreezesThePlayerMovesTheCameraAndHandsBack)
{
    std::shared_ptr<PlayerCameraControlCmp> playerCamera = camera->getComponent<PlayerCameraControlCmp>();
    // Precondition: until a script arrives, the player camera drives and the scripted one is idle.
    ASSERT_TRUE(playerCamera->isActive());
    ASSERT_FALSE(scripted->isActive());
    InstructionList intro = Script(IntroScript());
    // The log records only what happens after it is constructed, so it must exist before the Send
    // to catch the start-up events.
    CameraEventLog log;
    Send(intro);
    // The order matters: the player camera is stored ("store0") before anything else, which is why
    // the stored camera type reads 0 below.
    const std::vector<std::string> started = {"store0",        "player-empty", "cutscene1",    "cutscene0",
                                              "player-camera", "camera3",      "player-empty", "cutscene1"};
    EXPECT_EQ(log.events, started);
    EXPECT_TRUE(scripted->isActive());
    EXPECT_FALSE(playerCamera->isActive());
    EXPECT_FALSE(player->isActive()) << "the player is frozen";
    EXPECT_EQ(player->getStoredCameraType(), 0) << "the player camera was stored";
    EXPECT_EQ(scripted->getScriptName(), "intro");
    // The script stopped on its instruction at index 2, the move that takes 2 seconds (see
    // intro[2] in the last test).
    EXPECT_EQ(scripted->getIterator(), 2);

    log.events.clear();
    // The ceiling covers a last partial frame; with a DT of 1/60 this is 120 frames for the
    // 2-second move.
    const unsigned moveFrames = static_cast<unsigned>(std::ceil(2.0f / DT));
    engine->RunFrames(moveFrames);
    EXPECT_LT(glm::length(CameraPos() - glm::vec3(0, 5, 10)), 1e-3f);
    EXPECT_TRUE(log.events.empty());
    // The camera looks at the player.
    const glm::vec3 view = -camera->getTransform().getZAxis();
    const glm::vec3 toPlayer = glm::normalize(protagonist->getTransform().getTranlation() - CameraPos());
    EXPECT_GT(glm::dot(view, toPlayer), 0.99f);
    // A horizontal X axis means the look-at introduced no roll.
    EXPECT_NEAR(camera->getTransform().getXAxis().y, 0.0f, 1e-4f) << "kept level";

    // One frame past the move, "snaps" is the first event logged, followed by the single switch
    // back.
    engine->RunFrames(1);
    ASSERT_GE(log.events.size(), 2u);
    EXPECT_EQ(log.events[0], "snaps");
    EXPECT_EQ(log.Count("camera2"), 1);
    EXPECT_TRUE(playerCamera->isActive());
    EXPECT_FALSE(scripted->isActive());
    EXPECT_TRUE(player->isActive()) << "the player moves again";
    // An iterator of -1 means no script is running; a lone identify leaves it there as well.
    EXPECT_EQ(scripted->getIterator(), -1);
}

TEST_F(ScriptableCameraTest, ScriptsNeedAnIdentifyAndNamesToIgnoreHoldThemOff)
{
    // No identify at index 0: the whole list is refused, nothing is stored and nothing starts.
    InstructionList noIdentify = Script(R"([{"index": 4}, {"index": 4}])");
    Send(noIdentify);
    EXPECT_FALSE(scripted->isActive());
    EXPECT_TRUE(scripted->getInstructions().empty());

    // The first script is never ignored, whatever its list.
    InstructionList first = Script(
        R"([{"index": 0, "value": {"struct InstructionIdentify": {"name": "a", "names_to_ignore": [""]}}}])");
    Send(first);
    EXPECT_EQ(scripted->getScriptName(), "a");
    EXPECT_EQ(scripted->getIterator(), -1) << "a single identify only names the script";

    InstructionList ignoring = Script(
        R"([{"index": 0, "value": {"struct InstructionIdentify": {"name": "b", "names_to_ignore": ["a"]}}},
                   {"index": 4}])");
    // "b" lists the running script's name "a" among the names to ignore, so it is dropped and "a"
    // stays in place.
    Send(ignoring);
    EXPECT_EQ(scripted->getScriptName(), "a");
    EXPECT_FALSE(scripted->isActive());

    // A script whose name is not listed replaces the current one. Unlike the cutscene, this static
    // camera does not freeze the player.
    InstructionList other = Script(StaticScript("c", SNAP));
    Send(other);
    EXPECT_EQ(scripted->getScriptName(), "c");
    EXPECT_TRUE(scripted->isActive());
    EXPECT_TRUE(player->isActive()) << "a static camera leaves the player playing";
}

// Each script is [identify, 4, SNAP, loop], so goto 2 jumps back to SNAP. A count of 2 gives one
// pass plus two repeats, 3 snaps. Zero, negative or out-of-range targets fall through after a
// single snap.
TEST_F(ScriptableCameraTest, LoopsRunTheirCountPassAtZeroAndNeverSpin)
{
    struct Case
    {
        const char* loop;
        // Snaps expected within the ten frames each case runs.
        int snaps;
    };
    const Case cases[] = {
        {R"({"index": 7, "value": {"struct Loop": {"number_of_times": 2, "goto": 2}}})", 3},
        {R"({"index": 7, "value": {"struct Loop": {"number_of_times": 0, "goto": 2}}})", 1},
        {R"({"index": 7, "value": {"struct Loop": {"number_of_times": -3, "goto": 2}}})", 1},
        {R"({"index": 7, "value": {"struct Loop": {"number_of_times": 1, "goto": 40}}})", 1},
        {R"({"index": 7, "value": {"struct Loop": {"infinite?": true, "goto": -2147483648}}})", 1},
    };
    // Gives every script sent in this test a distinct name.
    int n = 0;
    for (const Case& c : cases)
    {
        InstructionList list =
            Script(StaticScript("loop" + std::to_string(n++), std::string(SNAP) + ", " + c.loop));
        // A fresh log per case keeps each count to that case's script.
        CameraEventLog log;
        Send(list);
        // Ten frames is enough for every finite case to reach its end and reset the iterator to
        // -1.
        engine->RunFrames(10);
        EXPECT_EQ(log.Count("snaps"), c.snaps) << c.loop;
        EXPECT_EQ(scripted->getIterator(), -1) << c.loop;
    }

    // Loops that only jump to themselves or to each other wait a frame instead of spinning.
    for (const char* loops : {R"({"index": 7, "value": {"struct Loop": {"infinite?": true, "goto": 2}}})",
                              R"({"index": 7, "value": {"struct Loop": {"infinite?": true, "goto": 3}}},
             {"index": 7, "value": {"struct Loop": {"infinite?": true, "goto": 2}}})"})
    {
        // [identify, 4, loop at 2] jumps to itself; the two-loop list jumps 2 to 3 and back.
        // Neither script ends, yet the thirty frames still complete.
        InstructionList list = Script(StaticScript("spin" + std::to_string(n++), loops));
        Send(list);
        engine->RunFrames(30);
        // The iterator stays on one of the loops, never returning to -1.
        EXPECT_GE(scripted->getIterator(), 1) << loops;
        EXPECT_TRUE(scripted->isActive());
    }
}

TEST_F(ScriptableCameraTest, ZeroSecondWaitPassesInTheFrameItStarts)
{
    // The list is [identify, 4, SNAP, wait 0, SNAP]: the Send runs the first SNAP and stops at the
    // wait.
    InstructionList list = Script(StaticScript(
        "wait",
        std::string(SNAP) + R"(, {"index": 2, "value": {"struct InstructionWait": {"time": 0}}}, )" + SNAP));
    CameraEventLog log;
    Send(list);
    EXPECT_EQ(log.Count("snaps"), 1);
    // In one frame the zero wait starts and ends, and the second SNAP at index 4 runs.
    engine->RunFrames(1);
    EXPECT_EQ(log.Count("snaps"), 2) << "the wait started and ended in one frame";
    EXPECT_EQ(scripted->getIterator(), 4);
}

TEST_F(ScriptableCameraTest, TrackFollowsThePlayerBetweenItsEnds)
{
    InstructionList list =
        Script(StaticScript("track", R"({"index": 1, "value": {"struct InstructionPositionRotation": {
        "position1": [0, 0, 0], "has_two_positions": true, "position2": [10, 0, 0], "time": 0}}})"));
    Send(list);
    engine->RunFrames(2);
    ASSERT_TRUE(scripted->hasTwoPositions());
    // The camera takes the player's x clamped to the track: 4 stays 4, -3 clamps to 0, 12 clamps
    // to 10. The player's y of 0.5 and z of 3 do not pull it off the line.
    for (const auto& [x, expected] : {std::pair<float, float>{4.0f, 4.0f}, {-3.0f, 0.0f}, {12.0f, 10.0f}})
    {
        protagonist->getTransform().getTranlation() = glm::vec3(x, 0.5f, 3.0f);
        // Update(0) recomputes the pose from the moved player without advancing any timer.
        scripted->Update(0.0f);
        EXPECT_LT(glm::length(CameraPos() - glm::vec3(expected, 0, 0)), 1e-4f) << "player at x " << x;
    }
    EXPECT_TRUE(player->isActive()) << "the player keeps control";
}

TEST_F(ScriptableCameraTest, CircularMoveWithoutACentreEasesLinearly)
{
    struct Case
    {
        const char* position2;
        const char* why;
    };
    // The expectations take the camera's position after each Start() to be this one.
    const glm::vec3 start = CameraPos();
    const glm::vec3 goal = start + glm::vec3(4.0f, 0.0f, 0.0f);
    // The goal lies along +x from the start and this point along +z, so the line to it is square
    // to the path.
    const glm::vec3 square = start + glm::vec3(0.0f, 0.0f, 6.0f); // the goal lies square to this line
    // std::to_string writes six decimals, so the JSON arrays read like
    // [0.000000,5.000000,10.000000].
    const std::string at =
        "[" + std::to_string(start.x) + "," + std::to_string(start.y) + "," + std::to_string(start.z) + "]";
    const std::string sq = "[" + std::to_string(square.x) + "," + std::to_string(square.y) + "," +
                           std::to_string(square.z) + "]";
    const std::string to =
        "[" + std::to_string(goal.x) + "," + std::to_string(goal.y) + "," + std::to_string(goal.z) + "]";
    int n = 0;
    // position2 is either the start itself or the square point; with neither, the move should
    // still come out straight and eased linearly.
    for (const std::string& position2 : {at, sq})
    {
        Start();
        const std::string move =
            R"({"index": 1, "value": {"struct InstructionPositionRotation": {"position1": )" + to +
            R"(, "position2": )" + position2 +
            R"(, "position_interpolation_fn": 6, "set_focus_on_other_thing": true,
                                  "focus_point/vector": [0, 0, 1], "true:point_false:vector": false, "time": 1}}})";
        InstructionList list = Script(StaticScript("circle" + std::to_string(n++), move));
        Send(list);
        // The cast truncates to just under half of the 1-second move; the 0.15 tolerance on x
        // absorbs that.
        engine->RunFrames(static_cast<unsigned>(0.5f / DT));
        const glm::vec3 p = CameraPos();
        EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z)) << position2;
        EXPECT_NEAR(p.x, start.x + 4.0f * 0.5f, 0.15f) << position2;
        EXPECT_NEAR(p.z, start.z, 1e-3f) << position2;
        // The extra 0.6 seconds takes the clock past the move's end, so the camera must sit on the
        // goal.
        engine->RunFrames(static_cast<unsigned>(0.6f / DT));
        EXPECT_LT(glm::length(CameraPos() - goal), 1e-3f) << position2;
    }
}

TEST_F(ScriptableCameraTest, CheckpointKeepsTheScriptedSnapshotAcrossARestart)
{
    // A static camera: the player keeps its camera, so its checkpoint holds the scripted camera's state.
    InstructionList list = Script(R"([{"index": 0, "value": {"struct InstructionIdentify": {"name": "long"}}},
        {"index": 4},
        {"index": 1, "value": {"struct InstructionPositionRotation": {"position1": [1, 4, 2], "time": 0}}},
        {"index": 2, "value": {"struct InstructionWait": {"time": 5}}},
        {"index": 3}])");
    Send(list);
    // One second in, the script is waiting with about four seconds left.
    engine->RunFrames(static_cast<unsigned>(1.0f / DT));
    ASSERT_EQ(scripted->getStep(), ScriptStep::Wait);
    const float left = scripted->getTime();
    const Json::Value document = TakeCheckpoint();
    // The record sits under "player_control", keyed by the body entity.
    const Json::Value& record = CheckpointRecords::getEntityData(document, "player_control", *body);
    ASSERT_TRUE(record.isObject());
    // The saved step number is 2 for the wait, the same number the hand-built record below uses.
    EXPECT_EQ(record["camera_type"].asInt(), 2);
    EXPECT_EQ(record["camerascripted_do_instruction"].asInt(), 2);
    // With the scripted camera in use, the record holds no player-camera distance.
    EXPECT_FALSE(record.isMember("camera3D_distance"));
    EXPECT_EQ(record["camerascripted_instruction_vector"].size(), 5u);

    Start();
    // The restart is required so the values checked next come from the loaded record rather than
    // leftover state.
    LoadCheckpoint(document);
    EXPECT_TRUE(scripted->isActive());
    EXPECT_EQ(scripted->getStep(), ScriptStep::Wait);
    EXPECT_NEAR(scripted->getTime(), left, 1e-4f);
    EXPECT_EQ(scripted->getIterator(), 3);
    EXPECT_EQ(scripted->getScriptName(), "long");
    ASSERT_EQ(scripted->getInstructions().size(), 5u);
    EXPECT_FLOAT_EQ(scripted->getInstructions()[3].value.get<InstructionWait>().time, 5.0f)
        << "fields intact";
    EXPECT_LT(glm::length(CameraPos() - glm::vec3(1, 4, 2)), 1e-3f);
    // Running out the saved remainder plus a little reaches the instruction at index 4, which ends
    // the script.
    engine->RunFrames(static_cast<unsigned>((left + 0.1f) / DT));
    EXPECT_FALSE(scripted->isActive()) << "the script ran on to its hand-back";
}

TEST_F(ScriptableCameraTest, RecordStepNumbersOutsideTheTableMeanNone)
{
    Json::Value document = TakeCheckpoint();
    // The record is edited through a reference, so each pass below changes only the saved step.
    Json::Value& record = document["player_control"][CheckpointRecords::EntityKey(*body)];
    // With these set, the load activates the scripted camera, as the checks below confirm.
    record["camera_stored"] = true;
    record["camera_type"] = 2;
    record["camerascripted_iterator"] = 1;
    record["camerascripted_time"] = 3.0;
    // The saved iterator 1 points at the 4-second wait; the next instruction is a 6-second wait.
    record["camerascripted_instruction_vector"] = ParseJson(R"([{"index": 0, "value": {"name": "x"}},
        {"index": 2, "value": {"time": 4}}, {"index": 2, "value": {"time": 6}}])");
    // Waiting goes on with the saved time; no step (7 is none) moves on to the next wait at once.
    for (const auto& [step, time] : {std::pair<int, float>{2, 3.0f}, {7, 6.0f}})
    {
        Start();
        record["camerascripted_do_instruction"] = step;
        LoadCheckpoint(document);
        EXPECT_EQ(scripted->getStep(), ScriptStep::Wait) << step;
        EXPECT_TRUE(scripted->isActive()) << step;
        EXPECT_FLOAT_EQ(scripted->getTime(), time) << step;
    }
}

TEST_F(ScriptableCameraTest, HostileSnapshotValuesAreRefusedOnceAndTheSlotStillLoads)
{
    InstructionList list = Script(R"([{"index": 0, "value": {"struct InstructionIdentify": {"name": "long"}}},
        {"index": 4},
        {"index": 1, "value": {"struct InstructionPositionRotation": {"position1": [1, 4, 2], "time": 0}}},
        {"index": 2, "value": {"struct InstructionWait": {"time": 5}}},
        {"index": 3}])");
    Send(list);
    engine->RunFrames(static_cast<unsigned>(1.0f / DT));
    const Json::Value saved = TakeCheckpoint();
    const std::string key = CheckpointRecords::EntityKey(*body);
    ASSERT_TRUE(saved["player_control"][key].isObject());

    // One hostile value per case; the rest of the saved record is left as it was.
    const struct
    {
        const char* member;  // of the record
        const char* at;      // a path below it ("3" an element, "3/value" its fields), or empty
        const char* value;   // the hostile value put there
        const char* warning; // the one warning, naming the value
    } cases[] = {
        {"camerascripted_iterator", "", "2147483647",
         "\"camerascripted_iterator\" 2147483647 names no instruction"},
        {"camerascripted_instruction_vector", "3", R"({"index": 7, "value": {"goto": -2147483648}})",
         "\"goto\" -2147483648 of the Loop at 3 names no instruction of the list (0 to 4)"},
        {"camerascripted_instruction_vector", "3", R"({"index": 7, "value": {"number_of_times": 1e308}})",
         "\"number_of_times\" of struct Loop has the wrong JSON type; it is ignored (value 1e+308"},
        {"camerascripted_instruction_vector", "2/value", R"({"position_interpolation_fn": -1})",
         "\"position_interpolation_fn\" of struct InstructionPositionRotation has the wrong JSON type; it is "
         "ignored (value -1"},
        {"camerascripted_time", "", "1e308", "\"camerascripted_time\" holds 1e+308"},
        {"respawn_pos", "", "[0, 1e308, 0]", "\"respawn_pos\" holds 1e+308"},
        {"camerascripted_position_interpolator", "key_frame", R"({"time": 1e308})", "\"time\" holds 1e+308"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.member) + " " + c.value);
        // Each case starts from a fresh copy of the one saved document.
        Json::Value document = saved;
        Json::Value* target = &document["player_control"][key][c.member];
        const std::string path = c.at;
        // Walks the slash-separated path from the member. A segment starting with a digit indexes
        // an array, anything else names an object key, so "3/value" reaches element 3's fields. An
        // empty path replaces the whole member.
        for (std::size_t from = 0; from < path.size();)
        {
            // find gives npos past the last slash; the min turns that into the end of the path.
            const std::size_t slash = std::min(path.find('/', from), path.size());
            const std::string step = path.substr(from, slash - from);
            target = std::isdigit(static_cast<unsigned char>(step[0]))
                         ? &(*target)[static_cast<Json::ArrayIndex>(std::stoul(step))]
                         : &(*target)[step];
            // After the last segment, from passes the path's size and the walk stops.
            from = slash + 1;
        }
        *target = ParseJson(c.value);

        Start();
        // Captures only what the load prints.
        ConsoleCapture capture;
        LoadCheckpoint(document);
        const std::string log = capture.Take();
        EXPECT_EQ(CountOf(log, c.warning), 1) << log;
        // One refusal from the record's readers (the level's own warnings aside).
        int refusals = 0;
        // Exactly one refusal across all four readers: the bad value is reported once, not again
        // by a second reader.
        for (const char* reader :
             {"WARNING PlayerControlCmp::OnCheckpointLoad", "WARNING GuardedProperty::Load",
              "WARNING Interpolator", "WARNING VariantType"})
            refusals += CountOf(log, reader);
        EXPECT_EQ(refusals, 1) << log;
        EXPECT_EQ(scripted->getScriptName(), "long") << "the rest of the record loads";
        EXPECT_EQ(scripted->getInstructions().size(), 5u);
        // RunFrames returns the number of frames actually run, so 5 means nothing stopped the
        // engine.
        EXPECT_EQ(engine->RunFrames(5), 5u) << "the game keeps running";
    }
}

TEST_F(ScriptableCameraTest, ASavedPositionEasingPastTheTableIsRefusedOnceAndTheScriptRuns)
{
    // The list is [identify, 4, move with easing 4 over 0.3 s, hand-back], four instructions in
    // all.
    InstructionList list = Script(StaticScript("eased", R"({"index": 1, "value":
        {"struct InstructionPositionRotation": {"position1": [1, 4, 2], "position_interpolation_fn": 4, "time": 0.3}}},
        {"index": 3})"));
    Send(list);
    engine->RunFrames(2);
    Json::Value document = TakeCheckpoint();
    // The path runs through the instruction vector to element 2, the move, and then into its
    // fields.
    Json::Value& easing =
        document["player_control"][CheckpointRecords::EntityKey(*body)]["camerascripted_instruction_vector"]
                [2]["value"]["position_interpolation_fn"];
    // Confirms the save wrote the easing at this path; otherwise the edit below would land
    // elsewhere.
    ASSERT_EQ(easing, Json::Value(4));
    easing = 99;

    Start();
    ConsoleCapture capture;
    LoadCheckpoint(document);
    const std::string log = capture.Take();
    // The value past the table gets one warning, naming the instruction's index and the table's
    // range, and the default 0 is loaded in its place.
    EXPECT_EQ(CountOf(log, "WARNING"), 1) << log;
    EXPECT_EQ(CountOf(log,
                      "WARNING PlayerControlCmp::OnCheckpointLoad: \"position_interpolation_fn\" 99 of the "
                      "InstructionPositionRotation at 2 is past the easing table (0 to 8); the default 0 is "
                      "used (entity \"body\", key \"position_interpolation_fn\")."),
              1)
        << log;
    ASSERT_EQ(scripted->getInstructions().size(), 4u);
    EXPECT_EQ(
        scripted->getInstructions()[2].value.get<InstructionPositionRotation>().position_interpolation_fn, 0);
    // The script must still reach its hand-back within 60 frames.
    EXPECT_TRUE(engine->RunUntil([&] { return !scripted->isActive(); }, 60))
        << "the script runs to its hand-back";
}

TEST_F(ScriptableCameraTest, AfterACheckpointLoadTheFirstMoveIsInstantInTheCameraOnly)
{
    // Loading even an empty document marks a checkpoint load, which makes the first scripted move
    // instant.
    LoadCheckpoint(Json::Value(Json::objectValue));
    InstructionList intro = Script(IntroScript());
    CameraEventLog log;
    Send(intro);
    // Right after the Send the camera is already at the move's goal, with no frames run.
    EXPECT_LT(glm::length(CameraPos() - glm::vec3(0, 5, 10)), 1e-3f) << "moved within the acceptance";
    EXPECT_EQ(log.Count("snaps"), 1);
    // Only the camera's own copy of the move has its time zeroed; the list the trigger sent keeps
    // its 2 seconds.
    EXPECT_FLOAT_EQ(scripted->getInstructions()[2].value.get<InstructionPositionRotation>().time, 0.0f);
    EXPECT_FLOAT_EQ(intro[2].value.get<InstructionPositionRotation>().time, 2.0f)
        << "the trigger's list is untouched";
}
