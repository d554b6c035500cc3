// Sound documents: the settings table applied to real sounds, wrong JSON types skipped with a warning,
// refused curves, and audio files of a data folder loaded as resources with or without a document.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "sound/AudioAPI.h"
#include "sound/SoundImporter.h"
#include "sound/SoundSystem.h"
#include "sound/Voice.h"
#include "sound/audio/Sound.h"

#include "SoundFixture.h"
#include "support/ConsoleCapture.h"
#include "support/JsonText.h"

namespace
{

using SoundDocumentTest = SoundFixture;
using Curve = std::vector<std::pair<float, float>>;

TEST_F(SoundDocumentTest, DocumentsSetModesCurveVolumeAndLoop)
{
    struct Case
    {
        const char* document;
        unsigned modes;
        float volume;
        int loop;
        Curve curve;
        const char* logged; // a piece of the log, or null for none
    } cases[] = {
        {"{}", 0x22, 1.0f, -2, {}, nullptr},
        {R"({"modes": ["_2D"]})", 0x23, 1.0f, -2, {}, nullptr},
        {R"({"modes": ["LOOP"]})", 0x26, 1.0f, -2, {}, nullptr},
        {R"({"loop": -1})", 0x26, 1.0f, -1, {}, nullptr},
        {R"({"loop": 0})", 0x26, 1.0f, 0, {}, nullptr},
        {R"({"modes": ["_3d", null, "UNIQUE"]})", 0x32, 1.0f, -2, {}, nullptr},
        {R"({"volume": 3})", 0x22, 1.0f, -2, {}, nullptr},
        {R"({"volume": -1})", 0x22, 0.0f, -2, {}, nullptr},
        {R"({"sound_curve": [[0, 1], [20, 0]]})", 0x22, 1.0f, -2, {{0.0f, 1.0f}, {20.0f, 0.0f}}, nullptr},
        {R"({"sound_curve": [null, [5]]})", 0x22, 1.0f, -2, {{0.0f, 0.0f}, {5.0f, 5.0f}}, nullptr},
        {R"({"sound_curve": [[0, 1], [20, 0], [10, 0]]})",
         0x22,
         1.0f,
         -2,
         {},
         "Error trying to set rolloffs."},
        // Wrong JSON types: the member is skipped with a warning naming the key.
        {R"({"modes": [3, "_2D"]})", 0x23, 1.0f, -2, {}, "\"modes\" holds an element that is not a string"},
        {R"({"modes": "_2D"})", 0x22, 1.0f, -2, {}, "\"modes\" is not an array"},
        {R"({"sound_curve": [[0, 1], "far", [9, 0]]})",
         0x22,
         1.0f,
         -2,
         {{0.0f, 1.0f}, {9.0f, 0.0f}},
         "\"sound_curve\" holds a point"},
        {R"({"volume": "loud"})", 0x22, 1.0f, -2, {}, "\"volume\" is not a number"},
        {R"({"loop": true})", 0x22, 1.0f, -2, {}, "\"loop\" is not an integer"},
    };
    for (const Case& c : cases)
    {
        std::shared_ptr<Sound> sound = Load("beep.wav");
        ASSERT_NE(sound, nullptr);
        auto& audioSound = static_cast<SoundAPIs::Audio::AudioSound&>(*sound);
        // A curve from before must not survive a refused one.
        audioSound.setRolloffCurve({{0.0f, 1.0f}, {1.0f, 1.0f}});
        ConsoleCapture console;
        SoundImporter::ApplyMetaData(*sound, ParseJson(c.document), "beep.wav");
        const std::string log = console.Take();
        EXPECT_EQ(sound->getModes(), c.modes) << c.document;
        EXPECT_EQ(sound->getVolume(), c.volume) << c.document;
        EXPECT_EQ(sound->getLoopCount(), c.loop) << c.document;
        EXPECT_EQ(audioSound.getRolloffCurve(), c.curve) << c.document;
        int points = -1;
        audioSound.getAudioSound()->get3DCustomRolloff(nullptr, &points);
        EXPECT_EQ(points, static_cast<int>(c.curve.size())) << c.document; // what the mixer uses
        if (c.logged)
        {
            EXPECT_NE(log.find(c.logged), std::string::npos) << c.document << "\n" << log;
            if (std::string(c.logged).front() == '"')
            {
                EXPECT_NE(log.find("WARNING SoundImporter::ApplyMetaData:"), std::string::npos) << log;
            }
        }
        else
        {
            EXPECT_EQ(log, "") << c.document;
        }
    }
}

TEST_F(SoundDocumentTest, AudioFilesLoadAsResourcesWithTheirDocuments)
{
    const std::string folder = mHome.path() + "/data";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(Demo("beep.wav"), folder + "/plain.wav");
    std::filesystem::copy_file(Demo("beep.wav"), folder + "/looped.wav");
    std::ofstream(folder + "/looped.wav.meta") << R"({ "modes": ["LOOP"], "volume": 0.25 })";
    std::filesystem::copy_file(Demo("chime.mp3"), folder + "/endless.mp3");
    std::ofstream(folder + "/endless.mp3.meta") << R"({ "loop": -1 })";
    std::ofstream(folder + "/broken.ogg") << "not audio";
    ResourceManager& resources = ISingleton<ResourceManager>::getInstance();
    resources.ScanAndCreateResources(folder.c_str());

    const auto get = [&](const char* name)
    { return resources.get<SoundAPIs::Audio::AudioSound>(name).getUnderlyingResource()->get(); };
    std::shared_ptr<SoundAPIs::Audio::AudioSound> plain = get("plain.wav");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getModes(), 0x22u);
    EXPECT_EQ(plain->getVolume(), 1.0f);
    EXPECT_EQ(plain->getLoopCount(), -2);

    // "LOOP" without "loop": the sound has the bit, its voices do not loop.
    std::shared_ptr<SoundAPIs::Audio::AudioSound> looped = get("looped.wav");
    ASSERT_NE(looped, nullptr);
    EXPECT_EQ(looped->getModes(), 0x26u);
    std::shared_ptr<Voice> voice = System().Play(std::shared_ptr<Sound>(looped), false);
    ASSERT_NE(voice, nullptr);
    EXPECT_FALSE(voice->isLooping());
    EXPECT_EQ(voice->getVolume(), 0.25f);
    Update(16); // 12000 frames: ends in the 16th update
    EXPECT_FALSE(voice->isPlaying());

    std::shared_ptr<Voice> endless = System().Play(std::shared_ptr<Sound>(get("endless.mp3")), false);
    ASSERT_NE(endless, nullptr);
    EXPECT_TRUE(endless->isLooping());
    Update(200); // more than three times its length
    EXPECT_TRUE(endless->isPlaying());

    // A file the back end cannot open gives no content; a play of it reports the empty sound.
    EXPECT_EQ(get("broken.ogg"), nullptr);
    ConsoleCapture console;
    EXPECT_EQ(System().Play(std::shared_ptr<Sound>(get("broken.ogg")), false), nullptr);
    EXPECT_NE(console.Take().find("Trying to use a null sound"), std::string::npos);
}

} // namespace
