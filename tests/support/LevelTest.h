#pragma once
// Fixture base of the game's test levels: owns the EngineHarness (`engine`) that the derived SetUp starts
// on its level's data folder (RequireDisplay, then StartEngine), the keys a test holds down, and look-ups
// of the level's entities that fail the test when the name is missing. TearDown lets go of the held keys,
// runs one more frame so that the level sees them released, then stops the engine; a fixture that needs
// more (or less) overrides it. Main thread only.
//
//     void SetUp() override
//     {
//         RequireDisplay();
//         if (IsSkipped())
//             return;
//         StartEngine(*sFolder / "data", 17);
//     }

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include "support/EngineHarness.h"
#include "support/HeldKeys.h"
#include "support/ScriptedInput.h"
#include "support/TempDataFolder.h"
#include "world/Entity.h"

class LevelTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        ReleaseKeys();
        if (engine)
            engine->RunFrames(1);
        engine.reset();
    }

    // A temporary data folder named `name` holding the checkpoint test level with the test data of the same
    // name laid over it (its files replace the level's where both have one): a small level with the
    // protagonist, a floor and a checkpoint, plus what a test suite adds.
    static std::unique_ptr<TempDataFolder> CheckpointLevelWith(const std::string& name)
    {
        auto folder = std::make_unique<TempDataFolder>(name);
        folder->AddTestLevel("checkpoints", {"Checkpoint_base.model"});
        folder->Copy(TempDataFolder::TestData(name), "data",
                     std::filesystem::copy_options::recursive |
                         std::filesystem::copy_options::overwrite_existing);
        return folder;
    }

    // Starts the engine modules; skips the test without an X display (the caller returns when IsSkipped()).
    static void RequireDisplay()
    {
        EngineHarness::StartModules();
        if (!EngineHarness::HasDisplay())
            GTEST_SKIP() << "needs an X display (xvfb-run)";
    }
    // A fresh engine on the data folder at the step (a running one stops first), with the audio mixed one
    // step per frame unless asked otherwise, and its first frame.
    void StartEngine(const std::string& dataFolder, std::uint32_t stepMs, bool mixAudioPerFrame = true)
    {
        engine.reset();
        engine = std::make_unique<EngineHarness>(dataFolder, stepMs);
        if (mixAudioPerFrame)
            engine->MixAudioPerFrame();
        engine->RunFrames(1);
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
    int Count(const std::string& name) const { return engine->CountByName(name); }

    void Hold(SDL_Keycode key) { mKeys.Hold(key); }
    void Release(SDL_Keycode key) { mKeys.Release(key); }
    void ReleaseKeys() const { mKeys.ReleaseAll(); }
    // One press of a "trigger" key: down before a frame, up before the next.
    void Tap(SDL_Keycode key)
    {
        ScriptedInput::KeyDown(key);
        engine->RunFrames(1);
        ScriptedInput::KeyUp(key);
    }

    std::unique_ptr<EngineHarness> engine;

private:
    HeldKeys mKeys;
};
