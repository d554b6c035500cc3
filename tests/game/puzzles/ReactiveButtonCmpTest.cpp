// Pressure buttons in the puzzle test level, pressed by the scripted protagonist.

#include <cmath>

#include "PuzzleTestLevel.h"
#include "anim/AnimationCmp.h"
#include "framework/CheckpointRecords.h"
#include "gfx/RenderableCmp.h"
#include "physics/CollisionCmp.h"
#include "physics/CollisionEvents.h"
#include "puzzles/DoorCmp.h"
#include "puzzles/ReactiveButtonCmp.h"
#include "support/ConsoleCapture.h"
#include "world/Space.h"

// Shared fixture for the button tests. It passes the frame step up to PuzzleTestLevel, so the
// countdown tests can run at 33 ms while the others keep the 17 ms default.
class ReactiveButtonTest : public PuzzleTestLevel
{
protected:
    // PuzzleTestLevel turns stepMs into STEP_MS and into DT = stepMs / 1000, so 17 gives 0.017 s.
    // The timing checks below multiply frame differences by DT to get seconds.
    explicit ReactiveButtonTest(std::uint32_t stepMs = 17) : PuzzleTestLevel(stepMs) {}

    // Walks the character from `from` along -Z until the button is pressed; returns the frame of the press.
    unsigned WalkOnto(const glm::vec3& from, const std::shared_ptr<ReactiveButtonCmp>& button)
    {
        // Place sets the character at rest, facing -Z, and runs ten settling frames. Holding W
        // then walks it along -Z from `from` toward the button.
        Place(from);
        Hold(SDLK_w);
        // 240 frames is about 4 s at 17 ms. W stays held after this returns, so callers release it
        // when the character must stop. If the press never happens, the EXPECT fails and the
        // current frame is still returned.
        EXPECT_TRUE(engine->RunUntil([&] { return button->isActivated(); }, 240)) << "never pressed";
        return engine->getFrameCount();
    }

    // Reads the emissive intensity of the button's "reactive_button_mid" child. The tests compare
    // it with 0.1 when released and 2.0 when pressed.
    float MidGlow(const std::string& button) const
    {
        std::shared_ptr<Entity> mid = Find(button)->getChild("reactive_button_mid");
        return mid->getComponent<RenderableCmp>()->getEmissIntensity();
    }
};

class ReactiveButtonCountdownTest : public ReactiveButtonTest
{
protected:
    // At 33 ms a step, the 5 s countdown passes in about 152 frames rather than about 294. This
    // keeps the waits within the RunUntil limits below.
    ReactiveButtonCountdownTest() : ReactiveButtonTest(33) {}
};

