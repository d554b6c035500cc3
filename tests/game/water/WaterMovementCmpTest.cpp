// The water body and its altars on the water test level: the announced movement and its timing, busy altars
// and a second altar taking over, the level-change sound's envelope, checkpoints, the player's death and the
// sea's fade-out, and the warnings of bad data.

#include <cmath>

#include <SDL_keycode.h>
#include <glm/vec3.hpp>

#include "WaterTestLevel.h"
#include "framework/CheckpointRecords.h"
#include "framework/PlayerEvents.h"
#include "physics/RigidBodyCmp.h"
#include "sound/Voice.h"
#include "support/ConsoleCapture.h"
#include "water/WaterAltarCmp.h"
#include "water/WaterMovementCmp.h"

// Helpers that reach the level's entities through the numbers its scene gives them (510 and 520
// for the altars). Each call searches the current scene again, so the helpers still find the new
// entities after a scene restart.
class WaterMovementCmpTest : public WaterTestLevel
{
protected:
    // Walks every entity of the current scene, children included, in depth-first order, and
    // compares getPrevID with id. When nothing matches, it records a non-fatal failure and returns
    // null.
    std::shared_ptr<Entity> Altar(std::uint32_t id) const
    {
        for (const std::shared_ptr<Entity>& entity : engine->AllEntities())
            if (entity->getPrevID() == id)
                return entity;
        ADD_FAILURE() << "no entity " << id;
        return nullptr;
    }
    std::shared_ptr<WaterAltarCmp> AltarCmp(std::uint32_t id) const
    {
        return Altar(id)->getComponent<WaterAltarCmp>();
    }
    std::shared_ptr<WaterMovementCmp> Water() const { return Cmp<WaterMovementCmp>("water"); }
    // The roulette's turn, read as the angle of its orientation quaternion, so an unturned
    // roulette gives 0. The tests only compare it for growth or for equality.
    float RouletteAngle(std::uint32_t id) const
    {
        return glm::angle(Altar(id)->getChild("water_altar_roulette")->getTransform().getOrientation());
    }
    // Gives -1 when the water has no level-change voice, so a missing voice can't pass for
    // silence, which is 0.
    float LevelChangeVolume() const
    {
        std::shared_ptr<Voice> voice = Water()->getLevelChangeVoice();
        return voice ? voice->getVolume() : -1.0f;
    }
};

TEST_F(WaterMovementCmpTest, InteractAtAnAltarMovesTheWaterOnceAtItsVelocity)
{
    WaterProbe probe;
    std::shared_ptr<Entity> player = Find("Dirozurad_feet");
    // Puts the player's feet at x 8, beside the 520 altar, and stops them, so they still touch the
    // altar when the glow is checked.
    player->getTransform().getTranlation() = glm::vec3(8.0f, 0.5f, 0.0f);
    player->getComponent<RigidBodyCmp>()->setVelocity(glm::vec3(0.0f));
    engine->RunFrames(3);
    EXPECT_GT(AltarCmp(520)->getGlow(), 1.0f) << "the roulette glows while the player touches the altar";
    // The interact key starts one move from the authored level 5 to this altar's 8. At velocity 3
    // that is a distance of 3 over 3, so the announced time is 1 s.
    Tap(SDLK_e);
    ASSERT_EQ(probe.started.size(), 1u);
    EXPECT_FLOAT_EQ(probe.started[0].start, 5.0f);
    EXPECT_FLOAT_EQ(probe.started[0].target, 8.0f);
    EXPECT_FLOAT_EQ(probe.started[0].time, 1.0f);
    EXPECT_TRUE(AltarCmp(520)->isBusy());

    // A second press at the busy altar changes nothing.
    engine->RunFrames(2);
    Tap(SDLK_e);
    EXPECT_EQ(probe.started.size(), 1u);
    const float spun = RouletteAngle(520);
    EXPECT_GT(spun, 0.0f) << "the roulette spins while its movement runs";

    // 1 s after the start the water stands exactly at 8 and one finished event follows.
    engine->RunUntil([&] { return !Water()->isMoving(); }, 120);
    // EXPECT_EQ rather than FLOAT_EQ, because the last step must land on the target exactly, not
    // close to it.
    EXPECT_EQ(Level(), 8.0f);
    ASSERT_EQ(probe.finished.size(), 1u);
    EXPECT_EQ(probe.finished[0], 8.0f);
    EXPECT_FALSE(AltarCmp(520)->isBusy());
    // Five more frames show that the finished event is not sent again.
    engine->RunFrames(5);
    EXPECT_EQ(probe.finished.size(), 1u);
}

