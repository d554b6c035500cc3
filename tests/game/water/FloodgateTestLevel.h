#pragma once
// The floodgate and cinematics test levels (tests/data/floodgate, with the gate's five clips in its
// "animations", laid over the checkpoint level's files) at 17 ms a frame. "gate.scene" and
// "water_test.scene": a floor, the protagonist (40) at (0, 0.5, 12), the floodgate (152) at (0, 0, -4)
// whose placement lists signal "target_a" (60) and "target_b" (61) (1st: a; 2nd: b, a; 3rd: b; 4th: a) and
// whose moon list signals "target_moon" (62), and a checkpoint (300). "cinematics.scene": a directional
// light "sun" (30), the protagonist with its "Potato_Light", a pool (70) holding "water" at height 2 under
// its sea node, the drain (71, 1 s down to -1), a flying sun (80) with its trail (81), and the seed (90)
// floating at (5, 6, 12).

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Application.h"
#include "core/Listener.h"
#include "core/Messaging.h"
#include "framework/GameEvents.h"
#include "framework/PuzzleEvents.h"
#include "support/EngineHarness.h"
#include "support/LevelTest.h"
#include "support/TempDataFolder.h"
#include "world/Entity.h"

// The activation signals that reach the watched entities (their names, in order of arrival) and the
// level completions (the scene names).
class SignalProbe : public Messaging::Listener
{
public:
    SignalProbe() { get_event_handler().register_global_handler(this, &SignalProbe::OnCompleted); }

    void Watch(const std::shared_ptr<Entity>& entity)
    {
        mWatchers.push_back(std::make_unique<Watcher>(entity->getName().c_str(), signals));
        entity->getEventHandler().register_handler(mWatchers.back().get(), &Watcher::OnSignal);
    }

    std::vector<std::string> signals;
    std::vector<std::string> completions;

private:
    struct Watcher
    {
        Watcher(std::string name_, std::vector<std::string>& log_) : name(std::move(name_)), log(log_) {}
        void OnSignal(const ReactiveButtonStateChangeEvent& event)
        {
            EXPECT_TRUE(event.getState());
            log.push_back(name);
        }
        std::string name;
        std::vector<std::string>& log;
    };

    void OnCompleted(const LevelCompletedEvent& event) { completions.push_back(event.getSceneName()); }

    std::vector<std::unique_ptr<Watcher>> mWatchers;
};

class FloodgateTestLevel : public LevelTest
{
protected:
    static constexpr std::uint32_t STEP_MS = 17;
    static constexpr float DT = STEP_MS / 1000.0f;

    static void SetUpTestSuite() { sFolder = CheckpointLevelWith("floodgate"); }
    static void TearDownTestSuite() { sFolder.reset(); }

    void SetUp() override
    {
        RequireDisplay();
        if (IsSkipped())
            return;
        StartEngine(*sFolder / "data", STEP_MS);
    }

    void TearDown() override
    {
        ReleaseKeys();
        engine.reset();
        probe.reset();
    }

    void GoTo(const std::string& scene, unsigned frames = 2)
    {
        engine->DuringNextFrame([scene] { Application::spApp->setScene(scene); });
        engine->RunFrames(frames);
    }

    std::unique_ptr<SignalProbe> probe;
    static inline std::unique_ptr<TempDataFolder> sFolder;
};
