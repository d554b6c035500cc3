#pragma once
// The player test level (tests/data/player) run through the engine harness at 17 ms a frame (the
// harness counts whole milliseconds; 1/60 s rounded): a floor, a 2 m ledge, a 45-degree "Slope" ramp,
// "Stairs", a "Water" floor, a plain camera looking along -Z and the protagonist with its rig, clips and
// sounds. The level runs from a temporary copy of the fixture folder that also holds the build's demo
// sounds, with the audio mixed one frame step per frame. The camera is handed to the controller through
// CameraPlayerEvent, as the camera controllers do. Helpers place the character, hold keys, read its state and
// count the sounds its emitter started.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <SDL_keycode.h>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "anim/AnimationCmp.h"
#include "cameras/CameraEvents.h"
#include "core/Listener.h"
#include "core/Messaging.h"
#include "framework/PlayerEvents.h"
#include "physics/RigidBodyCmp.h"
#include "player/GroundedCheckerCmp.h"
#include "player/PlayerControlCmp.h"
#include "player/PlayerHealthCmp.h"
#include "player/PowerContainerCmp.h"
#include "sound/SoundEmitterCmp.h"
#include "sound/Voice.h"
#include "support/EngineHarness.h"
#include "support/LevelTest.h"
#include "support/ScriptedInput.h"
#include "support/TempDataFolder.h"
#include "world/Entity.h"

// Counts the death events sent globally.
class DeathEventCounter : public Messaging::Listener
{
public:
    DeathEventCounter()
    {
        get_event_handler().register_global_handler(this, &DeathEventCounter::OnAboutToDie);
        get_event_handler().register_global_handler(this, &DeathEventCounter::OnDie);
    }
    int aboutToDie = 0;
    int die = 0;
    std::shared_ptr<Entity> dyingPlayer;

private:
    void OnAboutToDie(const PlayerAboutToDieEvent& e)
    {
        ++aboutToDie;
        dyingPlayer = e.getPlayer();
    }
    void OnDie(const PlayerDieEvent&) { ++die; }
};

// The voices an emitter started, per alias. Polled after every frame (and when asked), it keeps each voice
// it saw, so a voice counts once however long it plays and no later voice can take its address.
class PlayedSounds
{
public:
    void Watch(const std::shared_ptr<SoundEmitterCmp>& emitter) { mEmitter = emitter; }
    void Poll()
    {
        std::shared_ptr<SoundEmitterCmp> emitter = mEmitter.lock();
        if (!emitter)
            return;
        for (const auto& [alias, entry] : emitter->getSounds())
            if (std::shared_ptr<Voice> voice = entry.lastVoice.lock())
            {
                std::vector<std::shared_ptr<Voice>>& seen = mVoices[alias];
                if (std::find(seen.begin(), seen.end(), voice) == seen.end())
                    seen.push_back(voice);
            }
    }
    int Count(const std::string& alias)
    {
        Poll();
        return static_cast<int>(mVoices[alias].size());
    }
    // The alias's newest voice, empty before its first play.
    std::shared_ptr<Voice> Last(const std::string& alias)
    {
        Poll();
        const std::vector<std::shared_ptr<Voice>>& seen = mVoices[alias];
        return seen.empty() ? nullptr : seen.back();
    }
    void Clear() { mVoices.clear(); }

private:
    std::weak_ptr<SoundEmitterCmp> mEmitter;
    std::map<std::string, std::vector<std::shared_ptr<Voice>>> mVoices;
};

class PlayerTestLevel : public LevelTest
{
protected:
    static constexpr std::uint32_t STEP_MS = 17;
    static constexpr float DT = STEP_MS / 1000.0f;

    void SetUp() override
    {
        RequireDisplay();
        if (IsSkipped())
            return;
        mData = CopyFixture();
        // The audio mixes one step per frame, so a sound lasts the same frames however slow the machine.
        StartEngine(mData->path(), STEP_MS);
        root = engine->FindByName("Dirozurad_feet");
        ASSERT_TRUE(root);
        body = root->getChild("body");
        ASSERT_TRUE(body);
        controller = root->getComponent<PlayerControlCmp>();
        rigidBody = root->getComponent<RigidBodyCmp>();
        anim = root->getComponent<AnimationCmp>();
        health = body->getComponent<PlayerHealthCmp>();
        container = body->getComponent<PowerContainerCmp>();
        ASSERT_TRUE(controller && rigidBody && anim && health && container);
        checker = root->getChild("ground_checker")->getComponent<GroundedCheckerCmp>();
        camera = engine->FindByName("camera");
        ASSERT_TRUE(camera);
        sounds.Watch(body->getComponent<SoundEmitterCmp>());
        engine->setTestingHook([this] { sounds.Poll(); });
    }

    void TearDown() override
    {
        ReleaseKeys();
        if (engine)
        {
            engine->RunFrames(1);
            engine->setTestingHook(nullptr);
        }
        sounds.Clear();
        engine.reset();
        mData.reset();
    }

    // A temporary copy of tests/data/player with the demo sounds its emitters name.
    static std::unique_ptr<TempDataFolder> CopyFixture()
    {
        auto folder = std::make_unique<TempDataFolder>("player");
        folder->Copy(TempDataFolder::TestData("player"), "", std::filesystem::copy_options::recursive);
        folder->AddDemoSounds("sounds");
        return folder;
    }

    void HandCamera()
    {
        std::weak_ptr<Entity> slot;
        Messaging::trigger_event(CameraPlayerEvent(slot, camera));
    }

    // Puts the root at `position`, facing +Z, at rest, and lets it settle for `frames` frames.
    void Place(const glm::vec3& position, unsigned frames = 30)
    {
        root->getTransform().getTranlation() = position;
        root->getTransform().setOrientation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        rigidBody->setVelocity(glm::vec3(0.0f));
        engine->RunFrames(frames);
    }

    float HorizontalSpeed() const
    {
        const glm::vec3 v = rigidBody->getVelocity();
        return std::sqrt(v.x * v.x + v.z * v.z);
    }
    glm::vec3 Position() const { return root->getTransform().getTranlation(); }
    bool InState(const char* name) const { return controller->isInState(name); }
    std::shared_ptr<Entity> root, body, camera;
    std::shared_ptr<PlayerControlCmp> controller;
    std::shared_ptr<RigidBodyCmp> rigidBody;
    std::shared_ptr<AnimationCmp> anim;
    std::shared_ptr<PlayerHealthCmp> health;
    std::shared_ptr<PowerContainerCmp> container;
    std::shared_ptr<GroundedCheckerCmp> checker;
    PlayedSounds sounds;

private:
    std::unique_ptr<TempDataFolder> mData;
};