TEST_F(WaterMovementCmpTest, TheMovementTakesTheDistanceOverTheVelocityAndASecondAltarTakesOver)
{
    WaterProbe probe;
    AltarCmp(520)->Use();
    // ceil(1 / 0.017) = 59 is the first frame count to reach 1 s. After 58 frames (0.986 s) the
    // water stands near 5 + 3 · 0.986 = 7.958, below 8 and above 7.9.
    const unsigned frames = static_cast<unsigned>(std::ceil(1.0f / DT));
    engine->RunFrames(frames - 1);
    EXPECT_LT(Level(), 8.0f) << "still under way before 1 s";
    EXPECT_GT(Level(), 7.9f);
    engine->RunFrames(1);
    EXPECT_EQ(Level(), 8.0f) << "exactly at the altar's level after 1 s";
    ASSERT_EQ(probe.finished.size(), 1u);

    // Mid-move, the other altar frees the first one, whose roulette stops, and turns the water.
    AltarCmp(510)->Use();
    // 30 frames (0.51 s) into the move down to 2, the water is somewhere between 8 and 2.
    engine->RunFrames(30);
    ASSERT_TRUE(AltarCmp(510)->isBusy());
    // Using 520 while 510 is busy frees 510. It also starts a third announced move, which begins
    // from the water's current height.
    AltarCmp(520)->Use();
    EXPECT_FALSE(AltarCmp(510)->isBusy()) << "freed at once";
    const float stopped = RouletteAngle(510);
    const float turnedAt = Level();
    engine->RunFrames(10);
    EXPECT_EQ(RouletteAngle(510), stopped);
    EXPECT_GT(Level(), turnedAt) << "the water turns towards 8";
    // There are three starts: 5 to 8, 8 to 2, and then the turn back towards 8.
    ASSERT_EQ(probe.started.size(), 3u);
    EXPECT_FLOAT_EQ(probe.started[2].start, turnedAt);
    engine->RunUntil([&] { return !Water()->isMoving(); }, 240);
    engine->RunFrames(3);
    EXPECT_EQ(Level(), 8.0f);
    // The move towards 2 was cut short, so only the first move and the last one send a finished
    // event.
    EXPECT_EQ(probe.finished.size(), 2u) << "one finished event for the two overlapping moves";
}

TEST_F(WaterMovementCmpTest, TheLevelChangeSoundFadesInAndOutAroundTheMove)
{
    struct Case
    {
        const char* what;
        float target;        // from 5, at velocity 3
        float peakAt;        // a time at which the fade-in is over and the fade-out not begun (or -1)
        float fadeOutBefore; // the fade-out has begun before this time (the end of the move, or its half)
    };
    // At velocity 3 the first move lasts (8 - 5) / 3 = 1 s and the second (6.2 - 5) / 3 = 0.4 s.
    // The second is too short to reach 0.8 before its half, so no peak is checked for it, and its
    // fade-out must begin by 0.2 s plus two frames.
    const Case cases[] = {
        {"a 1 s move", 8.0f, 0.5f, 1.0f},
        {"a 0.4 s move: the fade-out begins at its half", 6.2f, -1.0f, 0.2f + 2 * DT},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh engine for each case, so the water starts again from 5.
        StartEngine(*sFolder / "data", STEP_MS);
        // Sets the altar's target for this case before it is used.
        AltarCmp(520)->water_level = c.target;
        AltarCmp(520)->Use();
        ASSERT_TRUE(Water()->getLevelChangeVoice());
        float time = 0.0f;
        float highest = 0.0f;
        float fadeOutStart = -1.0f;
        float previous = 0.0f;
        while (Water()->isMoving() && time < 2.0f)
        {
            engine->RunFrames(1);
            time += DT;
            const float volume = LevelChangeVolume();
            // During the first 0.3 s, less one frame, the volume must stay under the 0.8 peak
            // while it fades in.
            if (time <= 0.3f - DT)
            {
                EXPECT_LT(volume, 0.8f) << "fading in at " << time;
            }
            // The first frame whose volume drops below the frame before marks where the fade-out
            // begins.
            if (fadeOutStart < 0.0f && volume < previous)
                fadeOutStart = time;
            // Only the frame that lies within half a frame of peakAt is checked.
            if (c.peakAt > 0.0f && std::fabs(time - c.peakAt) < DT / 2)
            {
                EXPECT_NEAR(volume, 0.8f, 1e-4f);
            }
            highest = std::max(highest, volume);
            previous = volume;
        }
        EXPECT_LE(highest, 0.8f + 1e-5f);
        ASSERT_GT(fadeOutStart, 0.0f);
        EXPECT_LT(fadeOutStart, c.fadeOutBefore);
        // The fade-out may begin no earlier than half the move time: 0.5 s in the first case, 0.2
        // s in the second.
        EXPECT_GE(fadeOutStart, (c.target - 5.0f) / 3.0f / 2.0f) << "never before the half";
        // Waits at most 40 more frames for the voice to reach exactly 0.
        engine->RunUntil([&] { return LevelChangeVolume() == 0.0f; }, 40);
        EXPECT_EQ(LevelChangeVolume(), 0.0f) << "silent after the move, not a step above";
    }

    // A target within 0.0001 of the level plays nothing, and the move still completes.
    StartEngine(*sFolder / "data", STEP_MS);
    WaterProbe probe;
    // This target is 0.00005 from level 5, which is under the 0.0001 threshold.
    AltarCmp(520)->water_level = 5.00005f;
    AltarCmp(520)->Use();
    EXPECT_FALSE(Water()->getLevelChangeVoice());
    engine->RunFrames(1);
    EXPECT_EQ(probe.finished.size(), 1u);
}