TEST_F(ReactiveButtonTest, TheDoorOpensHalfASecondAfterThePressAndTheCharacterWalksThrough)
{
    auto button = Cmp<ReactiveButtonCmp>("button");
    std::shared_ptr<Entity> door = Find("door");
    auto anim = door->getComponent<AnimationCmp>();
    auto doorCmp = door->getComponent<DoorCmp>();
    auto blocker = door->getChild("door_mid_collider")->getComponent<CollisionCmp>();
    ASSERT_TRUE(button && anim && doorCmp && blocker);
    // The probe registers on the door's own event handler, so it records only signals sent to the
    // door. It unregisters when the test ends.
    SignalProbe probe(door, *engine);
    EXPECT_FLOAT_EQ(MidGlow("button"), 0.1f) << "released glow";
    // Taken before the press so that the later check sees exactly one dust effect spawned by the
    // opening.
    const int dust = Count("door_dust");
    EXPECT_TRUE(blocker->isActive());

    // x = 0 is the stretch of floor with the plain button, and z = 7 lies on its +Z side.
    // pressFrame is the point the activation delay is measured from.
    const unsigned pressFrame = WalkOnto(glm::vec3(0.0f, 0.5f, 7.0f), button);
    EXPECT_TRUE(IsPlaying("button", "button_well")) << "the press sound at the press";
    EXPECT_FALSE(VoiceOf("button", "watch_slow")) << "no countdown, no clock";
    // Nothing reaches the door in the press frame itself; the button waits out its activation
    // delay first.
    EXPECT_TRUE(probe.signals.empty());

    // The 60-frame limit is about 1 s at 17 ms, which leaves room for the 0.5 s delay.
    ASSERT_TRUE(engine->RunUntil([&] { return !probe.signals.empty(); }, 60));
    ASSERT_EQ(probe.signals.size(), 1u);
    EXPECT_TRUE(probe.signals[0].state);
    EXPECT_EQ(probe.signals[0].sender, "button");
    // The tolerance is 1.5 × 0.017 = 0.0255 s. With 0.5 s being about 29.4 frames, the check
    // accepts 28, 29 or 30 frames between the press and the signal.
    EXPECT_NEAR((probe.signals[0].frame - pressFrame) * DT, 0.5f, 1.5f * DT) << "the activation delay";

    EXPECT_TRUE(doorCmp->isOpened());
    EXPECT_TRUE(anim->isCurrentAnimName("Open"));
    EXPECT_TRUE(anim->isPlaying());
    // The door's middle collider is switched off as it opens. This is what later lets the
    // still-walking character pass.
    EXPECT_FALSE(blocker->isActive()) << "the passage is free";
    EXPECT_TRUE(IsPlaying("door", "door_moving"));
    EXPECT_EQ(Count("door_dust"), dust + 1);
    EXPECT_GT(MidGlow("button"), 0.1f) << "the middle part glows up";

    // Waits for the Open clip to stop (90 frames is about 1.5 s). One more frame then lets the
    // sound stop and the glow reach its final value.
    ASSERT_TRUE(engine->RunUntil([&] { return !anim->isPlaying(); }, 90));
    engine->RunFrames(1);
    EXPECT_FALSE(IsPlaying("door", "door_moving")) << "the moving sound ends with the clip";
    EXPECT_FLOAT_EQ(MidGlow("button"), 2.0f) << "pressed glow after glow_time";

    // The character walks on through the open door.
    EXPECT_TRUE(engine->RunUntil([&] { return Position().z < -4.0f; }, 240));
    // W is still held from WalkOnto, so the character keeps walking. An x near 0 shows it went
    // straight through the doorway.
    EXPECT_NEAR(Position().x, 0.0f, 0.3f);
    EXPECT_TRUE(button->isActivated()) << "leaving never releases a button that is not autoreversible";
    // Still a single signal: walking off the button sends the door no false state.
    EXPECT_EQ(probe.signals.size(), 1u);
}

