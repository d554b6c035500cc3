// The whole path: a level whose speaker entity carries an emitter plays a demo sound by alias through the
// application's sound system and back end, and SDL's "disk" driver writes what was played to a file.

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "sound/SoundEmitterCmp.h"
#include "sound/SoundSystem.h"
#include "sound/Voice.h"
#include "world/Transform3D.h"

#include "support/DiskAudio.h"
#include "support/EngineHarness.h"
#include "support/TempHome.h"

namespace
{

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

    {
        EngineHarness engine(data);
        // Frames at about the pace of the output, so the queue drains into the file as it fills.
        engine.setTestingHook([] { std::this_thread::sleep_for(std::chrono::milliseconds(4)); });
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
        // Let the device take what is still queued (at most 100 ms).
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        engine.Stop();
    }
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);

    // The file holds float stereo frames at 48000 Hz: the 880 Hz beep, louder on the right.
    const std::vector<float> samples = ReadDiskAudio(output);
    ASSERT_FALSE(samples.empty()) << output;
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
    // 12000 frames of sound, nearly all of them well above silence on the right.
    EXPECT_GT(loud, 8000u) << samples.size() / 2 << " frames written";
    EXPECT_GT(right, 20.0 * left);
}

} // namespace
