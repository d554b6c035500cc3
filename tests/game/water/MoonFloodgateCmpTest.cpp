// The moon floodgate: four collectibles placed one per cycle, the five clips, the music fade, the moon's
// climb and the level's single completion; a checkpoint's replay; the sun of "water_test.scene"; bad data.

#include <SDL_keycode.h>

#include "FloodgateTestLevel.h"
#include "anim/AnimationCmp.h"
#include "anim/AnimationEvents.h"
#include "core/Parser.h"
#include "framework/CheckpointRecords.h"
#include "frontend/DataManagerCmp.h"
#include "frontend/SaveData.h"
#include "gfx/ParticleEmitter.h"
#include "gfx/ParticleSystemCmp.h"
#include "gfx/RenderableCmp.h"
#include "physics/RigidBodyCmp.h"
#include "puzzles/CollectibleContainerCmp.h"
#include "support/ConsoleCapture.h"
#include "support/EmitterVoices.h"
#include "support/JsonText.h"
#include "water/MoonFloodgateCmp.h"

namespace
{
// The clips the gate starts, in order.
class ClipProbe
{
public:
    // Registers on the gate's own handler, so only that entity's clip changes and clip ends are
    // recorded.
    explicit ClipProbe(const std::shared_ptr<Entity>& gate)
    {
        gate->getEventHandler().register_handler(this, &ClipProbe::OnChanged);
        gate->getEventHandler().register_handler(this, &ClipProbe::OnEnded);
    }
    std::vector<std::string> started;
    std::vector<std::string> ended;

private:
    // Clip names are appended in arrival order, so the test can compare whole sequences.
    void OnChanged(const AnimationChangededEvent& event) { started.push_back(event.getAnimName()); }
    void OnEnded(const AnimationEndedEvent& event) { ended.push_back(event.getAnimName()); }
};

bool MaskVisible(const std::shared_ptr<Entity>& gate, unsigned n)
{
    // Asserts nothing: a mask child missing from the gate would be dereferenced.
    return gate->getChild(MoonFloodgateCmp::MaskName(n))->getComponent<RenderableCmp>()->isVisible();
}

unsigned MasksShown(const std::shared_ptr<Entity>& gate)
{
    unsigned shown = 0;
    // Masks are numbered from 1 to MAX_COLLECTIBLES inclusive.
    for (unsigned n = 1; n <= MoonFloodgateCmp::MAX_COLLECTIBLES; ++n)
        shown += MaskVisible(gate, n) ? 1 : 0;
    return shown;
}
} // namespace

class MoonFloodgateCmpTest : public FloodgateTestLevel
{
protected:
    void SetUp() override
    {
        FloodgateTestLevel::SetUp();
        if (IsSkipped())
            return;
        probe = std::make_unique<SignalProbe>();
        for (const char* name : {"target_a", "target_b", "target_moon"})
            probe->Watch(Find(name));
    }

    // The protagonist in front of the gate, in its check collider, carrying `count` collectibles.
    void StandAtTheGate(int count)
    {
        std::shared_ptr<Entity> feet = Find("Dirozurad_feet");
        // Places the protagonist by setting its translation directly and zeroes its velocity so it
        // stays inside the gate's check collider.
        feet->getTransform().getTranlation() = glm::vec3(0.0f, 0.5f, -2.0f);
        feet->getComponent<RigidBodyCmp>()->setVelocity(glm::vec3(0.0f));
        // Sets the carried collectibles straight on the container, with no pickups.
        Container()->count = count;
    }
    std::shared_ptr<CollectibleContainerCmp> Container() const
    {
        return Find("Dirozurad_feet")->getChildByTag("Player")->getComponent<CollectibleContainerCmp>();
    }
    // Empty while a restart replaces the gate.
    std::shared_ptr<MoonFloodgateCmp> Gate() const
    {
        // During a restart the old gate is gone and the new one may not exist yet, so callers that
        // wait across a restart test Gate() before using it.
        std::shared_ptr<Entity> gate = engine->FindByName("floodgate");
        return gate ? gate->getComponent<MoonFloodgateCmp>() : nullptr;
    }
};

