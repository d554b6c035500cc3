// The audio library on its own: decoding, the fixed-step mix and where ends fall, callbacks inside
// update, the channel limit and inert handles, placement, distance attenuation and the high-pass effect.

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sound/audio/Channel.h"
#include "sound/audio/ChannelGroup.h"
#include "sound/audio/DSP.h"
#include "sound/audio/Sound.h"
#include "sound/audio/System.h"

#include "support/TempHome.h"

namespace
{

// Output rate the tests rely on; the first test checks that the system reports this rate.
constexpr int kRate = 48000;
// Each update mixes exactly this many frames: 0.016 s from SetUp times 48000 Hz gives 768. The
// update counts and RMS windows below are built on it.
constexpr unsigned kStep = 768; // 16 ms at 48000 Hz

std::string Demo(const char* name)
{
    // The folder comes from a build-time macro, and the file name is appended after a slash.
    return std::string(LARKSPUR_DEMO_SOUNDS_DIR) + "/" + name;
}

// Root-mean-square of one side (0 left, 1 right) of interleaved stereo frames [from, to).
float Rms(const std::vector<float>& mix, int side, std::size_t from, std::size_t to)
{
    // Clamps `to` to the number of stereo frames, which is half the float count. For example, 3000
    // floats hold 1500 frames, so a window reaching past what was mixed reads only what exists.
    to = std::min(to, mix.size() / 2);
    // An empty or inverted window returns 0 instead of dividing by zero.
    if (to <= from)
        return 0.0f;
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i)
        sum += static_cast<double>(mix[2 * i + side]) * mix[2 * i + side];
    // Takes the mean of the squares over the frame count, then its square root.
    return static_cast<float>(std::sqrt(sum / static_cast<double>(to - from)));
}

// Each test gets a fresh system that mixes on the dummy driver, and every update appends its mixed
// stereo frames to mMix.
class AudioSystemTest : public ::testing::Test
{
protected:
    // The driver variable is set without overwrite, so an SDL_AUDIODRIVER already in the
    // environment wins.
    void SetUp() override
    {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_EQ(Audio::System_Create(&mpSystem), Audio::OK);
        // The channel-limit test expects exactly 100 plays to succeed, which matches the 100
        // passed here.
        ASSERT_EQ(mpSystem->init(100, 0, nullptr), Audio::OK);
        // A fixed step makes each update mix exactly kStep frames, so ends and buffer sizes fall
        // on predictable updates.
        mpSystem->setFixedMixStep(0.016f);
        // From here on, every update appends its interleaved stereo mix to mMix; tests clear it to
        // measure a fresh window.
        mpSystem->setCaptureBuffer(&mMix);
    }
    void TearDown() override
    {
        // If System_Create failed in SetUp, mpSystem is still null and there is nothing to
        // release.
        if (mpSystem)
        {
            EXPECT_EQ(mpSystem->release(), Audio::OK);
        }
    }

    Audio::Sound* Load(const char* name, Audio::Mode mode)
    {
        Audio::Sound* sound = nullptr;
        // A failed load is a non-fatal expectation naming the file, so callers ASSERT on the
        // returned pointer themselves.
        EXPECT_EQ(mpSystem->createSound(Demo(name).c_str(), mode, nullptr, &sound), Audio::OK) << name;
        return sound;
    }
    Audio::Channel* Play(Audio::Sound* sound)
    {
        Audio::Channel* channel = nullptr;
        // Starts unpaused with no group given and returns the channel, or null on failure.
        EXPECT_EQ(mpSystem->playSound(sound, nullptr, false, &channel), Audio::OK);
        return channel;
    }
    void Updates(unsigned n)
    {
        for (unsigned i = 0; i < n; ++i)
            mpSystem->update();
    }

    Audio::System* mpSystem = nullptr;
    // Receives the captured mix: interleaved left/right floats, 2 × kStep floats per update.
    std::vector<float> mMix;
};

