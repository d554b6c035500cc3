// Moving things sound: a move sound while the position changes, a stop sound once on coming to rest, and
// silence below the water.

#include "feedback/PlaySoundWhenMovingCmp.h"

#include "FeedbackEffectsLevel.h"
#include "sound/Voice.h"
#include "support/EmitterVoices.h"

class PlaySoundWhenMovingCmpTest : public FeedbackEffectsLevel
{
protected:
    void SetUp() override
    {
        // The base set-up may skip the test, and then there is no level to search.
        FeedbackEffectsLevel::SetUp();
        if (IsSkipped())
            return;
        mover = Find("mover");
        ASSERT_TRUE(mover);
    }

    // One frame with the mover shifted by `step` along x first.
    void Step(float step)
    {
        // The position changes before the frame, so the component sees the move during that
        // frame's update.
        mover->getTransform().getTranlation().x += step;
        engine->RunFrames(1);
    }

    std::shared_ptr<Entity> mover;
};

TEST_F(PlaySoundWhenMovingCmpTest, MoveSoundWhileMovingThenTheStopSoundOnce)
{
    // Updates with the mover where the level placed it start no move sound.
    RunSeconds(0.2f);
    EXPECT_FALSE(LastVoice(mover, "move_sound")) << "placed by the level: no sound";
    for (int i = 0; i < 10; ++i)
    {
        // Each frame moves 0.05, far above the default rest threshold of 0.0001, so the move sound
        // plays on every frame and no stop sound starts.
        Step(0.05f);
        EXPECT_TRUE(IsVoicePlaying(mover, "move_sound")) << "moving frame " << i;
    }
    EXPECT_FALSE(LastVoice(mover, "stop_sound"));
    std::shared_ptr<Voice> move = LastVoice(mover, "move_sound");
    // 0.00005 is below the 0.0001 threshold, so this frame counts as rest: the move voice is cut
    // and a stop voice starts, and 0.2 s more of rest starts no second one.
    Step(0.00005f); // below the rest threshold
    EXPECT_FALSE(move->isPlaying()) << "cut at rest";
    std::shared_ptr<Voice> stop = LastVoice(mover, "stop_sound");
    ASSERT_TRUE(stop) << "the stop sound plays";
    RunSeconds(0.2f);
    EXPECT_EQ(LastVoice(mover, "stop_sound"), stop) << "only once";

    // One frame of rest between moving frames: one stop, and the move sound again.
    Step(0.05f);
    Step(0.0f);
    std::shared_ptr<Voice> secondStop = LastVoice(mover, "stop_sound");
    // The single rest frame starts a new stop voice, and moving again restarts the move sound
    // without another stop.
    EXPECT_NE(secondStop, stop);
    Step(0.05f);
    EXPECT_TRUE(IsVoicePlaying(mover, "move_sound"));
    EXPECT_EQ(LastVoice(mover, "stop_sound"), secondStop);
}

TEST_F(PlaySoundWhenMovingCmpTest, UnderWaterTheVoicesAreSilentAboveTheyAreFull)
{
    std::shared_ptr<Entity> water = Find("water");
    // Water above the mover mutes its voices to volume 0; lowering the water restores volume 1 on
    // the voice already playing in the next moved frame, and a stop voice started under water
    // begins at 0.
    water->getTransform().getTranlation().y = 5.0f; // above the mover at y 2
    Step(0.05f);
    std::shared_ptr<Voice> move = LastVoice(mover, "move_sound");
    ASSERT_TRUE(move);
    EXPECT_FLOAT_EQ(move->getVolume(), 0.0f);
    water->getTransform().getTranlation().y = -5.0f;
    Step(0.05f);
    EXPECT_FLOAT_EQ(move->getVolume(), 1.0f) << "back in the same frame";
    water->getTransform().getTranlation().y = 5.0f;
    Step(0.0f);
    std::shared_ptr<Voice> stop = LastVoice(mover, "stop_sound");
    ASSERT_TRUE(stop);
    EXPECT_FLOAT_EQ(stop->getVolume(), 0.0f);
}

TEST_F(PlaySoundWhenMovingCmpTest, MissingAliasesAreWarnedOnceEach)
{
    std::shared_ptr<Entity> silent = Find("silent_mover");
    for (int i = 0; i < 10; ++i)
    {
        // Every third frame holds still, so the silent mover goes through moving, stopping and
        // starting repeatedly; each missing alias is still warned about once and the emitter never
        // logs a failed load.
        silent->getTransform().getTranlation().x += (i % 3 == 2) ? 0.0f : 0.1f;
        engine->RunFrames(1);
    }
    for (const char* alias : {"move_sound", "stop_sound", "start_sound"})
        EXPECT_EQ(LogCount(std::string("\"silent_mover\" has no sound \"") + alias + "\""), 1u) << alias;
    EXPECT_EQ(LogCount("was not loaded"), 0u) << "the emitter is never asked for them";
}

TEST(PlaySoundWhenMovingCmp, SavesItsFlagsAndWater)
{
    PlaySoundWhenMovingCmp cmp;
    // An empty object keeps the defaults, move sound on and stop sound off; Save writes the flags
    // and the water reference as an object.
    cmp.Load(Json::Value(Json::objectValue));
    EXPECT_TRUE(cmp.play_move);
    EXPECT_FALSE(cmp.play_stop);
    Json::Value saved = cmp.Save();
    EXPECT_TRUE(saved["play_move"].asBool());
    EXPECT_FALSE(saved["play_start"].asBool());
    EXPECT_TRUE(saved["water_reference"].isObject());
}

TEST_F(PlaySoundWhenMovingCmpTest, ARestThresholdFromTheDataLetsABodyBobInSilence)
{
    std::shared_ptr<Entity> steady = Find("steady_mover");
    // Twenty frames of bob, each change no more than 0.0011, stay under this entity's threshold
    // from the data, so neither sound starts; a 0.02 step along x does start the move sound, while
    // mover keeps the default 0.0001.
    for (int i = 0; i < 20; ++i)
    {
        // The bob of a body resting on our physics: slowly up, then a drop of about 0.001.
        steady->getTransform().getTranlation().y += (i % 10 == 9) ? -0.0011f : 0.0002f;
        engine->RunFrames(1);
    }
    EXPECT_FALSE(LastVoice(steady, "move_sound"));
    EXPECT_FALSE(LastVoice(steady, "stop_sound"));
    steady->getTransform().getTranlation().x += 0.02f;
    engine->RunFrames(1);
    EXPECT_TRUE(IsVoicePlaying(steady, "move_sound")) << "a real move";
    EXPECT_FLOAT_EQ(Cmp<PlaySoundWhenMovingCmp>("mover")->rest_threshold, 0.0001f) << "the default";
}
