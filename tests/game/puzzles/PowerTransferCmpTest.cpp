// Power transfer altars and connection ends in the minion test level.

#include <string>

#include "game/player/MinionTestLevel.h"
#include "puzzles/PowerTransferCmp.h"

namespace
{
// Counts the queued power-transfer events as they are delivered.
class TransferProbe : public Messaging::Listener
{
public:
    TransferProbe()
    {
        get_event_handler().register_global_handler(this, &TransferProbe::OnStarted);
        get_event_handler().register_global_handler(this, &TransferProbe::OnInConnection);
        get_event_handler().register_global_handler(this, &TransferProbe::OnEnded);
    }
    int started = 0;
    int inConnection = 0;
    int ended = 0;

private:
    void OnStarted(const PowerTransferStartedEvent&) { ++started; }
    void OnInConnection(const PowerTransferInConnectionEvent&) { ++inConnection; }
    void OnEnded(const ConnectionEndedEvent&) { ++ended; }
};
} // namespace

using PowerTransferTest = MinionTestLevel;

TEST_F(PowerTransferTest, OnlyTheControlledCharacterOnAnAltarStartsATransfer)
{
    TransferProbe probe;
    engine->RunFrames(5);
    auto altarA = Cmp<PowerTransferCmp>("altar_a");
    auto altarB = Cmp<PowerTransferCmp>("altar_b");
    EXPECT_EQ(altarA->getConnectedAltar(), Find("altar_b"));
    EXPECT_EQ(altarA->getPlayerOnAltar(), protagonistBody);
    EXPECT_EQ(altarA->getPlayerOnConnectedAltar(), minionBody);
    EXPECT_TRUE(altarA->isConnectedAltarOccupied());

    // The minion, left behind without control, cannot start one from its altar.
    altarB->StartTransfer();
    engine->RunFrames(2);
    EXPECT_EQ(probe.started, 0);
    EXPECT_FALSE(VoiceOf(Find("altar_b"), "change_player"));
    EXPECT_TRUE(InControl(protagonist));

    // Leaving the altar empties it.
    Teleport(protagonist, glm::vec3(-4.0f, 0.5f, 2.0f));
    engine->RunFrames(3);
    EXPECT_FALSE(altarA->getPlayerOnAltar());
    EXPECT_FALSE(altarB->isConnectedAltarOccupied());
}

TEST_F(PowerTransferTest, ALonelyAltarWarnsAndSendsControlBackWithoutSound)
{
    EXPECT_NE(engine->LogSinceStart().find("WARNING PowerTransferCmp::LogicInit: Entity reference is not "
                                           "setted in one power transfer altar"),
              std::string::npos);
    TransferProbe probe;
    const glm::vec3 lonely = PositionOf(Find("lonely_altar"));

    // INTERACT in the very frame of the first touch does nothing: only persisted contacts count.
    Teleport(protagonist, lonely);
    Tap(SDLK_e);
    engine->RunFrames(2);
    EXPECT_EQ(probe.inConnection, 0);

    Tap(SDLK_e);
    engine->RunFrames(2);
    EXPECT_EQ(probe.inConnection, 1);
    EXPECT_EQ(probe.started, 0);
    EXPECT_FALSE(VoiceOf(Find("lonely_altar"), "change_player"));
    // Unpaired, limbo does nothing with it.
    EXPECT_TRUE(InControl(protagonist));
    EXPECT_FALSE(limbo->getControlledPlayer());
}

TEST_F(PowerTransferTest, AnyCharacterTouchingAConnectionEndQueuesTheEndWhichLimboIgnoresUnpaired)
{
    TransferProbe probe;
    GivePowers();
    Teleport(protagonist, PositionOf(Find("connection_end")) + glm::vec3(0.0f, -0.5f, 0.0f));
    ASSERT_TRUE(engine->RunUntil([&] { return probe.ended == 1; }, 10));
    engine->RunFrames(2);
    EXPECT_FALSE(limbo->isConnectionEnded());
    EXPECT_EQ(States(*protagonistPowers), (std::vector<int>{2, 0, 2, 0, 2}));
    EXPECT_TRUE(InControl(protagonist));
}
