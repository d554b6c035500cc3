#pragma once
// The block test level (tests/data/blocks) run through the engine harness at 17 ms a frame: a floor, the
// protagonist with the strong and magnetic powers on its body, a plain camera handed to it, and one stretch
// of floor per case (a block to push onto the button that opens a door, a heavy block and heavy buttons,
// blocks to lift, to pull with the magnet, to fall on the character, blocks with alterers, a scale). The
// level is copied once per test program into a temporary folder together with the demo sounds, the clips
// and the models the level switches to, so that sounds really play; the audio mixes one frame step per
// frame. Shared by the puzzle and the player tests.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <SDL_keycode.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>
#include <unistd.h>

#include "cameras/CameraEvents.h"
#include "core/Messaging.h"
#include "physics/RigidBodyCmp.h"
#include "player/PowerContainerCmp.h"
#include "sound/FmodAPI.h"
#include "sound/SoundEmitterCmp.h"
#include "sound/SoundSystem.h"
#include "sound/Voice.h"
#include "sound/audio/System.h"
#include "support/EngineHarness.h"
#include "support/ScriptedInput.h"
#include "world/Entity.h"

class BlockTestLevel : public ::testing::Test
{
protected:
    static constexpr std::uint32_t STEP_MS = 17;
    static constexpr float DT = STEP_MS / 1000.0f;

    static void SetUpTestSuite()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "larkspur-blocks-XXXXXX").string();
        sFolder = ::mkdtemp(pattern.data());
        const std::string data = sFolder + "/data";
        std::filesystem::copy(std::string(LARKSPUR_TEST_DATA_DIR) + "/blocks", data);
        std::filesystem::copy(std::string(LARKSPUR_TEST_DATA_DIR) + "/player/animations",
                              data + "/animations");
        for (const char* clip : {"door_open.anim", "door_close.anim"})
            std::filesystem::copy_file(std::string(LARKSPUR_TEST_DATA_DIR) + "/anim/" + clip,
                                       data + "/animations/" + clip);
        // The models the heavy block and the heavy button switch to, as the build writes them.
        std::filesystem::create_directories(data + "/models");
        for (const char* model : {"heavy_button.model", "heavy_block.model"})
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
        engine = std::make_unique<EngineHarness>(sFolder + "/data", STEP_MS);
        if (auto api = std::dynamic_pointer_cast<SoundAPIs::Fmod::FmodAPI>(
                ISingleton<SoundSystem>::getInstance().getAPI()))
            api->getAudioSystem()->setFixedMixStep(DT);
        engine->RunFrames(1);
        player = engine->FindByName("Dirozurad_feet");
        ASSERT_TRUE(player);
        body = player->getChild("body");
        ASSERT_TRUE(body);
        rigidBody = player->getComponent<RigidBodyCmp>();
        powers = body->getComponent<PowerContainerCmp>();
        ASSERT_TRUE(rigidBody && powers);
        std::weak_ptr<Entity> slot;
        Messaging::trigger_event(CameraPlayerEvent(slot, engine->FindByName("camera")));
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

    // Puts the character at `position` facing -Z (or +Z), at rest, and lets it settle for `frames` frames.
    void Place(const glm::vec3& position, unsigned frames = 10, bool facePlusZ = false)
    {
        player->getTransform().getTranlation() = position;
        player->getTransform().setOrientation(facePlusZ ? glm::quat(1.0f, 0.0f, 0.0f, 0.0f)
                                                        : glm::quat(0.0f, 0.0f, 1.0f, 0.0f));
        rigidBody->setVelocity(glm::vec3(0.0f));
        engine->RunFrames(frames);
    }
    glm::vec3 Position() const { return player->getTransform().getTranlation(); }
    static glm::vec3 PositionOf(const std::shared_ptr<Entity>& entity)
    {
        return entity->getTransform().getTranlation();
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
    // One press of a "trigger" key: down before a frame, up before the next.
    void Tap(SDL_Keycode key)
    {
        ScriptedInput::KeyDown(key);
        engine->RunFrames(1);
        ScriptedInput::KeyUp(key);
    }

    std::shared_ptr<Voice> VoiceOf(const std::shared_ptr<Entity>& entity, const std::string& alias) const
    {
        std::shared_ptr<SoundEmitterCmp> emitter = entity ? entity->getComponent<SoundEmitterCmp>() : nullptr;
        if (!emitter)
            return nullptr;
        auto found = emitter->getSounds().find(alias);
        return found != emitter->getSounds().end() ? found->second.lastVoice.lock() : nullptr;
    }
    bool IsPlaying(const std::shared_ptr<Entity>& entity, const std::string& alias) const
    {
        std::shared_ptr<Voice> voice = VoiceOf(entity, alias);
        return voice && voice->isPlaying();
    }

    int Count(const std::string& name) const
    {
        int count = 0;
        for (const std::shared_ptr<Entity>& entity : engine->AllEntities())
            if (name == entity->getName().c_str())
                ++count;
        return count;
    }

    void setPower(PowerContainerCmp::PowerIndex index, int state) { powers->slots[index].setState(state); }

    static inline std::string sFolder;
    std::unique_ptr<EngineHarness> engine;
    std::shared_ptr<Entity> player;
    std::shared_ptr<Entity> body;
    std::shared_ptr<RigidBodyCmp> rigidBody;
    std::shared_ptr<PowerContainerCmp> powers;

private:
    std::vector<SDL_Keycode> mHeld;
};