TEST_F(MoonFloodgateCmpTest, FourCollectiblesOpenTheGateRaiseTheMoonAndCompleteTheLevelOnce)
{
    std::shared_ptr<Entity> gate = Find("floodgate");
    ClipProbe clips(gate);
    std::shared_ptr<Entity> moon = Gate()->getMoon();
    ASSERT_TRUE(moon);
    EXPECT_EQ(moon->getName(), "test_moon") << "moon.arche outside the water test scene";
    EXPECT_FALSE(moon->getComponent<RenderableCmp>()->isVisible());
    EXPECT_FALSE(
        moon->getChild("test_moon_dust")->getComponent<ParticleSystemCmp>()->getEmitter()->isEmitting());
    // Hidden, with no dust, and at −25 until the descent ends.
    EXPECT_FLOAT_EQ(moon->getTransform().getTranlation().y, -25.0f) << "the default start offset";

    StandAtTheGate(4);
    engine->RunFrames(5);
    // The mask shown by each placement, in order. The first placement shows mask 2.
    const char* const expectedMasks[] = {"mask2_Pt", "mask1_Pt", "mask3_Pt", "mask4_Pt"};
    for (unsigned n = 1; n <= 4; ++n)
    {
        SCOPED_TRACE(n);
        Tap(SDLK_e);
        engine->RunFrames(3);
        // A second press three frames after the first must not take another collectible while the
        // cycle runs.
        Tap(SDLK_e); // a second press while the gate works takes nothing
        // Each placement must land within 120 frames, with exactly one collectible taken.
        ASSERT_TRUE(engine->RunUntil([&] { return Gate()->getPlaced() == n; }, 120));
        EXPECT_EQ(Container()->count, static_cast<int>(4 - n)) << "one taken per cycle";
        EXPECT_EQ(MasksShown(gate), n);
        EXPECT_TRUE(gate->getChild(expectedMasks[n - 1])->getComponent<RenderableCmp>()->isVisible());
        if (n < 4)
        {
            // The next press is made only once the gate accepts interaction again. After the
            // fourth placement the test goes on to the descent.
            ASSERT_TRUE(engine->RunUntil([&] { return Gate()->canInteract(); }, 300));
        }
    }
    // The placement lists give: 1st a; 2nd b, a; 3rd b; 4th a. That is a, b, a, b, a.
    EXPECT_EQ(probe->signals,
              (std::vector<std::string>{"target_a", "target_b", "target_a", "target_b", "target_a"}));
    EXPECT_EQ(Container()->count, 0);

    // "Inner" ends: "Descend" starts, the level music fades out over 2.5 s.
    ASSERT_TRUE(engine->RunUntil([&] { return clips.started.size() == 5; }, 400));
    std::shared_ptr<Entity> music = Find("level_music");
    ASSERT_TRUE(LastVoice(music, "song"));
    // 2.6 / 0.017 gives 152 frames, about 2.58 s, just past the 2.5 s fade.
    engine->RunFrames(static_cast<unsigned>(2.6f / DT));
    std::shared_ptr<Voice> song = LastVoice(music, "song");
    // The song may already be gone, or still present at zero volume.
    EXPECT_TRUE(!song || song->getVolume() == 0.0f) << "silent 2.5 s after \"Inner\" ended";

    // "Descend" ends: the moon shows and climbs with its list signalled and "moon_music" playing.
    ASSERT_TRUE(engine->RunUntil([&] { return clips.ended.size() == 5; }, 400));
    EXPECT_EQ(clips.started,
              (std::vector<std::string>{"OuterRotate", "OuterDown", "Medium", "Inner", "Descend"}));
    EXPECT_EQ(clips.ended, clips.started);
    EXPECT_EQ(probe->signals.back(), "target_moon");
    EXPECT_TRUE(moon->getComponent<RenderableCmp>()->isVisible());
    EXPECT_TRUE(
        moon->getChild("test_moon_dust")->getComponent<ParticleSystemCmp>()->getEmitter()->isEmitting());
    EXPECT_TRUE(IsVoicePlaying(gate, "moon_music"));
    EXPECT_FALSE(IsVoicePlaying(gate, "active_sound"));

    // The moon's arrival completes the level once, however long the scene runs on.
    ASSERT_TRUE(engine->RunUntil([&] { return !probe->completions.empty(); }, 200));
    // The moon climbs from −25 to 10.
    EXPECT_FLOAT_EQ(moon->getTransform().getTranlation().y, 10.0f) << "the default end offset";
    // Five more frames must not complete the level a second time.
    engine->RunFrames(5);
    EXPECT_EQ(probe->completions, std::vector<std::string>{"Nexus_with_water.scene"});
    EXPECT_FALSE(Gate()->canInteract()) << "no fifth placement";
}