TEST_F(AudioSystemTest, DecodesEachFormatAtTheOutputRateAndReportsBadFiles)
{
    int rate = 0;
    mpSystem->getSoftwareFormat(&rate, nullptr, nullptr);
    EXPECT_EQ(rate, 48000);
    struct Case
    {
        const char* file;
        int channels;
        unsigned frames; // at 48000 Hz
        unsigned slack;  // compressed formats pad their ends
    } cases[] = {
        {"beep.wav", 1, 12000, 0},        {"low_hum.wav", 1, 24000, 1},  {"high_whistle.ogg", 1, 24000, 0},
        {"noise_burst.ogg", 2, 14400, 2}, {"chime.mp3", 1, 48000, 3000}, {"drone_loop.mp3", 2, 144000, 3000},
    };
    // Each decoded length must lie within slack of the expected frame count; for example,
    // chime.mp3 accepts 45000 to 51000. The bounds are written as frames + slack ≥ expected so
    // that no unsigned subtraction can wrap.
    for (const Case& c : cases)
    {
        Audio::Sound* sound = Load(c.file, Audio::MODE_DEFAULT);
        ASSERT_NE(sound, nullptr);
        unsigned frames = 0;
        int channels = 0;
        sound->getLength(&frames);
        sound->getFormat(&channels);
        EXPECT_EQ(channels, c.channels) << c.file;
        EXPECT_GE(frames + c.slack, c.frames) << c.file;
        EXPECT_LE(frames, c.frames + c.slack) << c.file;
    }

    // Bad input: a text file named .wav must give ERR_FORMAT, while both a missing path and a
    // directory give ERR_FILE_NOTFOUND.
    TempHome home;
    const std::string text = home.path() + "/not_audio.wav";
    std::ofstream(text) << "not audio at all";
    Audio::Sound* sound = nullptr;
    EXPECT_EQ(mpSystem->createSound(text.c_str(), 0, nullptr, &sound), Audio::ERR_FORMAT);
    EXPECT_EQ(mpSystem->createSound((home.path() + "/missing.ogg").c_str(), 0, nullptr, &sound),
              Audio::ERR_FILE_NOTFOUND);
    EXPECT_EQ(mpSystem->createSound(home.path().c_str(), 0, nullptr, &sound), Audio::ERR_FILE_NOTFOUND);
}

// Shared state for the end callback, kept in statics because RecordEnd is a plain function and
// ignores both user-data pointers.
struct EndLog
{
    // Every control whose end callback fired, in firing order.
    static std::vector<Audio::ChannelControl*> ended;
    static Audio::System* restart; // when set, the callback starts a new play of `sound`
    static Audio::Sound* sound;
    // The channel started from inside the callback, or null if none was started.
    static Audio::Channel* started;
};
std::vector<Audio::ChannelControl*> EndLog::ended;
Audio::System* EndLog::restart = nullptr;
Audio::Sound* EndLog::sound = nullptr;
Audio::Channel* EndLog::started = nullptr;

Audio::Result RecordEnd(Audio::ChannelControl* control, Audio::ChannelControlType type,
                        Audio::ChannelControlCallbackType callback, void*, void*)
{
    EXPECT_EQ(type, Audio::CHANNELCONTROL_CHANNEL);
    EXPECT_EQ(callback, Audio::CHANNELCONTROL_CALLBACK_END);
    EndLog::ended.push_back(control);
    // The restart happens once: clearing `restart` keeps later end callbacks from starting further
    // plays.
    if (EndLog::restart)
    {
        EXPECT_EQ(EndLog::restart->playSound(EndLog::sound, nullptr, false, &EndLog::started), Audio::OK);
        EndLog::restart = nullptr;
    }
    return Audio::OK;
}

