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
#include "physics/RigidBodyCmp.h"
#include "player/GroundedCheckerCmp.h"
#include "player/PlayerControlCmp.h"
#include "player/PlayerEvents.h"
#include "player/PlayerHealthCmp.h"
#include "player/PowerContainerCmp.h"
#include "sound/FmodAPI.h"
#include "sound/audio/System.h"
#include "sound/SoundEmitterCmp.h"
#include "sound/SoundSystem.h"
#include "sound/Voice.h"
#include "support/EngineHarness.h"
#include "support/ScriptedInput.h"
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

class PlayerTestLevel : public ::testing::Test
{
protected:
    static constexpr std::uint32_t STEP_MS = 17;
    static constexpr float DT = STEP_MS / 1000.0f;

    void SetUp() override
    {
        EngineHarness::StartModules();
        if (!EngineHarness::HasDisplay())
            GTEST_SKIP() << "needs an X display (xvfb-run)";
        mData = CopyFixture();
        engine = std::make_unique<EngineHarness>(mData, STEP_MS);
        // The audio mixes one step per frame, so a sound lasts the same frames however slow the machine.
        if (auto api = std::dynamic_pointer_cast<SoundAPIs::Fmod::FmodAPI>(
                ISingleton<SoundSystem>::getInstance().getAPI()))
            api->getAudioSystem()->setFixedMixStep(DT);
        engine->RunFrames(1);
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
        for (SDL_Keycode key : mHeld)
            ScriptedInput::KeyUp(key);
        if (engine)
        {
            engine->RunFrames(1);
            engine->setTestingHook(nullptr);
        }
        sounds.Clear();
        engine.reset();
        if (!mData.empty())
        {
            std::error_code ignored;
            std::filesystem::remove_all(mData, ignored);
        }
    }

    // A temporary copy of tests/data/player with the demo sounds its emitters name.
    static std::string CopyFixture()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "larkspur-player-XXXXXX").string();
        const std::string folder = ::mkdtemp(pattern.data());
        std::filesystem::copy(std::string(LARKSPUR_TEST_DATA_DIR) + "/player", folder,
                              std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(folder + "/sounds");
        for (const std::filesystem::directory_entry& file :
             std::filesystem::directory_iterator(LARKSPUR_DEMO_SOUNDS_DIR))
            std::filesystem::copy_file(file.path(), folder + "/sounds/" + file.path().filename().string());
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

    float HorizontalSpeed() const
    {
        const glm::vec3 v = rigidBody->getVelocity();
        return std::sqrt(v.x * v.x + v.z * v.z);
    }
    glm::vec3 Position() const { return root->getTransform().getTranlation(); }
    bool InState(const char* name) const { return controller->isInState(name); }
    int Count(const std::string& name) const
    {
        int count = 0;
        for (const std::shared_ptr<Entity>& entity : engine->AllEntities())
            if (name == entity->getName().c_str())
                ++count;
        return count;
    }

    std::unique_ptr<EngineHarness> engine;
    std::shared_ptr<Entity> root, body, camera;
    std::shared_ptr<PlayerControlCmp> controller;
    std::shared_ptr<RigidBodyCmp> rigidBody;
    std::shared_ptr<AnimationCmp> anim;
    std::shared_ptr<PlayerHealthCmp> health;
    std::shared_ptr<PowerContainerCmp> container;
    std::shared_ptr<GroundedCheckerCmp> checker;
    PlayedSounds sounds;

private:
    std::vector<SDL_Keycode> mHeld;
    std::string mData;
};
