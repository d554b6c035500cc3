#pragma once
// Fixture base of the tests that run the game's own levels, from the data folder the game ships (./data).
// Built on LevelTest: StartGame starts the engine there at the step the test chooses, with the level-run
// settings at 320 x 180 and a quarter scale (CheapRun; `settings` adds or replaces keys), and runs its
// first frame (the game's intro); StartLevel then changes to a level's scene. Without an X display the
// test is skipped: from SetUp nothing more runs, a test body that starts the game itself returns when
// IsSkipped(). Helpers find the protagonist, set it down at rest, count the collectibles it carries, read
// the scene's name and check the log for warnings since a mark. Main thread only.
//
//     class TrapGalleryLevelTest : public GameLevelTest
//     {
//     protected:
//         void SetUp() override { StartLevel("Level2_Phase1.scene", 17, 30); }
//     };
//
//     TEST_F(TrapGalleryLevelTest, TheWallsCloseOnAProtagonistThatStays)
//     {
//         Place(glm::vec3(34.0f, 0.5f, -86.0f));
//         ASSERT_TRUE(engine->RunUntil([&] { return ...; }, 200));
//         ExpectNoWarning();
//     }

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <glm/vec3.hpp>
#include <gtest/gtest.h>
#include <json/value.h>

#include "app/Application.h"
#include "app/Scene.h"
#include "physics/RigidBodyCmp.h"
#include "puzzles/CollectibleContainerCmp.h"
#include "support/EngineHarness.h"
#include "support/LevelTest.h"
#include "world/Entity.h"

class GameLevelTest : public LevelTest
{
protected:
    // The protagonist's root entity (its feet); "body" and the other parts are its children.
    static constexpr const char* scProtagonist = "Dirozurad_feet";

    static std::string GameDataFolder() { return std::string(LARKSPUR_SOURCE_DIR) + "/data"; }

    // The engine on the game's data (or `dataFolder`, when a test sets it first) at `stepMs` after its
    // first frame. The log mark stands before the engine's start-up, so that the checks of the log see
    // what the start-up and the first scene's load logged too. The audio mixes in real time as in the
    // game unless `mixAudioPerFrame`.
    void StartGame(std::uint32_t stepMs, const Json::Value& settings = Json::Value(),
                   bool mixAudioPerFrame = false)
    {
        RequireDisplay();
        if (IsSkipped())
            return;
        EngineHarness::UseLevelRunSettings(CheapRun(settings));
        StartEngine(dataFolder, stepMs, mixAudioPerFrame);
        mLogMark = 0;
    }
    // StartGame, then the scene (its file name, as "Level2_Phase1.scene") and `frames` frames in all.
    void StartLevel(const std::string& sceneFile, std::uint32_t stepMs, unsigned frames = 2)
    {
        StartGame(stepMs);
        if (!IsSkipped())
            ChangeScene(sceneFile, frames);
    }
    // Asks for the scene during the next frame and runs `frames` frames: the first still belongs to the
    // scene that runs now, the others to the new one.
    void ChangeScene(const std::string& sceneFile, unsigned frames = 2)
    {
        engine->DuringNextFrame([this, sceneFile] { engine->app().setScene(sceneFile); });
        engine->RunFrames(frames);
    }
    // The name of the running scene (as "level2_phase1"); empty between scenes.
    std::string SceneName() const
    {
        return engine->getScene() ? engine->getScene()->getName() : std::string();
    }

    // Fails the test when the level has no protagonist (a restart makes a new one: ask again after it).
    std::shared_ptr<Entity> Protagonist() const { return Find(scProtagonist); }
    // Sets the protagonist down at rest with its feet at `position`.
    void Place(const glm::vec3& position) const
    {
        std::shared_ptr<Entity> protagonist = Protagonist();
        if (!protagonist)
            return;
        protagonist->getTransform().getTranlation() = position;
        protagonist->getComponent<RigidBodyCmp>()->setVelocity(glm::vec3(0.0f));
    }
    // Where the named entity stands in its parent (the world, for the level's top-level entities).
    glm::vec3 At(const std::string& name) const
    {
        std::shared_ptr<Entity> entity = Find(name);
        return entity ? entity->getTransform().getTranlation() : glm::vec3(0.0f);
    }
    // How many collectibles the protagonist carries; -1 while the scene has no protagonist (between
    // scenes, or as a restart makes a new one).
    int Carried() const
    {
        std::shared_ptr<Entity> feet = engine->FindByName(scProtagonist);
        std::shared_ptr<Entity> player = feet ? feet->getChildByTag("Player") : nullptr;
        std::shared_ptr<CollectibleContainerCmp> container =
            player ? player->getComponent<CollectibleContainerCmp>() : nullptr;
        return container ? container->count : -1;
    }

    // The log from here on is what LogSinceMark and ExpectNoWarning read.
    void MarkLog() { mLogMark = engine->LogSinceStart().size(); }
    std::string LogSinceMark() const { return engine->LogSinceStart().substr(mLogMark); }
    // Call engine->Stop() first to include what the scene's end logs.
    void ExpectNoWarning() const
    {
        const std::string log = LogSinceMark();
        EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
    }

    std::string dataFolder = GameDataFolder();

    // What the level tests assert (positions, events, sounds, the log) does not hang on the picture, and
    // the software rasteriser's time grows with the pixels: they run in the smallest test window at the
    // lowest render scale the graphics menu offers, a sixty-fourth of the level-run settings' pixels. A
    // test of the picture asks for its size and scale in `settings`.
    static Json::Value CheapRun(const Json::Value& settings)
    {
        Json::Value run(Json::objectValue);
        run["resolution"].append(320);
        run["resolution"].append(180);
        run["renderization_scale"] = 0.25;
        if (settings.isObject())
            for (const std::string& key : settings.getMemberNames())
                run[key] = settings[key];
        return run;
    }

private:
    std::size_t mLogMark = 0;
};
