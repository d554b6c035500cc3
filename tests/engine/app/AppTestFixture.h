#pragma once
// Shared set-up of the application tests: the engine's modules (once per program), the probe
// components, and a recorder of the scene events. Every test here opens a window: without a display
// (run under xvfb-run) they are skipped.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Messaging.h"
#include "app/SceneEvents.h"

#include "FrameProbeCmp.h"
#include "support/EngineHarness.h"
#include "support/ProbeCmp.h"

class AppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!EngineHarness::HasDisplay())
            GTEST_SKIP() << "needs a display: run under xvfb-run";
        EngineHarness::StartModules();
        RegisterProbeCmp();
        FrameProbeCmp::RegisterCreator();
        ProbeCmp::Journal().clear();
        FrameProbeCmp::Journal().clear();
        FrameProbeCmp::DestroyOnUpdate() = false;
    }

    static std::string Fixture(const char* folder)
    {
        return std::string(LARKSPUR_TEST_DATA_DIR) + "/app/" + folder;
    }

    static size_t Count(const std::vector<std::string>& list, const std::string& item)
    {
        size_t n = 0;
        for (const std::string& entry : list)
            n += entry == item ? 1 : 0;
        return n;
    }
};

// Writes every scene event as it arrives: "init level1", "restart level1", "change level1 -> level2"
// ("change level1 -> NULL" when quitting).
class SceneEventLog : public Messaging::Listener
{
public:
    SceneEventLog()
    {
        Messaging::EventHandler& handler = get_event_handler();
        handler.register_global_handler(this, &SceneEventLog::OnInitialized);
        handler.register_global_handler(this, &SceneEventLog::OnRestart);
        handler.register_global_handler(this, &SceneEventLog::OnChange);
    }

    std::vector<std::string> events;

private:
    static std::string NameOf(const ResourceWrapper<Scene>& handle)
    {
        const Scene* scene = handle.get();
        return scene ? scene->getName() : std::string("NULL");
    }
    void OnInitialized(const SceneInitializedEvent& event)
    {
        events.push_back("init " + NameOf(event.getScene()));
    }
    void OnRestart(const SceneRestartEvent& event)
    {
        events.push_back("restart " + NameOf(event.getScene()));
    }
    void OnChange(const SceneChangeEvent& event)
    {
        events.push_back("change " + event.getCurrSceneName() + " -> " + NameOf(event.getNextScene()));
    }
};