TEST_F(AudioSystemTest, AFixedStepEndsAPlayOnAKnownUpdateAndItsCallbackMayStartAnother)
{
    EndLog::ended.clear();
    Audio::Sound* sound = Load("beep.wav", Audio::MODE_2D | Audio::MODE_LOOP_OFF); // 12000 frames
    Audio::Channel* channel = Play(sound);
    channel->setCallback(&RecordEnd);
    EndLog::restart = mpSystem;
    EndLog::sound = sound;
    EndLog::started = nullptr;

    // Rounds 12000 / 768 = 15.625 up to 16. After 15 updates 11520 frames are mixed; the 16th
    // reaches 12288, which passes the end.
    const unsigned endUpdate = (12000 + kStep - 1) / kStep; // 16
    Updates(endUpdate - 1);
    EXPECT_TRUE(EndLog::ended.empty());
    bool playing = false;
    EXPECT_EQ(channel->isPlaying(&playing), Audio::OK);
    // After 15 updates mMix holds 2 × 768 × 15 = 23040 floats.
    EXPECT_EQ(mMix.size(), 2u * kStep * (endUpdate - 1)); // exactly step x rate per update

    // This update mixes past frame 12000, so the end callback fires inside it.
    mpSystem->update();
    ASSERT_EQ(EndLog::ended.size(), 1u);
    EXPECT_EQ(EndLog::ended[0], channel);
    // The ended channel is inert; the play started from the callback runs from the next update on.
    EXPECT_EQ(channel->setVolume(0.5f), Audio::ERR_INVALID_HANDLE);
    // `started` is only set when the callback's playSound ran during the update.
    ASSERT_NE(EndLog::started, nullptr);
    // Preset to nonzero, so a call that fails to write the position cannot pass the check for 0.
    unsigned position = 1;
    EXPECT_EQ(EndLog::started->getPosition(&position), Audio::OK);
    EXPECT_EQ(position, 0u);
    mpSystem->update();
    EXPECT_EQ(EndLog::started->getPosition(&position), Audio::OK);
    // One update later the new play has advanced by exactly one step, 768 frames.
    EXPECT_EQ(position, kStep);

    // A stopped channel reports its end at the next update, not at once.
    EndLog::started->setCallback(&RecordEnd);
    // stop() alone does not run the callback; the count is still 1 until the next update.
    EndLog::started->stop();
    EXPECT_EQ(EndLog::ended.size(), 1u);
    mpSystem->update();
    EXPECT_EQ(EndLog::ended.size(), 2u);
}

TEST_F(AudioSystemTest, AHundredChannelsPlayAtOnceAndEndedHandlesStayInert)
{
    Audio::Sound* sound = Load("beep.wav", Audio::MODE_2D);
    std::vector<Audio::Channel*> channels;
    // The 100 plays start paused and fill every channel slot the system was initialised with.
    for (int i = 0; i < 100; ++i)
    {
        Audio::Channel* channel = nullptr;
        ASSERT_EQ(mpSystem->playSound(sound, nullptr, true, &channel), Audio::OK) << i;
        channels.push_back(channel);
    }
    Audio::Channel* extra = nullptr;
    // A 101st play fails while all slots are taken.
    EXPECT_EQ(mpSystem->playSound(sound, nullptr, true, &extra), Audio::ERR_CHANNEL_ALLOC);
    EXPECT_EQ(channels[7]->stop(), Audio::OK);
    // Once stopped, the handle refuses every further call with ERR_INVALID_HANDLE, including a
    // second stop.
    EXPECT_EQ(channels[7]->setPaused(false), Audio::ERR_INVALID_HANDLE);
    EXPECT_EQ(channels[7]->stop(), Audio::ERR_INVALID_HANDLE);
    // The slot freed by the stop can be used by a new play.
    EXPECT_EQ(mpSystem->playSound(sound, nullptr, true, &extra), Audio::OK);

    // Releasing the sound ends its channels; their handles answer but do nothing.
    EXPECT_EQ(sound->release(), Audio::OK);
    // Preset to -1, so a call that writes nothing cannot pass the check for 0.
    int playing = -1;
    mpSystem->getChannelsPlaying(&playing);
    EXPECT_EQ(playing, 0);
    EXPECT_EQ(extra->setVolume(1.0f), Audio::ERR_INVALID_HANDLE);
    // Runs an update while only inert handles remain.
    mpSystem->update();
}