TEST_F(WaterMovementCmpTest, ACheckpointRestoresTheWaterLevelAndAnnouncesItAsAMoveOfNoTime)
{
    AltarCmp(520)->Use();
    engine->RunUntil([&] { return !Water()->isMoving(); }, 120);
    ASSERT_EQ(Level(), 8.0f);
    // Fetches the last saved checkpoint data and sends it in a taken event at checkpoint_a, so the
    // water writes its own entry. The entry must hold y 8, and the result is then saved.
    RequestLastSavedCheckpointDataEvent request;
    Messaging::trigger_event(request);
    CheckpointTakenEvent taken(std::move(request.data), Find("checkpoint_a"), glm::vec3(0.0f));
    Messaging::trigger_event(taken);
    const Json::Value& entry = CheckpointRecords::getEntityData(taken.data, "water", *Find("water"));
    ASSERT_TRUE(entry.isObject());
    EXPECT_EQ(entry["position"][1].asFloat(), 8.0f);
    Messaging::trigger_event(SaveCheckpointManagerDataEvent(std::move(taken.data)));

    WaterProbe probe;
    // The weak pointer shows when the restart has destroyed the old water, so the wait ends only
    // once the new scene's water exists.
    std::weak_ptr<Entity> old = Find("water");
    Messaging::trigger_event(RestartLastCheckpointEvent());
    ASSERT_TRUE(engine->RunUntil([&] { return old.expired() && engine->FindByName("water"); }, 60));
    // From 0.05 s into the scene on, the water stands at the checkpoint's level.
    float time = 0.0f;
    for (int frame = 0; frame < 20; ++frame)
    {
        engine->RunFrames(1);
        time += DT;
        // Only from scRestoreDelay plus one frame onward, since before that the new scene may
        // still show its authored level.
        if (time >= WaterMovementCmp::scRestoreDelay + DT)
        {
            EXPECT_EQ(Level(), 8.0f) << time;
        }
    }
    ASSERT_EQ(probe.started.size(), 1u);
    // The restore is announced as a move that takes no time, from 5 to 8.
    EXPECT_EQ(probe.started[0].start, 5.0f) << "from the authored level";
    EXPECT_EQ(probe.started[0].target, 8.0f);
    EXPECT_EQ(probe.started[0].time, 0.0f);
    EXPECT_EQ(probe.finished, (std::vector<float>{5.0f, 8.0f})) << "the scene start's, then the restored one";

    // A checkpoint at the authored level moves nothing and announces nothing more.
    Json::Value authored(Json::objectValue);
    // A checkpoint document built by hand, with the water's position at y 5, its authored level.
    Json::Value& position = authored["water"][CheckpointRecords::EntityKey(*Find("water"))]["position"];
    for (float v : {0.0f, 5.0f, -30.0f})
        position.append(v);
    Messaging::trigger_event(SaveCheckpointManagerDataEvent(std::move(authored)));
    probe.started.clear();
    probe.finished.clear();
    old = Find("water");
    Messaging::trigger_event(RestartLastCheckpointEvent());
    ASSERT_TRUE(engine->RunUntil([&] { return old.expired() && engine->FindByName("water"); }, 60));
    engine->RunFrames(10);
    EXPECT_EQ(Level(), 5.0f);
    EXPECT_TRUE(probe.started.empty());
    // Only the scene start's own finished event remains.
    EXPECT_EQ(probe.finished, std::vector<float>{5.0f});
}

