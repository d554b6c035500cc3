#pragma once
// The water test level (tests/data/water laid over the checkpoint level's files) run through the engine
// harness at 17 ms a frame: the persistent space with the data manager, a short scene transition and the
// level music; in "water.scene" a floor, the protagonist, the water (500) at level 5 with its three child
// colliders and sounds, altars (each with its spray "Water_altar_particles") at levels 2 (510, at x -8) and 8
// (520, at x 8), the moon on a 20-unit arc of the sky (530), a floating platform of scale y 2 (540) and a
// checkpoint (300). "shore.scene" has the same music, "dry.scene" an altar, a moon and a platform without
// water, "bare.scene" water without children or sounds, a "water_altar" without a WaterAltarCmp and one with
// velocity 0 and no roulette. Probes record the water's announcements.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Application.h"
#include "core/Listener.h"
#include "core/Messaging.h"
#include "framework/GameEvents.h"
#include "support/EngineHarness.h"
#include "support/LevelTest.h"
#include "support/TempDataFolder.h"
#include "water/WaterEvents.h"
#include "world/Entity.h"

// Every WaterMoveStartedEvent and WaterMoveFinishedEvent sent while it lives.
class WaterProbe : public Messaging::Listener
{
public:
    struct Started
    {
        float start;
        float target;
        float time;
    };

    WaterProbe()
    {
        get_event_handler().register_global_handler(this, &WaterProbe::OnStarted);
        get_event_handler().register_global_handler(this, &WaterProbe::OnFinished);
    }

    std::vector<Started> started;
    std::vector<float> finished;

private:
    void OnStarted(const WaterMoveStartedEvent& e)
    {
        started.push_back({e.start_level, e.target_level, e.move_time});
    }
    void OnFinished(const WaterMoveFinishedEvent& e) { finished.push_back(e.reached_level); }
};

class WaterTestLevel : public LevelTest
{
protected:
    static constexpr std::uint32_t STEP_MS = 17;
    static constexpr float DT = STEP_MS / 1000.0f;

    static void SetUpTestSuite() { sFolder = CheckpointLevelWith("water"); }
    static void TearDownTestSuite() { sFolder.reset(); }

    void SetUp() override
    {
        RequireDisplay();
        if (IsSkipped())
            return;
        StartEngine(*sFolder / "data", STEP_MS);
    }

    // No last frame: the engine just stops.
    void TearDown() override { engine.reset(); }

    // Changes to the named scene between frames and runs its first frames.
    void GoTo(const std::string& scene, unsigned frames = 2)
    {
        engine->DuringNextFrame([scene] { Application::spApp->setScene(scene); });
        engine->RunFrames(frames);
    }

    float Level() const { return engine->FindByName("water")->getTransform().getTranlation().y; }

    static inline std::unique_ptr<TempDataFolder> sFolder;
};
