// 3D sound in a level of the game's data: the level's camera is the ear, so what the mixer sends to the
// output while the first level runs places a sound on the camera's right on the right and makes a far
// sound quieter than a near one. The mix is captured as it is made, one frame step of sound a frame, so
// the run is the same however slow the machine.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "gfx/Camera3D.h"
#include "sound/SoundEmitterCmp.h"
#include "sound/SoundListenerCmp.h"
#include "sound/Voice.h"
#include "support/GameLevelTest.h"
#include "support/JsonText.h"
#include "support/MixCapture.h"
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

class LevelSoundTest : public GameLevelTest
{
};

} // namespace

TEST_F(LevelSoundTest, TheCameraHearsASoundOnItsRightOnTheRightAndAFarSoundQuieterThanANearOne)
{
    StartGame(EngineHarness::scDefaultStepMs, Json::Value(), true);
    if (IsSkipped())
        return;
    ChangeScene("nexus.scene", 30);
    MixCapture mix;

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
            });
        // Each phase: the change, 200 ms for the voice to start or stop, then half a second of the mix.
        const unsigned settle = 200 / EngineHarness::scDefaultStepMs;
        const unsigned measured = 500 / EngineHarness::scDefaultStepMs;
        for (Phase& phase : phases)
        {
            offset = phase.offset;
            std::shared_ptr<Voice> voice;
            if (phase.sounding)
                engine->DuringNextFrame([&] { voice = emitter->Play("rumble"); });
            engine->RunFrames(1 + settle);
            phase.from = mix.Frames();
            engine->RunFrames(measured);
            phase.to = mix.Frames();
            if (voice)
                voice->Stop();
        }
        engine->setTestingHook({});
    }

    const std::vector<float>& samples = mix.samples;
    ASSERT_FALSE(samples.empty()) << "the mix is captured";
    std::vector<Power> powers;
    for (const Phase& phase : phases)
    {
        ASSERT_GT(phase.to, phase.from + 4800) << phase.what << ": at least 0.1 s mixed";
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