TEST_F(ReactiveButtonCountdownTest,
       AnAutoreversibleButtonTicksReleasesFiveSecondsAfterLeavingAndTheDoorRetracesItsClip)
{
    auto button = Cmp<ReactiveButtonCmp>("timed_button");
    std::shared_ptr<Entity> door = Find("timed_door");
    auto anim = door->getComponent<AnimationCmp>();
    ASSERT_TRUE(button && anim);
    SignalProbe probe(door, *engine);

    // x = 12 is the stretch of floor with the timed button and its door.
    WalkOnto(glm::vec3(12.0f, 0.5f, 7.0f), button);
    EXPECT_TRUE(IsPlaying("timed_button", "watch_slow")) << "the slow clock at the press";
    EXPECT_FALSE(VoiceOf("timed_button", "watch_fast"));
    // The character stops on the button. For the next 30 frames the slow clock keeps playing and
    // the countdown does not advance.
    Release(SDLK_w);
    engine->RunFrames(30);
    EXPECT_TRUE(IsPlaying("timed_button", "watch_slow")) << "standing on it: the countdown waits (blocked)";
    EXPECT_FALSE(VoiceOf("timed_button", "watch_fast"));

    // Off the button (straight out of its volume): the countdown starts.
    Place(glm::vec3(12.0f, 0.5f, 9.0f), 1);
    // Place runs only one frame, so leftFrame is taken just after the character leaves the volume.
    // The timings below are measured from here.
    const unsigned leftFrame = engine->getFrameCount();
    EXPECT_FALSE(button->getCountdown().blocked);
    ASSERT_TRUE(engine->RunUntil([&] { return IsPlaying("timed_button", "watch_fast"); }, 120));
    // The fast clock should start about 1 s after leaving. The tolerance of 2 frames at 33 ms is
    // ±0.066 s.
    EXPECT_NEAR((engine->getFrameCount() - leftFrame) * DT, 1.0f, 2.0f * DT) << "4 s before the end";
    EXPECT_FALSE(IsPlaying("timed_button", "watch_slow"));

    // The door is open by now; the release comes 5 s after leaving.
    ASSERT_TRUE(engine->RunUntil([&] { return !button->isActivated(); }, 400));
    // 5 s is about 152 frames at 33 ms, well inside the 400-frame limit.
    EXPECT_NEAR((engine->getFrameCount() - leftFrame) * DT, 5.0f, 2.0f * DT);
    EXPECT_FALSE(IsPlaying("timed_button", "watch_fast")) << "the clock stops with the release";
    // After releasing the button, the countdown is blocked again until the next time it is left.
    EXPECT_TRUE(button->getCountdown().blocked);
    // The false signal reaches the door within five frames of the release and becomes the probe's
    // second entry.
    ASSERT_TRUE(engine->RunUntil([&] { return probe.signals.size() == 2; }, 5));
    EXPECT_FALSE(probe.signals[1].state);
    EXPECT_TRUE(anim->isCurrentAnimName("Close"));
    EXPECT_LE(anim->getEllapsedTime(), 2.0f * DT) << "the mirrored point of an ended \"Open\" is the start";
    EXPECT_FALSE(door->getComponent<DoorCmp>()->isOpened());
    // The middle collider is active again, so the doorway is blocked once more.
    EXPECT_TRUE(door->getChild("door_mid_collider")->getComponent<CollisionCmp>()->isActive());
}

TEST_F(ReactiveButtonTest, ZeroDelayTargetsAreServedOnePerFrameAndTheFirstListOnlyOnce)
{
    auto button = Cmp<ReactiveButtonCmp>("sequence_button");
    SignalProbe a(Find("target_a"), *engine), b(Find("target_b"), *engine), c(Find("target_c"), *engine);

    // The press is made inside a frame update, not between frames. The per-frame serving of
    // targets then starts from a real update.
    engine->DuringNextFrame([&] { button->setPressed(true); });
    // Four frames are enough for three zero-delay targets served one per frame: A at frame f, B at
    // f + 1, C at f + 2.
    engine->RunFrames(4);
    ASSERT_EQ(a.signals.size(), 1u);
    ASSERT_EQ(b.signals.size(), 1u);
    ASSERT_EQ(c.signals.size(), 1u);
    EXPECT_EQ(b.signals[0].frame, a.signals[0].frame + 1);
    EXPECT_EQ(c.signals[0].frame, b.signals[0].frame + 1);
    EXPECT_TRUE(a.signals[0].state && b.signals[0].state && c.signals[0].state);
    // isSequenceDone reads true once every target on the press list has been served.
    EXPECT_TRUE(button->isSequenceDone());

    // The release uses the other list (C, then A) with the false state.
    button->setPressed(false);
    // Three frames serve C and then A. B receives no false state because it is not on the release
    // list.
    engine->RunFrames(3);
    ASSERT_EQ(c.signals.size(), 2u);
    ASSERT_EQ(a.signals.size(), 2u);
    EXPECT_EQ(b.signals.size(), 1u);
    EXPECT_FALSE(c.signals[1].state);
    EXPECT_EQ(a.signals[1].frame, c.signals[1].frame + 1);
}