TEST_F(WaterMovementCmpTest, AfterThePlayerIsAboutToDieTheWaterFreezesButTheSeaStillFades)
{
    WaterProbe probe;
    // Two frames give the ocean voice time to start.
    engine->RunFrames(2);
    std::shared_ptr<Voice> ocean = Water()->getOceanVoice();
    ASSERT_TRUE(ocean && ocean->isPlaying());
    AltarCmp(520)->Use();
    engine->RunFrames(20);
    // The death comes 20 frames (0.34 s) into the move towards 8, so the water freezes partway.
    Messaging::trigger_event(PlayerAboutToDieEvent(Find("Dirozurad_feet")));
    const float frozen = Level();
    engine->RunFrames(80);
    EXPECT_EQ(Level(), frozen);
    EXPECT_TRUE(probe.finished.empty());

    const float start = ocean->getVolume();
    Find("water")->HandleEvent(FadeOutEvent(1.0f));
    // 0.5 / 0.017 truncates to 29 frames (0.493 s), close to half of the 1 s fade.
    engine->RunFrames(static_cast<unsigned>(0.5f / DT));
    EXPECT_NEAR(ocean->getVolume(), start / 2.0f, 0.05f);
    // 0.6 / 0.017 truncates to 35 more frames, which makes 1.088 s in all and passes the end of
    // the fade.
    engine->RunFrames(static_cast<unsigned>(0.6f / DT));
    EXPECT_EQ(ocean->getVolume(), 0.0f);
    EXPECT_TRUE(ocean->isPlaying()) << "faded, not stopped";
}

TEST_F(WaterMovementCmpTest, BadDataWarnsOnceAndTheRestWorks)
{
    // Runs bare.scene for 30 frames, so that each of its data warnings is written and can be
    // counted as exactly one.
    GoTo("bare.scene", 30);
    const std::string log = engine->LogSinceStart();
    for (const char* child : {"inside_collider", "kill_collider", "surface_collider"})
        EXPECT_EQ(CountOf(log, std::string("has no child \"") + child + "\""), 1) << child;
    EXPECT_EQ(CountOf(log, "has no WaterAltarCmp"), 1) << "the moon names the plain \"water_altar\"";
    EXPECT_EQ(CountOf(log, "\"water_altar_roulette\""), 1);

    // Velocity 0: one warning naming the altar, and the water arrives at once.
    WaterProbe probe;
    // In bare.scene the 520 altar is the one with velocity 0, so its move takes no time.
    std::shared_ptr<WaterAltarCmp> still = AltarCmp(520);
    still->Use();
    engine->RunFrames(2);
    EXPECT_EQ(Level(), 8.0f);
    ASSERT_EQ(probe.started.size(), 1u);
    EXPECT_EQ(probe.started[0].time, 0.0f);
    EXPECT_EQ(probe.finished.size(), 1u);
    // Using the altar a second time must not warn again: the count stays 1.
    still->Use();
    engine->RunFrames(2);
    EXPECT_EQ(CountOf(engine->LogSinceStart(), "water_move_velocity of 0 or below"), 1);

    // A checkpoint entry without a three-number position is skipped with a warning naming it.
    Json::Value document(Json::objectValue);
    // A string where the position should be, sent directly as a checkpoint load.
    document["water"][CheckpointRecords::EntityKey(*Find("water"))]["position"] = "high";
    Messaging::trigger_event(CheckpointLoadEvent(document));
    EXPECT_EQ(
        CountOf(engine->LogSinceStart(), "\"water\" entry of \"water\" has no \"position\" of three numbers"),
        1);
}
