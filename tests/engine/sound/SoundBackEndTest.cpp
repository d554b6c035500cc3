// The sound system on the real back end in the fixed-step mix mode: plays to the end of each format,
// the voice limit, replace-play, group volumes, shared effects, the reverb zone and the shut-down with
// voices still playing.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/Graphics.h"
#include "sound/AudioAPI.h"
#include "sound/SoundSystem.h"
#include "sound/Voice.h"
#include "sound/VoiceGroup.h"
#include "sound/audio/Channel.h"
#include "sound/audio/Sound.h"
#include "sound/audio/System.h"

#include "SoundFixture.h"
#include "support/ConsoleCapture.h"

namespace
{

using SoundBackEndTest = SoundFixture;

TEST_F(SoundBackEndTest, EachFormatPlaysToItsEndWithOneCallbackFromInsideTheUpdate)
{
    struct Case
    {
        const char* file;
    } cases[] = {{"beep.wav"}, {"high_whistle.ogg"}, {"chime.mp3"}};
    for (const Case& c : cases)
    {
        std::shared_ptr<Sound> sound = Load(c.file);
        ASSERT_NE(sound, nullptr);
        // The library's length in frames gives the update in which the sound ends.
        auto* library = static_cast<SoundAPIs::Audio::AudioSound&>(*sound).getAudioSound();
        unsigned frames = 0;
        library->getLength(&frames);
        // This rounds up to whole updates: 12000 frames at 1024 frames a step is 11.72, which
        // gives 12.
        const unsigned endUpdate = (frames + scStep - 1) / scStep;

        int calls = 0;
        int callsOutsideUpdate = 0;
        std::shared_ptr<Voice> voice = System().Play(sound, false);
        ASSERT_NE(voice, nullptr) << c.file;
        // The callback notes whether it ran while sInUpdate was set, proving the end-of-sound
        // callback fires from inside Update.
        voice->setCallBack(
            [&]
            {
                ++calls;
                if (!sInUpdate)
                    ++callsOutsideUpdate;
            });
        // One update short of the end, the voice still plays and holds one voice.
        Update(endUpdate - 1);
        EXPECT_EQ(calls, 0) << c.file;
        EXPECT_TRUE(voice->isPlaying()) << c.file;
        EXPECT_EQ(System().getUsedVoiceNum(), 1u);
        Update();
        EXPECT_EQ(calls, 1) << c.file;
        EXPECT_EQ(callsOutsideUpdate, 0) << c.file;
        EXPECT_FALSE(voice->isPlaying());
        EXPECT_EQ(System().getUsedVoiceNum(), 0u) << c.file; // released in the same update
        EXPECT_TRUE(mpAPI->getVoices().empty());
        // A further update must not fire the callback a second time.
        Update();
        EXPECT_EQ(calls, 1) << c.file;
    }
}

TEST_F(SoundBackEndTest, AHundredVoicesThenOneMoreGivesTheWarningAndAnEmptyVoice)
{
    std::shared_ptr<Sound> sound = Load("beep.wav");
    std::vector<std::shared_ptr<Voice>> voices;
    // One hundred paused voices in "Master" use up every free voice.
    for (int i = 0; i < 100; ++i)
        voices.push_back(System().Play(sound, "Master", true));
    for (const std::shared_ptr<Voice>& voice : voices)
        ASSERT_NE(voice, nullptr);
    EXPECT_EQ(System().getFreeVoiceNum(), 0u);

    ConsoleCapture console;
    EXPECT_EQ(System().Play(sound, "Master", false), nullptr);
    voices[3]->Stop(); // an ended voice still counts until the next update
    // This is the second refusal, with no group named.
    EXPECT_EQ(System().Play(sound, false), nullptr);
    const std::string log = console.Take();
    EXPECT_EQ(CountOf(log, "WARNING SoundSystem::Play: Run out of free voices"), 2) << log;

    // The update releases the stopped voice, leaving 99 in use.
    Update();
    EXPECT_EQ(System().getUsedVoiceNum(), 99u);
    // A fresh capture isolates the null-sound warning from the earlier ones.
    ConsoleCapture quiet;
    // A null sound is refused with its own warning and takes no voice, while a real sound can use
    // the freed slot.
    EXPECT_EQ(System().Play(nullptr, false), nullptr);
    EXPECT_EQ(System().getUsedVoiceNum(), 99u);
    EXPECT_NE(System().Play(sound, false), nullptr);
    EXPECT_EQ(CountOf(quiet.Take(), "WARNING SoundSystem::Play: Trying to use a null sound"), 1);
}

TEST_F(SoundBackEndTest, PlaysCopyTheSoundsSettingsAndReplacePlayStopsThePreviousVoice)
{
    std::shared_ptr<Sound> sound = Load("low_hum.wav");
    // The sound's volume, loop count and modes are copied into the voice at play time.
    sound->setVolume(0.5f);
    sound->setLoopCount(-1);
    std::shared_ptr<Voice> voice = System().Play(sound, "effects", true);
    ASSERT_NE(voice, nullptr);
    EXPECT_TRUE(voice->isPaused()); // asked for paused
    EXPECT_EQ(voice->getVolume(), 0.5f);
    EXPECT_EQ(voice->getLoopCount(), -1);
    EXPECT_EQ(voice->getModes(), sound->getModes());
    // The voice joins the named group.
    EXPECT_EQ(voice->getVoiceGroup(), System().getVoiceGroup("effects"));

    int calls = 0;
    voice->setCallBack([&] { ++calls; });
    std::shared_ptr<Voice> first = voice;
    // Replace-play is given the old voice by reference. It stops that voice, firing its callback
    // once, and writes the new voice into the same reference, so second equals voice while first
    // keeps the old handle.
    std::shared_ptr<Voice> second = System().Play(sound, voice, "effects", false);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(first->isPlaying());
    EXPECT_EQ(System().getVoiceGroup("effects")->getVoiceNum(), 1u); // the stopped voice left its group
    EXPECT_EQ(second, voice);
    EXPECT_TRUE(second->isPlaying());
    EXPECT_EQ(System().getUsedVoiceNum(), 2u); // until the next update
    Update();
    EXPECT_EQ(System().getUsedVoiceNum(), 1u);

    // A failed replace-play still stops the old voice and empties the reference.
    ConsoleCapture console;
    std::shared_ptr<Voice> none = System().Play(nullptr, voice, false);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(voice, nullptr);
    EXPECT_FALSE(second->isPlaying());
}

TEST_F(SoundBackEndTest, GroupVolumesFollowTheConfiguredVolumes)
{
    // These three names differ only in case. Only the exact name "level" takes the music volume;
    // the others take the effects volume.
    System().CreateVoiceGroup("level");
    System().CreateVoiceGroup("Master");
    System().CreateVoiceGroup("Level");
    struct Case
    {
        float master, effects, music;
        float level, others;
    } cases[] = {
        {0.5f, 1.0f, 0.2f, 0.1f, 0.5f}, {2.0f, 1.0f, 1.0f, 1.0f, 1.0f}, {0.8f, 0.5f, -1.0f, 0.0f, 0.4f}};
    // Group volume is master times music for "level" and master times effects for the others, kept
    // within 0 to 1. For example, 0.5 × 0.2 = 0.1; a master of 2.0 still gives 1.0; and a music
    // volume of -1.0 gives 0.0 while 0.8 × 0.5 = 0.4.
    for (const Case& c : cases)
    {
        System().UpdateVolumes(c.master, c.effects, c.music);
        EXPECT_FLOAT_EQ(System().getVoiceGroup("level")->getVolume(), c.level);
        EXPECT_FLOAT_EQ(System().getVoiceGroup("Master")->getVolume(), c.others);
        EXPECT_FLOAT_EQ(System().getVoiceGroup("Level")->getVolume(), c.others);
    }

    // The configuration's defaults (50, 100, 100) set every group to 0.5.
    EXPECT_EQ(System().getMasterVolume(), 50);
    // With the defaults, every group gets 50 % of 100 %, which is 0.5.
    System().UpdateVolumesWithConfig();
    for (const char* name : {"level", "Master", "Level"})
        EXPECT_FLOAT_EQ(System().getVoiceGroup(name)->getVolume(), 0.5f) << name;

    // The volumes come from the graphics system's live configuration, read at each application (or when
    // getVoiceGroup makes a group).
    ISingleton<Gfx::Graphics>::InitializeInstance();
    Gfx::GraphicConfiguration& config = ISingleton<Gfx::Graphics>::getInstance().getGfxConfig();
    config.volume_master = 80;
    config.volume_effects = 50;
    config.volume_music = 25;
    // Editing the configuration alone reaches no existing group, so "level" keeps 0.5.
    EXPECT_FLOAT_EQ(System().getVoiceGroup("level")->getVolume(), 0.5f);
    // CreateVoiceGroup makes a group at full volume without reading the configuration.
    EXPECT_FLOAT_EQ(System().CreateVoiceGroup("fresh")->getVolume(), 1.0f);
    EXPECT_FLOAT_EQ(System().getVoiceGroup("Master")->getVolume(), 0.5f);
    // getVoiceGroup making "new" reapplies the configuration to every group. The effects groups
    // get 0.8 × 0.5 = 0.4 and "level" gets 0.8 × 0.25 = 0.2, whereas looking up the existing
    // "Master" above changed nothing.
    EXPECT_FLOAT_EQ(System().getVoiceGroup("new")->getVolume(), 0.4f);
    EXPECT_FLOAT_EQ(System().getVoiceGroup("level")->getVolume(), 0.2f);
    EXPECT_FLOAT_EQ(System().getVoiceGroup("fresh")->getVolume(), 0.4f);

    // What is heard: the voice's volume times its group's.
    std::shared_ptr<Sound> sound = Load("low_hum.wav");
    sound->addModes(SoundModes::_2D);
    sound->setLoopCount(-1);
    std::shared_ptr<Voice> voice = System().Play(sound, "Master", false);
    Update(3);
    // Loudness of three updates' mix with the group at 0.4.
    const float before = Rms(0, scStep, 3 * scStep); // group at 0.4
    System().getVoiceGroup("Master")->setVolume(0.1f);
    // Clearing the mix makes the second measure cover only updates at the new volume.
    mMix.clear();
    Update(3);
    // RMS scales linearly with gain, so going from 0.4 to 0.1 should give a ratio of 0.25.
    EXPECT_NEAR(Rms(0, scStep, 3 * scStep) / before, 0.25f, 0.01f);

    // Destroying a group by name detaches its voices, which keep playing.
    System().DestroyVoiceGroup("Master");
    EXPECT_EQ(voice->getVoiceGroup(), nullptr);
    EXPECT_TRUE(voice->isPlaying());
    EXPECT_EQ(System().getVoiceGroups().count("Master"), 0u);
    // The graphics singleton is shut down so it does not outlive this test.
    ISingleton<Gfx::Graphics>::ShutdownInstance();
}

TEST_F(SoundBackEndTest, ALiveChangeOfTheMusicVolumeIsHeardAtTheNextApplication)
{
    ISingleton<Gfx::Graphics>::InitializeInstance();
    Gfx::GraphicConfiguration& config = ISingleton<Gfx::Graphics>::getInstance().getGfxConfig();
    config.volume_master = 100;
    config.volume_music = 100;
    std::shared_ptr<Sound> sound = Load("low_hum.wav");
    sound->addModes(SoundModes::_2D);
    sound->setLoopCount(-1);
    // "level" is the group that takes the music volume; here it starts at full master and music
    // volume.
    std::shared_ptr<Voice> voice = System().Play(sound, "level", false);
    ASSERT_NE(voice, nullptr);
    Update(3);
    const float full = Rms(0, scStep, 3 * scStep);
    // This guards the ratio below against dividing by near-silence.
    ASSERT_GT(full, 0.01f);

    config.volume_music = 20; // what the sound menu does, then it applies the configuration
    // Only this call carries 20 into the group; at master 100 the expected ratio is 20 / 100 =
    // 0.2.
    System().UpdateVolumesWithConfig();
    mMix.clear();
    Update(3);
    EXPECT_NEAR(Rms(0, scStep, 3 * scStep) / full, 0.2f, 0.01f);
    voice->Stop();
    ISingleton<Gfx::Graphics>::ShutdownInstance();
}

TEST_F(SoundBackEndTest, VoicesShareOneEffectThatEndedVoicesGiveBack)
{
    // The looping hum outlives the beep, so one user of effect 5 remains after the beep ends.
    std::shared_ptr<Sound> looping = Load("low_hum.wav");
    looping->setLoopCount(-1);
    std::shared_ptr<Voice> a = System().Play(looping, false);
    std::shared_ptr<Sound> beep = Load("beep.wav");
    std::shared_ptr<Voice> b = System().Play(beep, false);
    a->setEffect(static_cast<SoundEffectType>(5));
    b->setEffect(static_cast<SoundEffectType>(5));
    // Both voices share one DSP for effect 5, with a use count of 2.
    Audio::DSP* shared = mpAPI->getEffectDSP(5);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(mpAPI->getEffectUses(5), 2);
    EXPECT_EQ(a->getEffect(), 5);

    // b ends by itself (12000 frames) and gives its effect back through the end-of-sound hook.
    Update(16);
    EXPECT_FALSE(b->isPlaying());
    EXPECT_EQ(b->getEffect(), SOUND_EFFECT_NONE);
    EXPECT_EQ(mpAPI->getEffectUses(5), 1);
    // The shared DSP survives while one user remains; when the last user lets go, the slot holds
    // null.
    EXPECT_EQ(mpAPI->getEffectDSP(5), shared);
    a->setEffect(SOUND_EFFECT_NONE);
    EXPECT_EQ(mpAPI->getEffectUses(5), 0);
    EXPECT_EQ(mpAPI->getEffectDSP(5), nullptr);
    EXPECT_EQ(a->getEffect(), SOUND_EFFECT_NONE);
}

// The back end has 33 effect slots: a number above 33 is refused with one warning and never recorded, so
// neither the next change nor the end of the sound gives back a slot that does not exist.
TEST_F(SoundBackEndTest, AnEffectAbove33IsRefusedAndNeverRecorded)
{
    std::shared_ptr<Voice> voice = System().Play(Load("beep.wav"), false);
    ASSERT_TRUE(voice);
    // Each refused number is tried with no effect set and with effect 5 set. This shows a refusal
    // keeps whatever the voice already carried.
    for (const SoundEffectType carried : {SOUND_EFFECT_NONE, static_cast<SoundEffectType>(5)})
    {
        voice->setEffect(carried);
        for (const int refused : {34, 255})
        {
            ConsoleCapture log;
            voice->setEffect(static_cast<SoundEffectType>(refused));
            EXPECT_EQ(CountOf(log.Take(), "WARNING Voice::setEffect: Effect " + std::to_string(refused)), 1);
            EXPECT_EQ(voice->getEffect(), carried) << refused;
        }
    }
    // Only the one real use of 5 is counted; the refused numbers added none.
    EXPECT_EQ(mpAPI->getEffectUses(5), 1);
    // The sound ends by itself (12000 frames) and gives back the effect it really carries.
    Update(16);
    EXPECT_FALSE(voice->isPlaying());
    EXPECT_EQ(voice->getEffect(), SOUND_EFFECT_NONE);
    EXPECT_EQ(mpAPI->getEffectUses(5), 0);
}

TEST_F(SoundBackEndTest, TheBackEndAsksFor48000HzAndKeepsTheReverbZone)
{
    int rate = 0;
    // Null pointers skip the format fields that are not checked.
    mpAPI->getAudioSystem()->getSoftwareFormat(&rate, nullptr, nullptr);
    EXPECT_EQ(rate, 48000);

    // The reverb zone exists from start-up with these fixed parameters.
    EXPECT_TRUE(System().ReverbIsActive());
    float x, y, z;
    System().ReverbGetPosition(x, y, z);
    EXPECT_EQ(x, -52.0f);
    EXPECT_EQ(y, 4.0f);
    EXPECT_EQ(z, -32.0f);
    EXPECT_EQ(System().ReverbGetRange(), (std::pair<float, float>(2.0f, 1500.0f)));
    EXPECT_EQ(System().ReverbGetDecayTime(), 270.0f);
    System().ReverbGetDelay(x, y, z);
    EXPECT_EQ(std::vector<float>({x, y, z}), (std::vector<float>{13.0f, 20.0f, 86.0f}));
    System().ReverbGetFrequencies(x, y, z);
    EXPECT_EQ(std::vector<float>({x, y, z}), (std::vector<float>{250.0f, 5000.0f, 79.0f}));
    System().ReverbGetRoomEffect(x, y, z);
    EXPECT_EQ(std::vector<float>({x, y, z}), (std::vector<float>{0.0f, -6.0f, 9000.0f}));

    System().ReverbSetPosition(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(System().ReverbGetRange(), (std::pair<float, float>(2.0f, 1500.0f))); // kept
    System().ReverbSetDelay(1.0f, 2.0f, 3.0f);
    System().ReverbSetDensity(40.0f);
    System().ReverbGetDelay(x, y, z);
    EXPECT_EQ(std::vector<float>({x, y, z}), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(System().ReverbGetDensity(), 40.0f);
    // Setting the density leaves the diffusion at its start-up 100.
    EXPECT_EQ(System().ReverbGetDiffusion(), 100.0f);

    ConsoleCapture console;
    System().ReverbSetRange({10.0f, 5.0f}); // refused by the library: logged, values kept
    // The expected text matches the logged message exactly.
    EXPECT_EQ(CountOf(console.Take(), "There was some problem with the reverb."), 1);
    EXPECT_EQ(System().ReverbGetRange(), (std::pair<float, float>(2.0f, 1500.0f)));
}

TEST_F(SoundBackEndTest, ShutDownWithVoicesPlayingLeavesEveryHandleInert)
{
    std::shared_ptr<Sound> sound = Load("low_hum.wav");
    sound->setLoopCount(-1);
    std::shared_ptr<Voice> grouped = System().Play(sound, "Master", false);
    std::shared_ptr<Voice> filtered = System().Play(sound, false);
    std::shared_ptr<Voice> paused = System().Play(sound, true);
    // An effect is attached so the shut-down also faces a shared effect still in use.
    filtered->setEffect(static_cast<SoundEffectType>(5));
    // The group handle is held outside the system so it outlives the shut-down.
    std::shared_ptr<VoiceGroup> group = System().getVoiceGroup("Master");
    int calls = 0;
    for (const std::shared_ptr<Voice>& voice : {grouped, filtered, paused})
        voice->setCallBack([&] { ++calls; });
    // Two updates start the voices mixing before the shut-down.
    Update(2);

    ISingleton<SoundSystem>::ShutdownInstance();
    // The back end's static instance pointer is cleared by the shut-down.
    EXPECT_EQ(SoundAPIs::Audio::AudioAPI::spInstance, nullptr);
    // Whatever was held outside stays usable and reaches no freed library object.
    for (const std::shared_ptr<Voice>& voice : {grouped, filtered, paused})
    {
        // Every setter, Play and Stop are called on the invalid handle; the test passes only if
        // none of them throws or crashes.
        EXPECT_FALSE(voice->isValid());
        voice->setVolume(0.3f);
        voice->set3DPosition(1.0f, 2.0f, 3.0f);
        voice->setPan(0.5f);
        voice->setLoopCount(2);
        voice->Play();
        voice->Stop();
    }
    EXPECT_EQ(calls, 0); // no game code runs from the shut-down
    group->setVolume(0.2f);
    EXPECT_FALSE(group->isValid());
    // Sound setters are likewise accepted after the shut-down, while the sound reports not loaded.
    sound->setModes(0x23);
    sound->setRolloffCurve({{0.0f, 1.0f}});
    EXPECT_FALSE(sound->isLoaded());
    // The handles are released only after the shut-down, so their destructors run with no back end
    // left.
    grouped.reset();
    filtered.reset();
    paused.reset();
    group.reset();
    sound.reset();
}

TEST_F(SoundBackEndTest, AFailedShutDownIsLoggedNotThrown)
{
    ConsoleCapture console;
    // This one-shot flag makes the library's next release fail; the last check shows it is cleared
    // once used.
    Audio::System::sbFailNextReleaseForTesting = true;
    EXPECT_NO_THROW(ISingleton<SoundSystem>::ShutdownInstance());
    // The expected text matches the logged message exactly.
    EXPECT_EQ(CountOf(console.Take(), "An error ocurred during the shutdown."), 1);
    EXPECT_FALSE(Audio::System::sbFailNextReleaseForTesting);
}

} // namespace
