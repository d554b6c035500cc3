// The minion's firefly row: lit for the powers it can still take.

#include "FeedbackTestLevel.h"
#include "core/Messaging.h"
#include "feedback/MinionPowerFeedbackCmp.h"
#include "gfx/ParticleSystemCmp.h"
#include "gfx/RenderableCmp.h"
#include "player/PowerTransferEvents.h"
#include "support/ConsoleCapture.h"

class MinionPowerFeedbackTest : public FeedbackTestLevel
{
protected:
    // Reads the row through the shared helper, given the child names of a slot's firefly and its
    // particles; the result has one character per slot, "1" where lit.
    static std::string Lit(const std::shared_ptr<Entity>& row)
    {
        return FeedbackTestLevel::Lit(row, "Minion_firefly", "powers_particles");
    }
};

TEST_F(MinionPowerFeedbackTest, InitLightsThePowersStillToTakeAndEachTakeDarkensOne)
{
    std::shared_ptr<Entity> row = Make("minion_fireflies.arche");
    // Nothing is lit before the first init event.
    EXPECT_EQ(Lit(row), "000");
    const struct
    {
        int max;
        int held;
        const char* lit;
    } inits[] = {{3, 0, "111"}, {3, 1, "011"}, {2, 0, "110"}, {0, 0, "000"}, {-1, 0, "000"}, {3, 3, "000"}};
    for (const auto& c : inits)
    {
        SCOPED_TRACE(testing::Message() << c.max << " " << c.held);
        // Each case starts from a full row of three, so whatever the second init leaves dark comes
        // from that init alone. Worked: max 3 with 1 held darkens the first slot, "011"; max 2
        // lights two, "110"; max 0, a negative max or all three held light none.
        Messaging::trigger_event(MinionFeedbackInit(3, 0));
        Messaging::trigger_event(MinionFeedbackInit(c.max, c.held));
        EXPECT_EQ(Lit(row), c.lit);
    }
    Messaging::trigger_event(MinionFeedbackInit(3, 0));
    // A take darkens only the slot of its index: taking 2 gives "110", and then taking 0 gives
    // "010".
    Messaging::trigger_event(MinionTakePower(2));
    EXPECT_EQ(Lit(row), "110");
    Messaging::trigger_event(MinionTakePower(0));
    EXPECT_EQ(Lit(row), "010");
}

TEST_F(MinionPowerFeedbackTest, EventsBeyondTheRowAndSlotsMissingTheirPartsWarnOnceAndTouchTheRest)
{
    ConsoleCapture console;
    // The same bad events sent three times still give each warning once and four warnings in all,
    // and the init still reaches the slots that exist, so both firefly renderables are visible.
    std::shared_ptr<Entity> row = Make("broken_fireflies.arche"); // slot 1 has no spray, slot 2 nothing
    for (int i = 0; i < 3; ++i)
    {
        Messaging::trigger_event(MinionFeedbackInit(5, 0));
        Messaging::trigger_event(MinionTakePower(7));
        Messaging::trigger_event(MinionTakePower(-1));
    }
    EXPECT_TRUE(
        row->getChild("slot_0")->getChild("Minion_firefly")->getComponent<RenderableCmp>()->isVisible());
    EXPECT_TRUE(
        row->getChild("slot_1")->getChild("Minion_firefly")->getComponent<RenderableCmp>()->isVisible());
    const std::string log = console.Take();
    const char* once[] = {"slot \"slot_1\" has no \"powers_particles\"",
                          "slot \"slot_2\" has no \"Minion_firefly\"",
                          "slot \"slot_2\" has no \"powers_particles\"", "slot 3 does not exist"};
    for (const char* piece : once)
        EXPECT_EQ(CountOf(log, std::string("WARNING MinionPowerFeedbackCmp: ") + piece), 1) << piece << "\n"
                                                                                            << log;
    EXPECT_EQ(CountOf(log, "WARNING MinionPowerFeedbackCmp"), 4)
        << "one warning for every index outside the row";
}
