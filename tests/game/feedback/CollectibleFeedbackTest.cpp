// The collectible's shine, the fireflies that count the collectibles and the rooms that show them.

#include <cmath>

#include "FeedbackTestLevel.h"
#include "core/Messaging.h"
#include "feedback/CollectibleShineCmp.h"
#include "feedback/FeedbackEvents.h"
#include "feedback/PlayerCollFeedbackCmp.h"
#include "feedback/PlayerInRoomCmp.h"
#include "framework/PuzzleEvents.h"
#include "gfx/ParticleSystemCmp.h"
#include "gfx/RenderableCmp.h"
#include "puzzles/CollectibleContainerCmp.h"
#include "support/ConsoleCapture.h"

class CollectibleFeedbackTest : public FeedbackTestLevel
{
protected:
    static std::string Lit(const std::shared_ptr<Entity>& row)
    {
        return FeedbackTestLevel::Lit(row, "Firefly", "coll_feedback_particles");
    }
};

TEST_F(CollectibleFeedbackTest, TheShineRisesToItsPeakFallsAndRestsInCyclesOfFourAndAHalfSeconds)
{
    std::shared_ptr<Entity> cube = Make("shining.arche");
    std::shared_ptr<CollectibleShineCmp> shine = cube->getComponent<CollectibleShineCmp>();
    const float& intensity = cube->getComponent<RenderableCmp>()->getEmissIntensity();

    for (int cycle = 0; cycle < 2; ++cycle)
    {
        SCOPED_TRACE(cycle);
        // 0.25 s steps: the sixth ends each phase exactly, with its end value.
        shine->Update(0.75f);
        EXPECT_NEAR(intensity, 2.5f, 1e-5f) << "half-way up (smoothstep)";
        shine->Update(0.75f);
        EXPECT_FLOAT_EQ(intensity, 4.0f);
        shine->Update(0.75f);
        EXPECT_NEAR(intensity, 2.5f, 1e-5f);
        shine->Update(0.75f);
        EXPECT_FLOAT_EQ(intensity, 1.0f);
        shine->Update(0.75f);
        EXPECT_FLOAT_EQ(intensity, 1.0f) << "at rest";
        shine->Update(0.75f);
        EXPECT_FLOAT_EQ(intensity, 1.0f);
    }
    // A step past the end of a phase is not carried into the next one.
    shine->Update(2.0f);
    EXPECT_FLOAT_EQ(intensity, 4.0f);
    shine->Update(0.75f);
    EXPECT_NEAR(intensity, 2.5f, 1e-5f);
}

TEST_F(CollectibleFeedbackTest, APhaseTimeOfZeroOrBelowEndsEachPhaseAtOnceWithoutNaN)
{
    for (const char* archetype : {"instant_shining.arche", "backwards_shining.arche"})
    {
        SCOPED_TRACE(archetype);
        ConsoleCapture console;
        std::shared_ptr<Entity> cube = Make(archetype);
        EXPECT_EQ(CountOf(console.Take(), "WARNING CollectibleShineCmp::Load: \"interpolation_time\""), 1);
        std::shared_ptr<CollectibleShineCmp> shine = cube->getComponent<CollectibleShineCmp>();
        const float& intensity = cube->getComponent<RenderableCmp>()->getEmissIntensity();
        // Each update ends one phase with its end value: peak, down, rest, and round again.
        const float expected[] = {4.0f, 1.0f, 1.0f, 4.0f, 1.0f, 1.0f};
        for (const float value : expected)
        {
            shine->Update(DT);
            EXPECT_FLOAT_EQ(intensity, value);
        }
    }
}

TEST_F(CollectibleFeedbackTest, APickUpLightsTheHeldCountForFiveSecondsAndAHandOverDarkensTheLastSlot)
{
    std::shared_ptr<Entity> row = Make("coll_fireflies.arche");
    std::shared_ptr<PlayerCollFeedbackCmp> feedback = row->getComponent<PlayerCollFeedbackCmp>();
    EXPECT_EQ(Lit(row), "0000");
    EXPECT_FLOAT_EQ(row->getChild("Firefly")->getComponent<RenderableCmp>()->getEmissIntensity(), 3.0f);

    Messaging::trigger_event(CollectibleFeedbackEvent(3, true));
    EXPECT_EQ(Lit(row), "1110");
    feedback->Update(4.9f);
    EXPECT_EQ(Lit(row), "1110");
    feedback->Update(0.1f);
    EXPECT_EQ(Lit(row), "0000") << "5 s after the pick-up";
    EXPECT_TRUE(feedback->getHideCooldown().blocked);

    // Hand-overs: the slot of (count before) - 1 only.
    Messaging::trigger_event(CollectibleFeedbackStartEvent(4));
    EXPECT_EQ(Lit(row), "1111");
    Messaging::trigger_event(CollectibleFeedbackEvent(3, false));
    EXPECT_EQ(Lit(row), "1101");

    // Counts beyond the row and a hand-over with nothing held touch only slots that exist.
    ConsoleCapture console;
    Messaging::trigger_event(CollectibleFeedbackEvent(6, true));
    EXPECT_EQ(Lit(row), "1111");
    Messaging::trigger_event(CollectibleFeedbackEvent(0, false));
    Messaging::trigger_event(CollectibleFeedbackEvent(9, false));
    Messaging::trigger_event(CollectibleFeedbackEvent(9, false));
    EXPECT_EQ(Lit(row), "1111");
    EXPECT_EQ(CountOf(console.Take(), "WARNING PlayerCollFeedbackCmp: slot 8 does not exist"), 1) << "once";
}

TEST_F(CollectibleFeedbackTest, EnteringARoomLightsTheHeldCountUntilLeavingEvenPastAPickUpsTimer)
{
    std::shared_ptr<Entity> row = Make("coll_fireflies.arche");
    std::shared_ptr<PlayerCollFeedbackCmp> feedback = row->getComponent<PlayerCollFeedbackCmp>();
    std::shared_ptr<Entity> room = Make("room.arche");
    std::shared_ptr<Entity> feet = Make("walker.arche"); // feet with a "body" holding a container
    std::shared_ptr<CollectibleContainerCmp> container =
        feet->getChild("body")->getComponent<CollectibleContainerCmp>();
    ASSERT_TRUE(container);
    container->count = 2;

    Touch(room, feet);
    EXPECT_EQ(Lit(row), "1100");
    feedback->Update(10.0f);
    EXPECT_EQ(Lit(row), "1100") << "no timer while inside";

    // A pick-up inside restarts the timer; when it runs out all go dark although still inside.
    Messaging::trigger_event(CollectibleFeedbackEvent(3, true));
    EXPECT_EQ(Lit(row), "1110");
    feedback->Update(5.0f);
    EXPECT_EQ(Lit(row), "0000");

    Touch(room, feet);
    EXPECT_EQ(Lit(row), "1100");
    Leave(room, feet);
    EXPECT_EQ(Lit(row), "0000");

    // Only feet count; feet without a "body" light nothing but still darken when leaving.
    Touch(room, feet->getChild("body"));
    EXPECT_EQ(Lit(row), "0000");
    std::shared_ptr<Entity> bare = Make("shining.arche");
    bare->getTags().AddTag("Feet");
    Touch(room, feet);
    Touch(room, bare);
    EXPECT_EQ(Lit(row), "1100");
    Leave(room, bare);
    EXPECT_EQ(Lit(row), "0000");
}
