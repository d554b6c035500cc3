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

#include "cameras/CameraEvents.h"
#include "core/Listener.h"
#include "core/Messaging.h"
#include "framework/PuzzleEvents.h"
#include "physics/RigidBodyCmp.h"
#include "sound/Voice.h"
#include "support/EmitterVoices.h"
#include "support/EngineHarness.h"
#include "support/LevelTest.h"
#include "support/ScriptedInput.h"
#include "support/TempDataFolder.h"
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

class PuzzleTestLevel : public LevelTest
{
protected:
    // Tests that wait out long countdowns run at a coarser step.
    explicit PuzzleTestLevel(std::uint32_t stepMs = 17) : STEP_MS(stepMs), DT(stepMs / 1000.0f) {}

    const std::uint32_t STEP_MS;
    const float DT;

    static void SetUpTestSuite()
    {
        sFolder = std::make_unique<TempDataFolder>("puzzles");
        // The models the button and the bars switch to, as the build writes them into the game's data.
        sFolder->AddTestLevel("puzzles", {"heavy_button.model", "bar_base.model"});
    }
    static void TearDownTestSuite() { sFolder.reset(); }

    void SetUp() override
    {
        RequireDisplay();
        if (IsSkipped())
            return;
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
    void StartEngine() { LevelTest::StartEngine(*sFolder / "data", STEP_MS); }

    // Puts the character at `position`, facing -Z, at rest, and lets it settle for `frames` frames.
    void Place(const glm::vec3& position, unsigned frames = 10)
    {
        player->getTransform().getTranlation() = position;
        player->getTransform().setOrientation(glm::quat(0.0f, 0.0f, 1.0f, 0.0f));
        rigidBody->setVelocity(glm::vec3(0.0f));
        engine->RunFrames(frames);
    }
    glm::vec3 Position() const { return player->getTransform().getTranlation(); }

    // The live voice the entity's emitter last played under the alias, or empty.
    std::shared_ptr<Voice> VoiceOf(const std::string& entity, const std::string& alias) const
    {
        return LastVoice(Find(entity), alias);
    }
    bool IsPlaying(const std::string& entity, const std::string& alias) const
    {
        return IsVoicePlaying(Find(entity), alias);
    }

    void Signal(const std::shared_ptr<Entity>& target, bool state,
                const std::shared_ptr<Entity>& sender = nullptr)
    {
        ReactiveButtonStateChangeEvent event(sender, state);
        target->HandleEvent(event);
    }

    static inline std::unique_ptr<TempDataFolder> sFolder;
    std::shared_ptr<Entity> player;
    std::shared_ptr<RigidBodyCmp> rigidBody;
};
