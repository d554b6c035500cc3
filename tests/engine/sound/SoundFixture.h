#pragma once
// SoundFixture: the memory manager, the event bus, a resource manager, the sound system and the real
// back end (SDL's dummy driver) in the fixed-step mix mode: every SoundSystem::Update mixes exactly 16 ms
// (768 frames at 48000 Hz), and every mixed frame is captured for inspection.

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Memory.h"
#include "sound/AudioAPI.h"
#include "sound/SoundSystem.h"
#include "sound/audio/System.h"
#include "world/ResourceManager.h"

#include "support/EngineBusTest.h"

class SoundFixture : public EngineBusTest
{
protected:
    static constexpr unsigned scStep = 768;

    void SetUp() override
    {
        EngineBusTest::SetUp();
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        ISingleton<ResourceManager>::InitializeInstance();
        ISingleton<SoundSystem>::InitializeInstance();
        std::shared_ptr<SoundAPIs::Audio::AudioAPI> api = Memory::MakeShared<SoundAPIs::Audio::AudioAPI>();
        mpAPI = api.get();
        mpAPI->getAudioSystem()->setFixedMixStep(0.016f);
        mpAPI->getAudioSystem()->setCaptureBuffer(&mMix);
        System().InitializeAPI(api);
    }
    void TearDown() override
    {
        if (ISingleton<SoundSystem>::hasInstance())
            ISingleton<SoundSystem>::ShutdownInstance();
        ISingleton<ResourceManager>::ShutdownInstance();
        EngineBusTest::TearDown();
    }

    static SoundSystem& System() { return ISingleton<SoundSystem>::getInstance(); }
    static std::string Demo(const std::string& name)
    {
        return std::string(LARKSPUR_DEMO_SOUNDS_DIR) + "/" + name;
    }

    // A demo sound opened by the back end as the importer does (modes 0x22), without its document.
    std::shared_ptr<Sound> Load(const std::string& name)
    {
        std::shared_ptr<Sound> sound = mpAPI->LoadSound(Demo(name), 0x22);
        EXPECT_NE(sound, nullptr) << name;
        return sound;
    }

    // SoundSystem::Update with sInUpdate set, so callbacks can tell where they run.
    void Update(unsigned times = 1)
    {
        for (unsigned i = 0; i < times; ++i)
        {
            sInUpdate = true;
            System().Update();
            sInUpdate = false;
        }
    }

    // Root-mean-square of one side (0 left, 1 right) of the captured frames [from, to).
    float Rms(int side, std::size_t from, std::size_t to) const
    {
        to = std::min(to, mMix.size() / 2);
        if (to <= from)
            return 0.0f;
        double sum = 0.0;
        for (std::size_t i = from; i < to; ++i)
            sum += static_cast<double>(mMix[2 * i + side]) * mMix[2 * i + side];
        return static_cast<float>(std::sqrt(sum / static_cast<double>(to - from)));
    }

    static inline bool sInUpdate = false;
    SoundAPIs::Audio::AudioAPI* mpAPI = nullptr;
    std::vector<float> mMix;
};
