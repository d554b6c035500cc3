// Reactive triggers entered by the scripted protagonist.

#include "PuzzleTestLevel.h"
#include "framework/CheckpointRecords.h"
#include "puzzles/ReactiveTriggerCmp.h"

using ReactiveTriggerTest = PuzzleTestLevel;

TEST_F(ReactiveTriggerTest, APlainTriggerEnteredTwiceFiresOnceToAllItsTargetsAtOnce)
{
    auto trigger = Cmp<ReactiveTriggerCmp>("plain_trigger");
    SignalProbe first(Find("trigger_target"), *engine), second(Find("trigger_target_2"), *engine);

    // x = -12 is the plain trigger's stretch of floor. Starting at z = 4 and walking along -Z
    // takes the character into the trigger.
    Place(glm::vec3(-12.0f, 0.5f, 4.0f));
    Hold(SDLK_w);
    ASSERT_TRUE(engine->RunUntil([&] { return !first.signals.empty(); }, 240)) << "walked in";
    ASSERT_EQ(second.signals.size(), 1u);
    // Both targets are signalled in the same frame, with no per-frame sequence.
    EXPECT_EQ(first.signals[0].frame, second.signals[0].frame);
    EXPECT_TRUE(first.signals[0].state);
    EXPECT_EQ(first.signals[0].sender, "plain_trigger");
    EXPECT_TRUE(trigger->isActivated());

    // Out the other side, then in again.
    ASSERT_TRUE(engine->RunUntil([&] { return Position().z < -3.0f; }, 240));
    Release(SDLK_w);
    // Put back inside at z = 0 for a second entry. Thirty frames there add no signal.
    Place(glm::vec3(-12.0f, 0.5f, 0.0f));
    engine->RunFrames(30);
    EXPECT_EQ(first.signals.size(), 1u);

    // Saved as fired; a load sends true again at once.
    CheckpointTakenEvent taken(Json::Value(Json::objectValue), player, glm::vec3(0.0f));
    Messaging::trigger_event(taken);
    EXPECT_TRUE(CheckpointRecords::getEntityData(taken.data, "triggers", *Find("plain_trigger"))["activated"]
                    .asBool());
    // reactivable_trigger writes no record to the checkpoint.
    EXPECT_TRUE(
        CheckpointRecords::getEntityData(taken.data, "triggers", *Find("reactivable_trigger")).isNull());
    // The load sends true again within the call, so the count is checked with no frame run.
    Messaging::trigger_event(CheckpointLoadEvent(taken.data));
    EXPECT_EQ(first.signals.size(), 2u);
}

TEST_F(ReactiveTriggerTest, AReactivableTriggerFiresAgainOnANewEntryOnceItsTimeHasRunOut)
{
    SignalProbe probe(Find("reactivable_target"), *engine);
    const glm::vec3 inside(-24.0f, 0.5f, 0.0f);
    const glm::vec3 outside(-24.0f, 0.5f, 4.0f);

    // Place settles for ten frames inside the trigger, enough for the first firing.
    Place(inside);
    ASSERT_EQ(probe.signals.size(), 1u);
    const unsigned firstFrame = probe.signals[0].frame;
    engine->RunFrames(90); // staying inside past the reactivation time
    EXPECT_EQ(probe.signals.size(), 1u);

    // Leaving and entering again soon after a fresh firing does nothing until 1 s has passed.
    Place(outside);
    // Placed inside for one frame only: the trigger fires again at once because its time ran out
    // while the character stayed inside.
    Place(inside, 1);
    EXPECT_EQ(probe.signals.size(), 2u) << "its time ran out while staying inside";
    Place(outside, 5);
    Place(inside, 5);
    EXPECT_EQ(probe.signals.size(), 2u) << "0.2 s after the last firing";
    // 60 frames outside brings the time since the last firing past 1 s (60 × 0.017 = 1.02 s).
    Place(outside, 60);
    Place(inside, 5);
    ASSERT_EQ(probe.signals.size(), 3u);
    // 1 / DT is about 58.8 frames, so the gap must be more than 1 s.
    EXPECT_GT(probe.signals[2].frame - probe.signals[1].frame, 1.0f / DT);
    EXPECT_GT(probe.signals[1].frame, firstFrame);
}