TEST_F(AudioSystemTest, PlacementFollowsTheListenersRightVectorAndDistanceFollowsTheCurve)
{
    Audio::Sound* sound =
        Load("low_hum.wav", Audio::MODE_3D | Audio::MODE_3D_CUSTOMROLLOFF | Audio::MODE_LOOP_NORMAL);
    // A linear curve: gain 1 at distance 0 falling to 0 at distance 20.
    const Audio::Vector curve[] = {{0.0f, 1.0f}, {20.0f, 0.0f}};
    ASSERT_EQ(sound->set3DCustomRolloff(curve, 2), Audio::OK);
    const Audio::Vector decreasing[] = {{0.0f, 1.0f}, {20.0f, 0.0f}, {10.0f, 0.0f}};
    // The distances in a curve must not decrease, so this three-point curve is rejected.
    EXPECT_EQ(sound->set3DCustomRolloff(decreasing, 3), Audio::ERR_INVALID_PARAM);

    struct Case
    {
        const char* what;
        Audio::Vector forward;
        Audio::Vector source;
        float left; // expected RMS relative to a centred, unattenuated play
        float right;
    } cases[] = {
        {"at the right", {0, 0, 1}, {5, 0, 0}, 0.0f, 0.75f * 1.41421356f},
        {"at the left", {0, 0, 1}, {-5, 0, 0}, 0.75f * 1.41421356f, 0.0f},
        {"ahead, half way down the curve", {0, 0, 1}, {0, 0, 10}, 0.5f, 0.5f},
        {"turned 90 degrees, -z is right", {1, 0, 0}, {0, 0, -5}, 0.0f, 0.75f * 1.41421356f},
        {"beyond the curve's last point", {0, 0, 1}, {0, 0, 25}, 0.0f, 0.0f},
    };
    // Reference: the same sound centred at the listener.
    const Audio::Vector origin{0, 0, 0};
    const Audio::Vector up{0, 1, 0};
    Audio::Channel* reference = Play(sound);
    reference->set3DAttributes(&origin, nullptr);
    // Measures frames 768 to 3071, leaving out the frames of the first update.
    Updates(4);
    const float centred = Rms(mMix, 0, kStep, 4 * kStep);
    // The reference must be clearly audible for the ratios below to mean anything.
    ASSERT_GT(centred, 0.1f);
    reference->stop();

    // At distance 5 the curve gives 1 − 5/20 = 0.75. The √2 factor in the cases is the level of
    // one side relative to the centred reference, and at distance 10 the gain is 0.5 on both
    // sides.
    for (const Case& c : cases)
    {
        // Listener at the origin; with up along +y, the facing direction decides which side is
        // right. Facing +x, a source at −z falls on the right.
        mpSystem->set3DListenerAttributes(0, &origin, nullptr, &c.forward, &up);
        Audio::Channel* channel = Play(sound);
        channel->set3DAttributes(&c.source, nullptr);
        // Cleared after starting the play so that Rms reads only this case's updates.
        mMix.clear();
        Updates(4);
        EXPECT_NEAR(Rms(mMix, 0, kStep, 4 * kStep) / centred, c.left, 0.03f) << c.what;
        EXPECT_NEAR(Rms(mMix, 1, kStep, 4 * kStep) / centred, c.right, 0.03f) << c.what;
        channel->stop();
    }

    // Without a curve the inverse distance curve applies: a quarter at 4 units.
    sound->set3DCustomRolloff(nullptr, 0);
    const Audio::Vector forward{0, 0, 1};
    // The last case turned the listener, so it is faced along +z again before the inverse-curve
    // check.
    mpSystem->set3DListenerAttributes(0, &origin, nullptr, &forward, &up);
    Audio::Channel* channel = Play(sound);
    const Audio::Vector ahead{0, 0, 4};
    channel->set3DAttributes(&ahead, nullptr);
    mMix.clear();
    Updates(4);
    // Under the inverse curve, a source 4 units away gives 1/4 of the reference level on the left
    // side.
    EXPECT_NEAR(Rms(mMix, 0, kStep, 4 * kStep) / centred, 0.25f, 0.02f);
}

