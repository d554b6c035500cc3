#pragma once
// The puzzle test level (tests/data/puzzles) run through the engine harness at 17 ms a frame (33 ms, the
// longest step the frame clock takes, for the tests that wait out countdowns): a floor, the protagonist, a
// plain camera handed to it through CameraPlayerEvent, and one puzzle per stretch of the floor (a button and
// its door, a timed button and its door, buttons with plain target entities, triggers, a trap door, feedback
// lights and bars). The level is copied once per test program into a temporary folder together with the demo
// sounds and the clips, so that sounds really play, and the audio mixes one frame step per frame. SignalProbe
// records the activation signals that reach an entity, with the frame they came in.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <SDL_keycode.h>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>
#include <unistd.h>

#include "cameras/CameraEvents.h"
#include "core/Listener.h"
#include "core/Messaging.h"
#include "physics/RigidBodyCmp.h"
#include "puzzles/PuzzleEvents.h"
#include "sound/FmodAPI.h"
#include "sound/SoundEmitterCmp.h"
#include "sound/SoundSystem.h"
#include "sound/audio/System.h"
#include "sound/Voice.h"
#include "support/EngineHarness.h"
#include "support/ScriptedInput.h"
#include "world/Entity.h"

// The signals that reach one entity.
class SignalProbe
{
public:
    struct Signal
    {
        unsigned frame;
        bool state;
        std::string sender;
    };

    SignalProbe(const std::shared_ptr<Entity>& target, const EngineHarness& engine)
        : mTarget(target), mEngine(&engine)
    {
        target->getEventHandler().register_handler(this, &SignalProbe::On);
    }
    ~SignalProbe()
    {
        if (std::shared_ptr<Entity> target = mTarget.lock())
            target->getEventHandler().unregister_handler(this, &SignalProbe::On);
    }
    SignalProbe(const SignalProbe&) = delete;
    SignalProbe& operator=(const SignalProbe&) = delete;

    std::vector<Signal> signals;

private:
    void On(const ReactiveButtonStateChangeEvent& event)
    {
        std::shared_ptr<Entity> sender = event.getSender();
        signals.push_back(
            Signal{mEngine->getFrameCount(), event.getState(), sender ? sender->getName().c_str() : ""});
    }

    std::weak_ptr<Entity> mTarget;
    const EngineHarness* mEngine;
};

class PuzzleTestLevel : public ::testing::Test
{
protected:
    // Tests that wait out long countdowns run at a coarser step.
    explicit PuzzleTestLevel(std::uint32_t stepMs = 17) : STEP_MS(stepMs), DT(stepMs / 1000.0f) {}

    const std::uint32_t STEP_MS;
    const float DT;