TEST_F(ReactiveButtonTest, ARePressDuringTheReleaseFirstTellsTheUnservedTargetsOn)
{
    auto button = Cmp<ReactiveButtonCmp>("sequence_button");
    SignalProbe a(Find("target_a"), *engine), c(Find("target_c"), *engine);
    engine->DuringNextFrame([&] { button->setPressed(true); });
    engine->RunFrames(4);
    // Release: C is served in the next update, A would follow one frame later.
    button->setPressed(false);
    // After one frame only C has heard the release; A is still waiting in the list.
    engine->RunFrames(1);
    ASSERT_EQ(c.signals.size(), 2u);
    ASSERT_EQ(a.signals.size(), 1u);
    // setPressed is called between frames, so A's signal is counted right after the call, with no
    // frame run in between.
    button->setPressed(true);
    ASSERT_EQ(a.signals.size(), 2u) << "A, not yet released, hears the press at once";
    EXPECT_TRUE(a.signals[1].state);
    // Over the next two frames C hears the press again, and A gets a third signal as the sequence
    // reaches it once more.
    engine->RunFrames(2);
    ASSERT_EQ(c.signals.size(), 3u);
    EXPECT_TRUE(c.signals[2].state);
    EXPECT_EQ(a.signals.size(), 3u);
}

TEST_F(ReactiveButtonTest, AnInverseButtonSendsOffOnThePress)
{
    auto button = Cmp<ReactiveButtonCmp>("inverse_button");
    SignalProbe probe(Find("inverse_target"), *engine);
    // x = 36 is the inverse button's stretch of floor.
    WalkOnto(glm::vec3(36.0f, 0.5f, 7.0f), button);
    // Two extra frames let the sequence reach the target after the press.
    engine->RunFrames(2);
    ASSERT_EQ(probe.signals.size(), 1u);
    EXPECT_FALSE(probe.signals[0].state);
    EXPECT_FALSE(VoiceOf("inverse_button", "button_well")) << "play_press_sound is off";

    // Switched off by a false signal: its unserved targets hear it at once (inverted), and it ignores
    // contacts until a true signal.
    Release(SDLK_w);
    // Placed at z = 9, off the button, before the switch-off arrives.
    Place(glm::vec3(36.0f, 0.5f, 9.0f));
    // Signal sends a ReactiveButtonStateChangeEvent straight to the button entity, with no sender.
    Signal(Find("inverse_button"), false);
    ASSERT_EQ(probe.signals.size(), 2u);
    EXPECT_TRUE(probe.signals[1].state);
    EXPECT_FALSE(button->isActive());
    EXPECT_TRUE(button->isSwitchedOff());
    // The character is put back at z = 4 and settles for ten frames, yet the switched-off button
    // stays unactivated.
    Place(glm::vec3(36.0f, 0.5f, 4.0f));
    EXPECT_FALSE(button->isActivated());
    Signal(Find("inverse_button"), true);
    // The true signal alone makes the button active again.
    EXPECT_TRUE(button->isActive());
}

TEST_F(ReactiveButtonTest, AHeavyButtonIgnoresTheCharacterAndOnlyHalfGlows)
{
    auto button = Cmp<ReactiveButtonCmp>("heavy_button");
    std::shared_ptr<Entity> mid = Find("heavy_button")->getChild("reactive_button_mid");
    // The model name comes from heavy_button.model, which the suite copied into the level folder.
    EXPECT_EQ(mid->getComponent<RenderableCmp>()->getModelName(), "heavy_button.model");
    SignalProbe probe(Find("heavy_target"), *engine);

    Place(glm::vec3(48.0f, 0.5f, 7.0f));
    Hold(SDLK_w);
    // The character's weight only half presses a heavy button, so isActivated stays false.
    ASSERT_TRUE(engine->RunUntil([&] { return button->isHalfPressed(); }, 240));
    EXPECT_FALSE(button->isActivated());
    Release(SDLK_w);
    engine->RunFrames(12); // 0.2 s: the glow reaches 15 % of the pressed intensity
    // 15 % of the pressed glow is 0.15 × 2.0 = 0.3, checked within ±0.02.
    EXPECT_NEAR(MidGlow("heavy_button"), 0.15f * 2.0f, 0.02f);
    engine->RunFrames(2);
    // After 14 frames, about 0.24 s, the button is no longer half pressed.
    EXPECT_FALSE(button->isHalfPressed());
    EXPECT_FLOAT_EQ(MidGlow("heavy_button"), 0.1f) << "back to the released glow";
    engine->RunFrames(30);
    // Over the whole test the heavy button never signals its target.
    EXPECT_TRUE(probe.signals.empty());
    EXPECT_EQ(button->getPresserCount(), 0u);
}

