// The whole path: a level whose speaker entity carries an emitter plays a demo sound by alias through the
// application's sound system and back end, and SDL's "disk" driver writes what was played to a file. The
// audio mixes one frame step a frame and the mix is captured as it is made, so what was mixed is the same
// however slow the machine; the file is read once it has grown past everything mixed.

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "sound/SoundEmitterCmp.h"
#include "sound/SoundSystem.h"
#include "sound/Voice.h"
#include "world/Transform3D.h"

#include "support/DiskAudio.h"
#include "support/EngineHarness.h"
#include "support/MixCapture.h"
#include "support/TempHome.h"

namespace
{

std::uintmax_t FileSize(const std::string& path)
{
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(path, error);
    return error ? 0u : bytes;
}

// The 880 Hz beep at the ear's right, in float stereo frames: loud on the right in nearly all of its 12000
// frames, and far louder there than on the left.
void ExpectTheBeepOnTheRight(const std::vector<float>& samples, const char* what)
{
    std::size_t loud = 0;
    double left = 0.0;
    double right = 0.0;
    for (std::size_t i = 0; i + 1 < samples.size(); i += 2)
    {
        if (std::fabs(samples[i + 1]) > 0.05f)
            ++loud;
        left += samples[i] * samples[i];
        right += samples[i + 1] * samples[i + 1];
    }
    EXPECT_GT(loud, 8000u) << what << ": " << samples.size() / 2 << " frames";
    EXPECT_GT(right, 20.0 * left) << what;
}

TEST(SoundSceneTest, AnEmitterInALevelPlaysADemoSoundThatTheDiskDriverWrites)
{
    if (!EngineHarness::HasDisplay())
        GTEST_SKIP() << "needs a display: run under xvfb-run";
    TempHome folder;
    const std::string data = folder.path() + "/data";
    std::filesystem::copy(std::string(LARKSPUR_TEST_DATA_DIR) + "/sound/scene", data);
    for (const char* file : {"beep.wav", "beep.wav.meta"})
        std::filesystem::copy_file(std::string(LARKSPUR_DEMO_SOUNDS_DIR) + "/" + file, data + "/" + file);
    const std::string output = folder.path() + "/played.raw";
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);

    std::vector<float> mixed;
    int rate = 0;
    {
        EngineHarness engine(data);
        engine.MixAudioPerFrame();
        MixCapture mix;
        engine.RunFrames(1);
        std::shared_ptr<Entity> speaker = engine.FindByName("speaker");
        ASSERT_NE(speaker, nullptr);
        speaker->getTransform().getTranlation() = glm::vec3(2.0f, 0.0f, 0.0f); // at the ear's right
        std::shared_ptr<SoundEmitterCmp> emitter = speaker->getComponent<SoundEmitterCmp>();
        ASSERT_NE(emitter, nullptr);
        std::shared_ptr<Voice> voice;
        engine.DuringNextFrame([&] { voice = emitter->Play("ping"); });
        engine.RunFrames(1);
        ASSERT_NE(voice, nullptr);
        EXPECT_TRUE(engine.RunUntil([&] { return voice->isFinished(); }, 500));
        EXPECT_EQ(ISingleton<SoundSystem>::getInstance().getUsedVoiceNum(), 0u);
        mixed = mix.samples;
        rate = mix.getRate();

        // No frame runs from here, so nothing more is queued (all of it stays queued: far less than the
        // second the library keeps at most): the driver writes what is still queued, then silence, at the
        // pace of the output. Once the file has grown by everything mixed, plus a fifth of a second for what
        // was queued before the capture, the device's buffer and the file's, all of it is in the file.
        const std::size_t frames = mixed.size() / 2 + static_cast<std::size_t>(rate / 5);
        const std::uintmax_t expected = FileSize(output) + frames * 2 * sizeof(float);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (FileSize(output) < expected && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_GE(FileSize(output), expected) << output << ": not written in 20 s";
        engine.Stop();
    }
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);

    // What was mixed, then the file (float stereo frames at the mix's rate): both hold the beep on the right.
    ASSERT_FALSE(mixed.empty()) << "the mix is captured";
    ExpectTheBeepOnTheRight(mixed, "the mix");
    const std::vector<float> samples = ReadDiskAudio(output);
    ASSERT_FALSE(samples.empty()) << output;
    ExpectTheBeepOnTheRight(samples, output.c_str());
}

} // namespace