TEST_F(MoonFloodgateCmpTest, NothingIsTakenWithoutTheInteractActionOrACollectible)
{
    // No collectibles: the press must take nothing and leave the gate open to interaction.
    StandAtTheGate(0);
    engine->RunFrames(5);
    Tap(SDLK_e);
    engine->RunFrames(20);
    EXPECT_EQ(Gate()->getPlaced(), 0u);
    EXPECT_TRUE(Gate()->canInteract());
    Container()->count = 2;
    // Collectibles now, but no press: nothing is placed and no target is signalled.
    engine->RunFrames(20); // no press
    EXPECT_EQ(Gate()->getPlaced(), 0u);
    EXPECT_EQ(Container()->count, 2);
    EXPECT_TRUE(probe->signals.empty());
}

TEST_F(MoonFloodgateCmpTest, ACheckpointRestoresThePlacedMasksAndWithFourTheDescentReplaysAndTakesNothing)
{
    std::shared_ptr<Entity> gate = Find("floodgate");
    StandAtTheGate(3);
    engine->RunFrames(5);
    for (unsigned n = 1; n <= 2; ++n)
    {
        Tap(SDLK_e);
        // Each placement is awaited until its cycle has finished and the gate accepts interaction
        // again, up to 600 frames.
        ASSERT_TRUE(engine->RunUntil([&] { return Gate()->getPlaced() == n && Gate()->canInteract(); }, 600));
    }

    // The checkpoint records two; a restart shows two masks and the gate waits for the third.
    {
        CheckpointTakenEvent taken(Json::Value(), gate, glm::vec3(0.0f, 0.5f, -2.0f));
        Messaging::trigger_event(taken);
        // Only the count is written under "moon_floodgate", here 2.
        EXPECT_EQ(
            CheckpointRecords::getEntityData(taken.data, "moon_floodgate", *gate)["collectibles_placed"],
            Json::Value(2));
        Messaging::trigger_event(SaveCheckpointManagerDataEvent(std::move(taken.data)));
    }
    // The restart replaces the gate, so the test's reference is dropped and the waits go through
    // Gate().
    gate.reset(); // the restart replaces it
    engine->DuringNextFrame([] { Messaging::trigger_event(RestartLastCheckpointEvent()); });
    ASSERT_TRUE(engine->RunUntil([&] { return Gate() && Gate()->getPlaced() == 2; }, 200));
    // Sixty frames (about 1.02 s) for the fade back in before the masks are checked.
    engine->RunFrames(60); // the fade back in
    gate = Find("floodgate");
    EXPECT_EQ(MasksShown(gate), 2u);
    EXPECT_TRUE(MaskVisible(gate, 1) && MaskVisible(gate, 2));
    EXPECT_TRUE(Gate()->canInteract());
    StandAtTheGate(1);
    engine->RunFrames(5);
    Tap(SDLK_e);
    ASSERT_TRUE(engine->RunUntil([&] { return Gate()->getPlaced() == 3; }, 120));
    // The placement after the restore continues from 2, so it shows mask 3.
    EXPECT_TRUE(MaskVisible(gate, 3)) << "the next placement shows the third";

    // A document with four placed: the descent replays at once and INTERACT takes nothing.
    Json::Value four;
    // A document written by hand with all four placed, pushed as the newest checkpoint.
    four["moon_floodgate"][CheckpointRecords::EntityKey(*gate)]["collectibles_placed"] = 4;
    Messaging::trigger_event(SaveCheckpointManagerDataEvent(std::move(four)));
    gate.reset();
    engine->DuringNextFrame([] { Messaging::trigger_event(RestartLastCheckpointEvent()); });
    ASSERT_TRUE(engine->RunUntil([&] { return Gate() && Gate()->getPlaced() == 4; }, 200));
    engine->RunFrames(60);
    gate = Find("floodgate");
    EXPECT_EQ(MasksShown(gate), 4u);
    // With four restored, the gate is already playing "Descend".
    EXPECT_TRUE(gate->getComponent<AnimationCmp>()->isCurrentAnimName("Descend"));
    StandAtTheGate(2);
    engine->RunFrames(5);
    Tap(SDLK_e);
    engine->RunFrames(20);
    // A press after the descent leaves the container unchanged at 2.
    EXPECT_EQ(Container()->count, 2) << "four placed: the collectible stays with the player";
}