// Obvious faults of the button, each with the behaviour it has now.
TEST_F(ReactiveButtonTest, ACountdownLoadedRunningDoesNotReleaseAButtonNobodyPressed)
{
    // idle_button loads with its countdown already running, although nothing has pressed it.
    auto button = Cmp<ReactiveButtonCmp>("idle_button");
    SignalProbe probe(Find("idle_target"), *engine);
    ASSERT_FALSE(button->getCountdown().blocked);
    engine->RunFrames(60); // twice its countdown
    EXPECT_TRUE(probe.signals.empty()) << "no spurious off";
    EXPECT_TRUE(button->isFirstActivation()) << "its first activation is still to come";
}

TEST_F(ReactiveButtonCountdownTest, ADestroyedPresserDoesNotHoldTheButtonDown)
{
    auto button = Cmp<ReactiveButtonCmp>("timed_button");
    std::shared_ptr<Entity> collider = Find("timed_button")->getChild("reactive_button_collider");

    // A second character's feet press the button and vanish without their contact ever ending.
    std::shared_ptr<Entity> stranger;
    // Inside one frame, a feet_dummy is spawned at (80, 0.5, 40) and a contact start is handed
    // straight to the button's collider. This counts the dummy as a presser without any physical
    // touch.
    engine->DuringNextFrame(
        [&]
        {
            stranger = Find("timed_button")
                           ->getSpace()
                           ->InstantiateArchetype("feet_dummy.arche", glm::vec3(80, 0.5f, 40));
            collider->HandleEvent(CollisionStartedEvent(collider, stranger, glm::vec3(0, 1, 0), 0.0f));
        });
    engine->RunFrames(1);
    ASSERT_TRUE(button->isActivated());
    // The dummy is destroyed without a contact end ever being sent to the collider.
    stranger->Destroy();
    stranger.reset();
    engine->RunFrames(2);

    // The button notices it is empty and counts down its 5 s.
    EXPECT_FALSE(button->getCountdown().blocked);
    // 320 frames at 33 ms is about 10.6 s, twice the 5 s countdown.
    EXPECT_TRUE(engine->RunUntil([&] { return !button->isActivated(); }, 320));

    // The real character then presses and leaves it like any other.
    WalkOnto(glm::vec3(12.0f, 0.5f, 7.0f), button);
    // A count of one shows that the destroyed dummy is no longer counted as a presser.
    EXPECT_EQ(button->getPresserCount(), 1u);
}