TEST_F(AudioSystemTest, HighPassEffectCutsALowToneAndPassesAHighOneWithStatePerChannel)
{
    Audio::Sound* low = Load("low_hum.wav", Audio::MODE_2D | Audio::MODE_LOOP_NORMAL);
    Audio::Sound* high = Load("high_whistle.ogg", Audio::MODE_2D | Audio::MODE_LOOP_NORMAL);
    Audio::DSP* highPass = nullptr;
    ASSERT_EQ(mpSystem->createDSPByType(Audio::DSP_TYPE_HIGHPASS, &highPass), Audio::OK);
    Audio::DSP* other = nullptr;
    // Created from a bare type number and compared against the dry mix, not the high-pass.
    ASSERT_EQ(mpSystem->createDSPByType(3, &other), Audio::OK);

    // The low tone hard left, the high one hard right, both through the one high-pass effect.
    const auto run = [&](Audio::DSP* effect, float& left, float& right)
    {
        Audio::Channel* a = Play(low);
        Audio::Channel* b = Play(high);
        a->setPan(-1.0f);
        b->setPan(1.0f);
        // A null effect gives the dry run that the other two runs are compared to.
        if (effect)
        {
            EXPECT_EQ(a->addDSP(Audio::CHANNELCONTROL_DSP_TAIL, effect), Audio::OK);
            // The one DSP object sits on both channels, so its filtering must be kept per channel
            // for each tone to come through as expected.
            EXPECT_EQ(b->addDSP(Audio::CHANNELCONTROL_DSP_TAIL, effect), Audio::OK);
        }
        mMix.clear();
        Updates(8);
        // Measures frames 1536 to 6143, leaving out the first two updates.
        left = Rms(mMix, 0, 2 * kStep, 8 * kStep);
        right = Rms(mMix, 1, 2 * kStep, 8 * kStep);
        // Both channels are stopped so that the next run starts with no leftover plays.
        a->stop();
        b->stop();
    };
    float dryLeft, dryRight, wetLeft, wetRight, otherLeft, otherRight;
    run(nullptr, dryLeft, dryRight);
    run(highPass, wetLeft, wetRight);
    run(other, otherLeft, otherRight);
    // Both dry levels must be audible before any ratio is taken.
    ASSERT_GT(dryLeft, 0.1f);
    ASSERT_GT(dryRight, 0.1f);
    EXPECT_LT(wetLeft / dryLeft, 0.05f);    // 200 Hz under a 5000 Hz high-pass
    EXPECT_GT(wetRight / dryRight, 0.85f);  // 12000 Hz passes
    EXPECT_NEAR(otherLeft, dryLeft, 1e-4f); // other effect numbers pass audio through
    EXPECT_NEAR(otherRight, dryRight, 1e-4f);

    // Releasing an effect takes it off its channels.
    Audio::Channel* c = Play(low);
    // Releasing the effect below must detach it from this channel.
    c->addDSP(0, highPass);
    EXPECT_EQ(highPass->release(), Audio::OK);
    // Preset to -1, so an unwritten count fails the check.
    int count = -1;
    c->getNumDSPs(&count);
    EXPECT_EQ(count, 0);
}

TEST_F(AudioSystemTest, GroupsScaleTheirChannelsAndReleasedGroupsHandTheirChannelsToTheMaster)
{
    Audio::Sound* sound = Load("low_hum.wav", Audio::MODE_2D | Audio::MODE_LOOP_NORMAL);
    Audio::ChannelGroup* group = nullptr;
    ASSERT_EQ(mpSystem->createChannelGroup("level", &group), Audio::OK);
    Audio::Channel* channel = Play(sound);
    Updates(3);
    // The unscaled level of the same channel, measured before it joins the group.
    const float full = Rms(mMix, 0, kStep, 3 * kStep);
    channel->setChannelGroup(group);
    group->setVolume(0.25f);
    channel->setVolume(0.5f);
    mMix.clear();
    Updates(3);
    // The group's volume and the channel's volume multiply: 0.25 × 0.5 = 0.125 of the full level.
    EXPECT_NEAR(Rms(mMix, 0, kStep, 3 * kStep) / full, 0.125f, 0.01f);
    int members = 0;
    group->getNumChannels(&members);
    EXPECT_EQ(members, 1);

    EXPECT_EQ(group->release(), Audio::OK);
    // Preset to the released group, so a null result proves the call wrote the answer.
    Audio::ChannelGroup* now = group;
    EXPECT_EQ(channel->getChannelGroup(&now), Audio::OK);
    EXPECT_EQ(now, nullptr);
    Audio::ChannelGroup* master = nullptr;
    mpSystem->getMasterChannelGroup(&master);
    // The master group cannot be released.
    EXPECT_EQ(master->release(), Audio::ERR_INVALID_PARAM);
}

} // namespace