TEST_F(MoonFloodgateCmpTest, InTheWaterTestSceneTheSunClimbsOverBoilingWaterAndTheLevelEndsInTheMainMenu)
{
    GoTo("water_test.scene", 3);
    probe = std::make_unique<SignalProbe>();
    std::shared_ptr<Entity> gate = Find("floodgate");
    ClipProbe clips(gate);
    // In this scene the gate has four boiling emitters at fixed positions, all idle until the
    // descent.
    ASSERT_TRUE(Gate()->isWaterTest());
    ASSERT_EQ(Gate()->getBoilingParticles().size(), 4u);
    const glm::vec3 expected[] = {
        {49.7f, -19.0f, -1.2f}, {49.7f, -19.0f, -6.8f}, {45.0f, -19.0f, -4.5f}, {54.0f, -19.0f, -4.5f}};
    for (std::size_t i = 0; i < 4; ++i)
    {
        std::shared_ptr<Entity> boiling = Gate()->getBoilingParticles()[i].lock();
        ASSERT_TRUE(boiling);
        EXPECT_EQ(boiling->getTransform().getTranlation(), expected[i]);
        EXPECT_FALSE(boiling->getComponent<ParticleSystemCmp>()->getEmitter()->isEmitting());
    }
    EXPECT_EQ(Gate()->getMoon()->getName(), "test_sun");
    // The save slot is removed before the run, so the parse below reads only what this run wrote.
    const std::string slot = SaveData::SlotPath(1);
    std::filesystem::remove(slot);
    Find("data_manager")->getComponent<DataManagerCmp>()->setSavePath(slot);

    StandAtTheGate(4);
    engine->RunFrames(5);
    for (unsigned n = 1; n <= 4; ++n)
    {
        Tap(SDLK_e);
        ASSERT_TRUE(engine->RunUntil(
            [&] { return Gate()->getPlaced() == n && (n == 4 || Gate()->canInteract()); }, 600));
    }
    // Four placements and five clips here can take up to 1500 frames.
    ASSERT_TRUE(engine->RunUntil([&] { return clips.ended.size() == 5; }, 1500));
    for (const std::weak_ptr<Entity>& weak : Gate()->getBoilingParticles())
        EXPECT_TRUE(weak.lock()->getComponent<ParticleSystemCmp>()->getEmitter()->isEmitting());
    EXPECT_TRUE(LastVoice(Gate()->getBoilingParticles()[0].lock(), "boil_sound"));
    EXPECT_FALSE(LastVoice(gate, "moon_music")) << "no moon music under the sun";
    EXPECT_FALSE(LastVoice(gate, "sun_music"));
    // 0.6 / 0.017 gives 35 frames, about 0.6 s. The sun music starts only after that wait.
    engine->RunFrames(static_cast<unsigned>(0.6f / DT));
    EXPECT_TRUE(LastVoice(gate, "sun_music")) << "after its cool-down";
    ASSERT_TRUE(engine->RunUntil([&] { return !probe->completions.empty(); }, 200));
    EXPECT_EQ(probe->completions, std::vector<std::string>{"MainMenu.scene"});
    // The level end saves the main menu as the scene with no checkpoint data.
    EXPECT_EQ(Parser::ParseFile(slot)["scene"], Json::Value("MainMenu.scene"));
    EXPECT_TRUE(Parser::ParseFile(slot)["checkpoint_data"].isNull());
    std::filesystem::remove(slot);
}