TEST_F(ReactiveButtonTest, ACheckpointKeepsAPressedButtonAndItsLoadPressesAgain)
{
    auto button = Cmp<ReactiveButtonCmp>("button");
    std::shared_ptr<Entity> owner = Find("button");
    button->setPressed(true);
    // Each component writes its state into taken.data, under its own section and keyed by entity.
    // The event starts from an empty object.
    CheckpointTakenEvent taken(Json::Value(Json::objectValue), player, glm::vec3(0.0f));
    Messaging::trigger_event(taken);
    const Json::Value& record = CheckpointRecords::getEntityData(taken.data, "reactive_button", *owner);
    ASSERT_TRUE(record.isObject());
    EXPECT_TRUE(record["activated"].asBool());
    EXPECT_FALSE(record["first_activation"].asBool());
    EXPECT_FALSE(record["deactivate_cmp"].asBool());

    // The autoreversible and never-switched buttons write nothing.
    EXPECT_TRUE(
        CheckpointRecords::getEntityData(taken.data, "reactive_button", *Find("timed_button")).isNull());

    // Restored into a fresh scene run: the press runs again with its sound and its target sequence.
    const Json::Value document = taken.data;
    // The fixture's handles into the old scene are dropped before StartEngine starts a fresh
    // engine on the same data folder.
    player.reset();
    rigidBody.reset();
    StartEngine();
    std::shared_ptr<Entity> door = engine->FindByName("door");
    SignalProbe probe(door, *engine);
    auto restored = engine->FindByName("button")->getComponent<ReactiveButtonCmp>();
    // The load is handled within trigger_event, so isActivated and the press sound can be checked
    // at once.
    Messaging::trigger_event(CheckpointLoadEvent(document));
    EXPECT_TRUE(restored->isActivated());
    EXPECT_TRUE(IsPlaying("button", "button_well"));
    // The door is signalled only after the button's activation delay.
    ASSERT_TRUE(engine->RunUntil([&] { return !probe.signals.empty(); }, 60));
    EXPECT_TRUE(probe.signals[0].state);

    // A record of the wrong types is skipped with warnings.
    Json::Value bad;
    // EntityKey builds the key the components look up. "activated" is given as a string instead of
    // a boolean.
    bad["reactive_button"][CheckpointRecords::EntityKey(*engine->FindByName("idle_button"))]["activated"] =
        "yes";
    Messaging::trigger_event(CheckpointLoadEvent(bad));
    EXPECT_FALSE(engine->FindByName("idle_button")->getComponent<ReactiveButtonCmp>()->isActivated());
    EXPECT_GE(CountOf(engine->LogSinceStart(), "\"activated\" must be a boolean"), 1);
}

TEST_F(ReactiveButtonTest, BrokenPuzzleDataIsSkippedWithAWarningPerValueAndTheLevelStillLoads)
{
    const std::string log = engine->LogSinceStart();
    const char* const warnings[] = {
        "WARNING ReactiveButtonCmp::InternalInit: the button \"bare_button\" has no descendant "
        "\"reactive_button_collider\"; nothing can press it.",
        "WARNING ReactiveButtonCmp::LogicInit: the middle part \"reactive_button_mid\" of \"bare_button\" "
        "has no "
        "RenderableCmp; the button does not glow.",
        "WARNING CoolDown::Load: \"time\" must be a number; it is ignored.",
        "the override \"is_inverse\" of class ReactiveButtonCmp has the wrong JSON type",
        "the override \"deactivation_cooldown\" of class ReactiveButtonCmp has the wrong JSON type",
        "the override \"activables_objs\" of class ReactiveButtonCmp has the wrong JSON type",
        "the override \"reactivable\" of class ReactiveTriggerCmp has the wrong JSON type",
        "the override \"activable_objects\" of class ReactiveTriggerCmp has the wrong JSON type",
        "the override \"opened\" of class DoorCmp has the wrong JSON type",
    };
    // Each warning must appear exactly once in the log, so a repeated warning also fails.
    for (const char* warning : warnings)
        EXPECT_EQ(CountOf(log, warning), 1) << warning;

    // The values of the right types still load; the others keep their defaults.
    auto button = Cmp<ReactiveButtonCmp>("bare_button");
    EXPECT_TRUE(button->is_heavy);
    EXPECT_FALSE(button->is_inverse);
    // Because the "time" value was ignored, the countdown keeps its default: blocked, with time 0.
    EXPECT_TRUE(button->getCountdown().blocked);
    EXPECT_FLOAT_EQ(button->getCountdown().time, 0.0f);
    EXPECT_TRUE(button->activables_objs.empty());
    // first_time_activables still loads its one entry: the door, with a 0.25 s delay.
    ASSERT_EQ(button->first_time_activables.size(), 1u);
    EXPECT_EQ(button->first_time_activables[0].entity.getEntity(), Find("door"));
    EXPECT_FLOAT_EQ(button->first_time_activables[0].activation_delay, 0.25f);
    EXPECT_FALSE(Cmp<DoorCmp>("broken_door")->isOpened());

    // Without its collider the button can still be switched from code.
    SignalProbe probe(Find("door"), *engine);
    button->setPressed(true);
    // 20 frames at 17 ms is 0.34 s, past the 0.25 s delay of the door entry.
    engine->RunFrames(20);
    EXPECT_EQ(probe.signals.size(), 1u);
}
