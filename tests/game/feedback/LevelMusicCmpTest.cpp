// The level music on the water test level's persistent "level_music": each scene starts its own music from
// its beginning, pausing thins it through the high-pass effect (heard in the mix), a fade-out request fades
// it linearly and leaves it playing, and a bad "sound_lib" loses only its bad members.

#include <algorithm>
#include <cmath>
#include <vector>

#include "feedback/LevelMusicCmp.h"
#include "frontend/PauseMenuCmp.h"
#include "game/water/WaterTestLevel.h"
#include "sound/Voice.h"
#include "sound/VoiceGroup.h"
#include "support/ConsoleCapture.h"
#include "support/EmitterVoices.h"
#include "support/MixCapture.h"
#include "water/WaterMovementCmp.h"

class LevelMusicCmpTest : public WaterTestLevel
{
protected:
    std::shared_ptr<LevelMusicCmp> Music() const { return Cmp<LevelMusicCmp>("level_music"); }
    std::shared_ptr<Voice> Song() const { return Music()->getVoice(); }
};

TEST_F(LevelMusicCmpTest, EachSceneStartsItsMusicFromTheBeginning)
{
    std::shared_ptr<Voice> first = Song();
    ASSERT_TRUE(first && first->isPlaying()) << "the water scene's music";
    ASSERT_TRUE(first->getVoiceGroup());
    EXPECT_EQ(first->getVoiceGroup()->getName(), "level");

    // A scene without an entry stops the music and plays none.
    GoTo("dry.scene");
    EXPECT_FALSE(first->isPlaying());
    EXPECT_FALSE(Song());

    // Both visits of the shore (after the silent dry scene) open with the same samples: the music
    // starts over from its beginning each time.
    std::vector<std::vector<float>> openings;
    for (int visit = 0; visit < 2; ++visit)
    {
        GoTo("dry.scene", 3);
        MixCapture capture;
        GoTo("shore.scene", 20);
        ASSERT_TRUE(Song() && Song()->isPlaying());
        auto sound = std::find_if(capture.samples.begin(), capture.samples.end(),
                                  [](float sample) { return std::fabs(sample) > 1e-4f; });
        openings.emplace_back(sound, capture.samples.end());
    }
    const std::size_t length = std::min(openings[0].size(), openings[1].size());
    ASSERT_GT(length, 8000u);
    double difference = 0.0;
    double energy = 0.0;
    for (std::size_t i = 0; i < length; ++i)
    {
        difference += std::fabs(openings[0][i] - openings[1][i]);
        energy += std::fabs(openings[0][i]);
    }
    EXPECT_GT(energy, 0.0);
    EXPECT_LT(difference, 0.01 * energy);
}

TEST_F(LevelMusicCmpTest, PausingThinsTheMusicAndResumingRestoresIt)
{
    GoTo("shore.scene", 3);
    std::shared_ptr<Voice> song = Song();
    ASSERT_TRUE(song);
    double levels[3];
    for (int phase = 0; phase < 3; ++phase)
    {
        if (phase > 0)
            Messaging::trigger_event(PauseMenuEvent(phase == 1));
        MixCapture capture;
        engine->RunFrames(30);
        levels[phase] = capture.Rms();
    }
    EXPECT_EQ(song->getEffect(), SOUND_EFFECT_NONE);
    EXPECT_GT(levels[0], 0.01);
    EXPECT_LT(levels[1], 0.2 * levels[0]) << "the low tones are filtered while paused";
    EXPECT_NEAR(levels[2], levels[0], 0.3 * levels[0]) << "restored on resume";

    // Other sounds keep no effect.
    GoTo("water.scene", 3);
    Messaging::trigger_event(PauseMenuEvent(true));
    EXPECT_EQ(Song()->getEffect(), static_cast<SoundEffectType>(LevelMusicCmp::scPausedEffect));
    std::shared_ptr<Voice> ocean = Cmp<WaterMovementCmp>("water")->getOceanVoice();
    ASSERT_TRUE(ocean);
    EXPECT_EQ(ocean->getEffect(), SOUND_EFFECT_NONE);
}

TEST_F(LevelMusicCmpTest, AFadeOutSilencesTheMusicLinearlyAndLeavesItPlaying)
{
    std::shared_ptr<Voice> song = Song();
    ASSERT_TRUE(song);
    ASSERT_FLOAT_EQ(song->getVolume(), 0.8f);
    Find("level_music")->HandleEvent(FadeOutEvent(2.5f));
    // 1.25 s in steps of 17 ms: the nearest frame to it.
    const unsigned half = static_cast<unsigned>(1.25f / DT);
    engine->RunFrames(half);
    EXPECT_NEAR(song->getVolume(), 0.4f, 0.8f * DT / 2.5f + 1e-4f);
    engine->RunFrames(static_cast<unsigned>(std::ceil(2.5f / DT)) - half);
    EXPECT_EQ(song->getVolume(), 0.0f);
    EXPECT_TRUE(song->isPlaying()) << "faded, not stopped";

    // A scene start during a fade stops it: the new music plays at its own volume.
    GoTo("shore.scene", 2);
    Find("level_music")->HandleEvent(FadeOutEvent(2.5f));
    engine->RunFrames(20);
    GoTo("water.scene", 20);
    ASSERT_TRUE(Song());
    EXPECT_FLOAT_EQ(Song()->getVolume(), 0.8f);
    EXPECT_FALSE(Music()->isFading());

    // A negative duration keeps the previous one (2.5 s here, not an instant silence).
    Find("level_music")->HandleEvent(FadeOutEvent(-1.0f));
    engine->RunFrames(2);
    EXPECT_GT(Song()->getVolume(), 0.7f);
}

TEST_F(LevelMusicCmpTest, ABadSoundLibraryLosesOnlyItsBadMembers)
{
    LevelMusicCmp music;
    Json::Value document(Json::objectValue);
    document["sound_lib"]["water"] = "song";
    document["sound_lib"]["shore"] = 7;
    music.Load(document);
    EXPECT_EQ(music.getSoundLibrary().size(), 1u);
    EXPECT_EQ(music.getSoundLibrary().at("water"), "song");
    Json::Value notAnObject(Json::objectValue);
    notAnObject["sound_lib"] = "song";
    music.Load(notAnObject);
    EXPECT_EQ(music.getSoundLibrary().size(), 1u);
    EXPECT_EQ(music.Save()["sound_lib"]["water"].asString(), "song");
    const std::string log = engine->LogSinceStart();
    EXPECT_EQ(CountOf(log, "\"sound_lib\" member \"shore\" is not a sound alias"), 1);
    EXPECT_EQ(CountOf(log, "\"sound_lib\" must be an object"), 1);
}