TEST_F(MoonFloodgateCmpTest, MalformedCheckpointEntriesWarnAndRestoreNothing)
{
    std::shared_ptr<Entity> gate = Find("floodgate");
    const std::string key = CheckpointRecords::EntityKey(*gate);
    // The entries are: a string instead of an object, a count as a string, a count above the
    // masks, and a negative count. Each must warn once and restore no placement.
    const char* const entries[] = {R"("three")", R"({"collectibles_placed": "2"})",
                                   R"({"collectibles_placed": 7})", R"({"collectibles_placed": -1})"};
    for (const char* entry : entries)
    {
        SCOPED_TRACE(entry);
        Json::Value document;
        document["moon_floodgate"][key] = ParseJson(entry);
        const std::size_t before = engine->LogSinceStart().size();
        Messaging::trigger_event(CheckpointLoadEvent(document));
        EXPECT_EQ(Gate()->getPlaced(), 0u);
        EXPECT_EQ(MasksShown(gate), 0u);
        EXPECT_EQ(CountOf(engine->LogSinceStart().substr(before), "WARNING"), 1);
    }
}

TEST_F(MoonFloodgateCmpTest, AGateWithoutItsChildrenAndClipsWarnsForEachAndStillEndsTheLevelOnce)
{
    GoTo("bare.scene", 3);
    const std::string log = engine->LogSinceStart();
    // The missing check collider is reported once, at scene load.
    EXPECT_EQ(CountOf(log, "Could not find the child collider."), 1);
    probe = std::make_unique<SignalProbe>();
    // Log length before placing, so only the warnings written during the four placements are
    // counted.
    const std::size_t before = engine->LogSinceStart().size();
    StandAtTheGate(4);
    engine->RunFrames(5);
    for (unsigned n = 1; n <= 4; ++n)
    {
        Tap(SDLK_e);
        ASSERT_TRUE(engine->RunUntil(
            [&] { return Gate()->getPlaced() == n && (n == 4 || Gate()->canInteract()); }, 120))
            << n;
    }
    ASSERT_TRUE(engine->RunUntil([&] { return !probe->completions.empty(); }, 120));
    engine->RunFrames(5);
    EXPECT_EQ(probe->completions.size(), 1u);
    const std::string placing = engine->LogSinceStart().substr(before);
    for (const char* mask : {"mask1_Pt", "mask2_Pt", "mask3_Pt", "mask4_Pt"})
        EXPECT_EQ(CountOf(placing, std::string("Child collectible '") + mask + "' not found."), 1) << mask;
    for (const char* clip : {"OuterRotate", "OuterDown", "Medium", "Inner", "Descend"})
        EXPECT_EQ(CountOf(placing, std::string("no AnimationCmp to play \"") + clip + "\""), 1) << clip;
    // Nine warnings: four masks plus five clips, each reported once.
    EXPECT_EQ(CountOf(placing, "WARNING MoonFloodgateCmp"), 9) << "one for each missing piece";
}
