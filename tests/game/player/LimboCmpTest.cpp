// Limbo and the minion's power manager in the minion test level: pairing through the altars, picking,
// swapping, the connection end, checkpoints and hostile checkpoint entries.

#include <string>
#include <vector>

#include <json/reader.h>

#include "framework/CheckpointRecords.h"
#include "framework/GameEvents.h"
#include "game/player/MinionTestLevel.h"
#include "gfx/CameraEvents.h"
#include "player/MinionPMCmp.h"

using LimboTest = MinionTestLevel;

TEST_F(LimboTest, AltarsPairPicksSwapAndTheConnectionEndReturnsEverything)
{
    MinionEventProbe probe;
    ASSERT_TRUE(InControl(protagonist));
    ASSERT_FALSE(InControl(minion));
    const glm::vec3 minionHome = PositionOf(minion);

    // INTERACT on altar A with the minion on altar B: the events are queued, control follows once delivered.
    Pair();
    EXPECT_TRUE(InControl(minion));
    EXPECT_FALSE(InControl(protagonist));
    EXPECT_EQ(States(*protagonistPowers), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(limbo->getLimboPowers(), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(limbo->getControlledPlayer(), minionBody);
    EXPECT_EQ(limbo->getOtherPlayer(), protagonistBody);
    EXPECT_NEAR(limbo->getMinionHomePosition().x, minionHome.x, 0.01f);
    EXPECT_NEAR(limbo->getMinionHomePosition().z, minionHome.z, 0.01f);
    ASSERT_FALSE(probe.inits.empty());
    EXPECT_EQ(probe.inits.back().max_powers, 1);
    EXPECT_EQ(probe.inits.back().powers_held, 0);
    EXPECT_TRUE(VoiceOf(Find("altar_a"), "change_player"));
    EXPECT_FALSE(VoiceOf(Find("altar_b"), "change_player"));

    // The strong power goes to the minion with the transfer sound and the remaining count.
    Tap(SDLK_x);
    engine->RunFrames(1);
    EXPECT_EQ(minionPowers->slots[PowerContainerCmp::STRONG].state, 2);
    EXPECT_EQ(limbo->getLimboPowers(), (std::vector<int>{0, 4}));
    EXPECT_EQ(probe.remaining, (std::vector<int>{0}));
    EXPECT_TRUE(VoiceOf(Find("limbo"), "transfer_power"));
    EXPECT_NE(engine->LogSinceStart().find("Minion got STRONG power"), std::string::npos);

    // The minion's limit is reached: the run power stays in limbo, nothing is sent or printed.
    Tap(SDLK_z);
    engine->RunFrames(1);
    EXPECT_EQ(minionPowers->slots[PowerContainerCmp::RUN].state, 0);
    EXPECT_EQ(limbo->getLimboPowers(), (std::vector<int>{0, 4}));
    EXPECT_EQ(probe.remaining.size(), 1u);
    EXPECT_EQ(engine->LogSinceStart().find("Minion got RUN power"), std::string::npos);

    // CHANGE_PLAYER is ignored during a cut-scene, then swaps control without moving powers.
    Messaging::trigger_event(CutSceneEvent(true));
    Tap(SDLK_TAB);
    engine->RunFrames(3);
    EXPECT_TRUE(InControl(minion));
    EXPECT_FALSE(VoiceOf(Find("limbo"), "change_player"));
    Messaging::trigger_event(CutSceneEvent(false));
    Tap(SDLK_TAB);
    engine->RunFrames(3);
    EXPECT_TRUE(InControl(protagonist));
    EXPECT_FALSE(InControl(minion));
    EXPECT_EQ(limbo->getControlledPlayer(), protagonistBody);
    EXPECT_EQ(limbo->getOtherPlayer(), minionBody);
    EXPECT_EQ(minionPowers->slots[PowerContainerCmp::STRONG].state, 2);
    EXPECT_EQ(limbo->getLimboPowers(), (std::vector<int>{0, 4}));
    EXPECT_TRUE(VoiceOf(Find("limbo"), "change_player"));
    Tap(SDLK_TAB);
    engine->RunFrames(3);
    ASSERT_TRUE(InControl(minion));

    // The minion reaches the connection end: it goes home, every power returns and control with it.
    Teleport(minion, PositionOf(Find("connection_end")) + glm::vec3(0.0f, -0.5f, 0.0f));
    ASSERT_TRUE(engine->RunUntil([&] { return limbo->isConnectionEnded(); }, 10));
    engine->RunFrames(3);
    EXPECT_NEAR(PositionOf(minion).x, minionHome.x, 0.05f);
    EXPECT_NEAR(PositionOf(minion).z, minionHome.z, 0.05f);
    EXPECT_TRUE(limbo->getLimboPowers().empty());
    EXPECT_EQ(States(*protagonistPowers), (std::vector<int>{2, 0, 2, 0, 2}));
    EXPECT_EQ(States(*minionPowers), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_TRUE(InControl(protagonist));
    EXPECT_FALSE(InControl(minion));
    EXPECT_FALSE(limbo->getControlledPlayer());
    EXPECT_FALSE(limbo->getOtherPlayer());
}

TEST_F(LimboTest, ACheckpointWhilePairedRestoresLimboAndBothReferencesAfterARestart)
{
    Pair();
    ASSERT_EQ(limbo->getLimboPowers(), (std::vector<int>{0, 2, 4}));

    RequestLastSavedCheckpointDataEvent request;
    Messaging::trigger_event(request);
    CheckpointTakenEvent taken(std::move(request.data), protagonist, PositionOf(protagonist));
    Messaging::trigger_event(taken);
    const Json::Value& entry = CheckpointRecords::getEntityData(taken.data, "limbo_powers", *Find("limbo"));
    EXPECT_EQ(entry["player_control"].asString(), "Minion_feet");
    EXPECT_EQ(entry["other_player"].asString(), "Dirozurad_feet");
    EXPECT_EQ(entry["limbo_size"].asInt(), 3);
    Messaging::trigger_event(SaveCheckpointManagerDataEvent(std::move(taken.data)));

    engine->DuringNextFrame([this] { engine->app().RestartScene(); });
    engine->RunFrames(3);
    FindCharacters();
    EXPECT_EQ(limbo->getLimboPowers(), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(States(*protagonistPowers), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_TRUE(InControl(minion)) << "the controllers' own record";
    EXPECT_FALSE(InControl(protagonist));
    EXPECT_EQ(limbo->getControlledPlayer(), minionBody);
    EXPECT_EQ(limbo->getOtherPlayer(), protagonistBody);
}

// The controllers' own records may not tell who had control: a save written while the characters' parts had
// no identifiers holds one record under the unset identifier, and a level whose parts share one makes both
// read the same record. Limbo's pairing decides then, once every record has been read.
TEST_F(LimboTest, ARestartWhosePlayerRecordsDoNotTellGivesControlBackToTheControlledCharacter)
{
    struct Case
    {
        const char* name;
        bool oldSave;
    };
    const Case cases[] = {{"a save with one record under the unset identifier", true},
                          {"both records claiming control", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Pair();
        ASSERT_TRUE(InControl(minion));
        RequestLastSavedCheckpointDataEvent request;
        Messaging::trigger_event(request);
        CheckpointTakenEvent taken(std::move(request.data), minion, PositionOf(minion));
        Messaging::trigger_event(taken);
        Json::Value& records = taken.data["player_control"];
        const std::string protagonistKey = CheckpointRecords::EntityKey(*protagonistBody);
        const std::string minionKey = CheckpointRecords::EntityKey(*minionBody);
        ASSERT_TRUE(records[minionKey]["control_active"].asBool());
        if (c.oldSave)
        {
            Json::Value shared = records[minionKey];
            records = Json::Value(Json::objectValue);
            records["4294967295"] = shared;
        }
        else
            records[protagonistKey]["control_active"] = true;
        Messaging::trigger_event(SaveCheckpointManagerDataEvent(std::move(taken.data)));

        engine->DuringNextFrame([this] { engine->app().RestartScene(); });
        engine->RunFrames(3);
        FindCharacters();
        EXPECT_EQ(limbo->getControlledPlayer(), minionBody);
        EXPECT_TRUE(InControl(minion));
        EXPECT_FALSE(InControl(protagonist));
        EXPECT_TRUE(minion->getComponent<PlayerControlCmp>()->isActive());
        EXPECT_FALSE(protagonist->getComponent<PlayerControlCmp>()->isActive());

        // The pairing goes on from there: a swap gives control to the protagonist.
        Tap(SDLK_TAB);
        engine->RunFrames(3);
        EXPECT_TRUE(InControl(protagonist));
        EXPECT_FALSE(InControl(minion));

        // The next case starts from the level's start again.
        Messaging::trigger_event(RevertLastCheckpointEvent());
        engine->DuringNextFrame([this] { engine->app().RestartScene(); });
        engine->RunFrames(2);
        FindCharacters();
        std::weak_ptr<Entity> slot;
        Messaging::trigger_event(CameraPlayerEvent(slot, engine->FindByName("camera")));
    }
}

// Checkpoint entries come from save files: whatever they hold, limbo reads only power numbers 0 to 4 that
// are there, never more than the entry holds, and warns about the rest.
TEST_F(LimboTest, HostileCheckpointEntriesLoadSafely)
{
    struct Case
    {
        const char* entry;
        std::vector<int> limbo;
        bool warns;
        bool paired;
    };
    const Case cases[] = {
        {R"({"limbo_size": 1000000000, "0": 2})", {2}, true, false},
        {R"({"limbo_size": 4294967295, "0": 9, "1": 4})", {4}, true, false},
        {R"({"limbo_size": 2, "0": 9, "1": 4})", {4}, true, false},
        {R"({"limbo_size": -5, "0": 1})", {}, true, false},
        {R"({"limbo_size": "3", "0": 1})", {}, true, false},
        {R"({"limbo_size": 3, "0": "2", "1": 3.5, "2": -1})", {}, true, false},
        {R"({"limbo_size": 1, "0": 3, "player_control": 7, "other_player": ["x"]})", {3}, true, false},
        {R"([1, 2, 3])", {}, false, false},
        {R"({"limbo_size": 1, "0": 5})", {}, true, false},
        {R"({"player_control": "Minion_feet", "other_player": "Dirozurad_feet", "limbo_size": 2, "0": 4, "1": 0})",
         {4, 0},
         false,
         true},
    };
    const std::string key = CheckpointRecords::EntityKey(*Find("limbo"));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.entry);
        Json::Value entry;
        ASSERT_TRUE(Json::Reader().parse(c.entry, entry));
        Json::Value document(Json::objectValue);
        document["limbo_powers"][key] = entry;
        const std::size_t logBefore = engine->LogSinceStart().size();
        Messaging::trigger_event(CheckpointLoadEvent(document));
        EXPECT_EQ(limbo->getLimboPowers(), c.limbo);
        const std::string log = engine->LogSinceStart().substr(logBefore);
        EXPECT_EQ(log.find("WARNING LimboCmp::OnCheckpointLoad") != std::string::npos, c.warns) << log;
        EXPECT_EQ(limbo->getControlledPlayer() == minionBody, c.paired);
        EXPECT_EQ(limbo->getOtherPlayer() == protagonistBody, c.paired);
    }
    // A load without an entry empties limbo and keeps the references.
    Messaging::trigger_event(CheckpointLoadEvent(Json::Value(Json::objectValue)));
    EXPECT_TRUE(limbo->getLimboPowers().empty());
    EXPECT_EQ(limbo->getControlledPlayer(), minionBody);
}

TEST_F(LimboTest, TheMinionTakesAtMostItsLimitPerTransfer)
{
    std::shared_ptr<MinionPMCmp> manager = minionBody->getComponent<MinionPMCmp>();
    ASSERT_TRUE(manager);
    EXPECT_TRUE(manager->getFireflies());
    struct Case
    {
        int max;
        std::vector<bool> answers;
        std::vector<int> remaining;
    };
    const Case cases[] = {
        {2, {true, true, false}, {1, 0}},
        {0, {false, false}, {}},
        {-1, {true, true, true}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.max);
        MinionEventProbe probe;
        manager->max_num_powers = c.max;
        Messaging::trigger_event(PowerTransferStartedEvent());
        std::vector<bool> answers;
        for (std::size_t i = 0; i < c.answers.size(); ++i)
            answers.push_back(manager->TakePower());
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(probe.remaining, c.remaining);
        ASSERT_EQ(probe.inits.size(), 1u);
        EXPECT_EQ(probe.inits[0].max_powers, c.max);
    }
    // A new transfer allows the limit again.
    manager->max_num_powers = 1;
    Messaging::trigger_event(PowerTransferStartedEvent());
    EXPECT_TRUE(manager->TakePower());
    EXPECT_FALSE(manager->TakePower());
    Messaging::trigger_event(PowerTransferStartedEvent());
    EXPECT_TRUE(manager->TakePower());
}

TEST_F(LimboTest, ACharacterWithoutItsPlayerPartIsNamedInAWarning)
{
    // Immediate delivery, as the queue would do it at the next dispatch point.
    Messaging::trigger_event(PowerTransferStartedEvent(Find("camera"), minion));
    const std::string log = engine->LogSinceStart();
    EXPECT_NE(log.find("WARNING LimboCmp::OnPowerTransferStarted: the character \"camera\" has no descendant "
                       "tagged \"Player\""),
              std::string::npos)
        << log;
    EXPECT_TRUE(limbo->getLimboPowers().empty());
}
