// 3D sound in a level of the game's data: the level's camera is the ear, so what SDL's "disk" driver
// writes while the first level runs places a sound on the camera's right on the right and makes a far
// sound quieter than a near one.

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "gfx/Camera3D.h"
#include "sound/SoundEmitterCmp.h"
#include "sound/SoundListenerCmp.h"
#include "sound/Voice.h"
#include "support/DiskAudio.h"
#include "support/GameLevelTest.h"
#include "support/JsonText.h"
#include "support/TempHome.h"
#include "world/Entity.h"

namespace
{

// Mean power of each side of the float stereo frames [from, to) of the written file.
struct Power
{
    double left = 0.0;
    double right = 0.0;
};

Power PowerOf(const std::vector<float>& samples, std::size_t from, std::size_t to)
{
    Power power;
    to = std::min(to, samples.size() / 2);
    if (to <= from)
        return power;
    for (std::size_t i = from; i < to; ++i)
    {
        power.left += samples[2 * i] * samples[2 * i];
        power.right += samples[2 * i + 1] * samples[2 * i + 1];
    }
    power.left /= static_cast<double>(to - from);
    power.right /= static_cast<double>(to - from);
    return power;
}

std::size_t FramesWritten(const std::string& path)
{
    std::error_code error;
    const auto bytes = std::filesystem::file_size(path, error);
    return error ? 0u : static_cast<std::size_t>(bytes / (2 * sizeof(float)));
}

class LevelSoundTest : public GameLevelTest
{
protected:
    void TearDown() override
    {
        GameLevelTest::TearDown();
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
};

} // namespace

TEST_F(LevelSoundTest, TheCameraHearsASoundOnItsRightOnTheRightAndAFarSoundQuieterThanANearOne)
{
    TempHome folder;
    const std::string output = folder.path() + "/played.raw";
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    // The sound mixes in real time, as SDL's disk driver asks for it.
    StartLevel("nexus.scene", EngineHarness::scDefaultStepMs, 30);
    if (IsSkipped())
        return;

    struct Phase
    {
        const char* what;
        glm::vec3 offset; // in the camera's frame: x right, y up, z ahead; none: silence
        bool sounding;
        std::size_t from = 0, to = 0;
    };
    std::vector<Phase> phases = {{"nothing", glm::vec3(0.0f), false},
                                 {"5 to the right", glm::vec3(5.0f, 0.0f, 0.0f), true},
                                 {"2 ahead", glm::vec3(0.0f, 0.0f, 2.0f), true},
                                 {"20 ahead", glm::vec3(0.0f, 0.0f, 20.0f), true}};
    {
        const std::shared_ptr<Entity> cameraEntity = engine->FindByName("camera");
        ASSERT_TRUE(cameraEntity);
        ASSERT_TRUE(cameraEntity->getComponent<SoundListenerCmp>()) << "the level's camera is the ear";
        const std::shared_ptr<Camera3D> camera = cameraEntity->getComponent<Camera3D>();
        ASSERT_TRUE(camera);

        std::shared_ptr<Entity> speaker = Memory::MakeShared<Entity>();
        std::shared_ptr<SoundEmitterCmp> emitter = Memory::MakeShared<SoundEmitterCmp>();
        emitter->Load(ParseJson(R"({"sounds": {"rumble": "door_rumble.ogg"}})"));
        speaker->AddComponent(emitter);
        glm::vec3 offset(0.0f);
        // Every frame the speaker stands at its offset from wherever the camera is now.
        engine->setTestingHook(
            [&]
            {
                const glm::mat4 toWorld = glm::inverse(camera->getViewMtx());
                const glm::vec3 right(toWorld[0]), up(toWorld[1]), back(toWorld[2]);
                speaker->getTransform().getTranlation() = cameraEntity->getWorldTransform().getTranlation() +
                                                          right * offset.x + up * offset.y - back * offset.z;
                std::this_thread::sleep_for(std::chrono::milliseconds(4));
            });
        for (Phase& phase : phases)
        {
            offset = phase.offset;
            std::shared_ptr<Voice> voice;
            if (phase.sounding)
                engine->DuringNextFrame([&] { voice = emitter->Play("rumble"); });
            engine->RunFrames(1);
            // The device's queue (75 ms) and the file's buffer lie between a change and the file.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            engine->RunFrames(1);
            phase.from = FramesWritten(output);
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
            while (std::chrono::steady_clock::now() < end)
                engine->RunFrames(1);
            phase.to = FramesWritten(output);
            if (voice)
                voice->Stop();
        }
        engine->setTestingHook({});
        engine->Stop();
    }

    const std::vector<float> samples = ReadDiskAudio(output);
    ASSERT_FALSE(samples.empty()) << output;
    std::vector<Power> powers;
    for (const Phase& phase : phases)
    {
        ASSERT_GT(phase.to, phase.from + 4800) << phase.what << ": at least 0.1 s written";
        Power power = PowerOf(samples, phase.from, phase.to);
        if (!powers.empty()) // the level's own sounds go on under the speaker
        {
            power.left = std::max(0.0, power.left - powers[0].left);
            power.right = std::max(0.0, power.right - powers[0].right);
        }
        powers.push_back(power);
    }
    EXPECT_GT(powers[1].right, 1e-4) << "the speaker is heard";
    EXPECT_GT(powers[1].right, 4.0 * powers[1].left) << "on the right";
    const double near = powers[2].left + powers[2].right;
    const double far = powers[3].left + powers[3].right;
    EXPECT_GT(near, 2.0 * far) << "near " << near << ", far " << far;
    EXPECT_GT(far, 0.0) << "a sound 20 away is still heard (its curve reaches 30)";
}