    static void SetUpTestSuite()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "larkspur-puzzles-XXXXXX").string();
        sFolder = ::mkdtemp(pattern.data());
        const std::string data = sFolder + "/data";
        std::filesystem::copy(std::string(LARKSPUR_TEST_DATA_DIR) + "/puzzles", data);
        std::filesystem::copy(std::string(LARKSPUR_TEST_DATA_DIR) + "/player/animations",
                              data + "/animations");
        for (const char* clip : {"door_open.anim", "door_close.anim"})
            std::filesystem::copy_file(std::string(LARKSPUR_TEST_DATA_DIR) + "/anim/" + clip,
                                       data + "/animations/" + clip);
        // The models the button and the bars switch to, as the build writes them into the game's data.
        std::filesystem::create_directories(data + "/models");
        for (const char* model : {"heavy_button.model", "bar_base.model"})
            std::filesystem::copy_file(std::string(LARKSPUR_SOURCE_DIR) + "/data/models/" + model,
                                       data + "/models/" + model);
        std::filesystem::create_directories(data + "/sounds");
        for (const std::filesystem::directory_entry& file :
             std::filesystem::directory_iterator(LARKSPUR_DEMO_SOUNDS_DIR))
            std::filesystem::copy_file(file.path(), data + "/sounds/" + file.path().filename().string());
    }
    static void TearDownTestSuite()
    {
        std::error_code ignored;
        std::filesystem::remove_all(sFolder, ignored);
    }

    void SetUp() override
    {
        EngineHarness::StartModules();
        if (!EngineHarness::HasDisplay())
            GTEST_SKIP() << "needs an X display (xvfb-run)";
        StartEngine();
        player = engine->FindByName("Dirozurad_feet");
        ASSERT_TRUE(player);
        rigidBody = player->getComponent<RigidBodyCmp>();
        ASSERT_TRUE(rigidBody);
        std::weak_ptr<Entity> slot;
        Messaging::trigger_event(CameraPlayerEvent(slot, engine->FindByName("camera")));
    }

    // A fresh engine on the level; the audio mixes one step per frame, so a sound lasts the same frames
    // however slow the machine.
    void StartEngine()
    {
        engine.reset();
        engine = std::make_unique<EngineHarness>(sFolder + "/data", STEP_MS);
        if (auto api = std::dynamic_pointer_cast<SoundAPIs::Fmod::FmodAPI>(
                ISingleton<SoundSystem>::getInstance().getAPI()))
            api->getAudioSystem()->setFixedMixStep(DT);
        engine->RunFrames(1);
    }

    void TearDown() override
    {
        for (SDL_Keycode key : mHeld)
            ScriptedInput::KeyUp(key);
        if (engine)
            engine->RunFrames(1);
        engine.reset();
    }

    std::shared_ptr<Entity> Find(const std::string& name) const
    {
        std::shared_ptr<Entity> entity = engine->FindByName(name);
        EXPECT_TRUE(entity) << name;
        return entity;
    }
    template <typename T> std::shared_ptr<T> Cmp(const std::string& name) const
    {
        std::shared_ptr<Entity> entity = Find(name);
        return entity ? entity->getComponent<T>() : nullptr;
    }

    // Puts the character at `position`, facing -Z, at rest, and lets it settle for `frames` frames.
    void Place(const glm::vec3& position, unsigned frames = 10)
    {
        player->getTransform().getTranlation() = position;
        player->getTransform().setOrientation(glm::quat(0.0f, 0.0f, 1.0f, 0.0f));
        rigidBody->setVelocity(glm::vec3(0.0f));
        engine->RunFrames(frames);
    }
    glm::vec3 Position() const { return player->getTransform().getTranlation(); }

    void Hold(SDL_Keycode key)
    {
        ScriptedInput::KeyDown(key);
        mHeld.push_back(key);
    }
    void Release(SDL_Keycode key)
    {
        ScriptedInput::KeyUp(key);
        for (auto it = mHeld.begin(); it != mHeld.end(); ++it)
            if (*it == key)
            {
                mHeld.erase(it);
                break;
            }
    }

    // The live voice the entity's emitter last played under the alias, or empty.
    std::shared_ptr<Voice> VoiceOf(const std::string& entity, const std::string& alias) const
    {
        std::shared_ptr<SoundEmitterCmp> emitter = Cmp<SoundEmitterCmp>(entity);
        if (!emitter)
            return nullptr;
        auto found = emitter->getSounds().find(alias);
        return found != emitter->getSounds().end() ? found->second.lastVoice.lock() : nullptr;
    }
    bool IsPlaying(const std::string& entity, const std::string& alias) const
    {
        std::shared_ptr<Voice> voice = VoiceOf(entity, alias);
        return voice && voice->isPlaying();
    }

    void Signal(const std::shared_ptr<Entity>& target, bool state,
                const std::shared_ptr<Entity>& sender = nullptr)
    {
        ReactiveButtonStateChangeEvent event(sender, state);
        target->HandleEvent(event);
    }

    int Count(const std::string& name) const
    {
        int count = 0;
        for (const std::shared_ptr<Entity>& entity : engine->AllEntities())
            if (name == entity->getName().c_str())
                ++count;
        return count;
    }

    static inline std::string sFolder;
    std::unique_ptr<EngineHarness> engine;
    std::shared_ptr<Entity> player;
    std::shared_ptr<RigidBodyCmp> rigidBody;

private:
    std::vector<SDL_Keycode> mHeld;
};
