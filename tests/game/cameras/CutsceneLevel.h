#pragma once
// The cutscene test level: the camera test level (tests/data/cameras) with the camera entity carrying
// every controller (player, scripted, arc-ball, free-fly and an inactive orbit camera) and a once-only
// trigger volume "intro_trigger" three units ahead of the protagonist (tests/data/cutscenes), run through
// the engine harness at 17 ms a frame. Helpers build scripts, send them and record the camera events.

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "cameras/CameraEvents.h"
#include "cameras/CameraInstructions.h"
#include "cameras/CameraLogicForwarderCmp.h"
#include "cameras/ScriptableCameraControl.h"
#include "core/Listener.h"
#include "core/Messaging.h"
#include "framework/CheckpointRecords.h"
#include "player/PlayerControlCmp.h"
#include "support/JsonText.h"
#include "support/LevelTest.h"
#include "support/TempDataFolder.h"
#include "world/Entity.h"

// The camera events in the order they reach it (after the camera's own controllers and the characters),
// one word each: "store0", "player-empty", "player-camera", "cutscene1", "cutscene0", "camera3", "snaps".
class CameraEventLog : public Messaging::Listener
{
public:
    CameraEventLog()
    {
        Messaging::EventHandler& handler = get_event_handler();
        handler.register_global_handler(this, &CameraEventLog::OnCamera);
        handler.register_global_handler(this, &CameraEventLog::OnPlayer);
        handler.register_global_handler(this, &CameraEventLog::OnStore);
        handler.register_global_handler(this, &CameraEventLog::OnSnaps);
        handler.register_global_handler(this, &CameraEventLog::OnCutScene);
        handler.register_global_handler(this, &CameraEventLog::OnScript);
    }
    std::vector<std::string> events;
    int scripts = 0;
    int Count(const std::string& word) const
    {
        int n = 0;
        for (const std::string& e : events)
            n += e == word ? 1 : 0;
        return n;
    }

private:
    void OnCamera(const CameraEvent& e) { events.push_back("camera" + std::to_string(e.getType())); }
    void OnPlayer(const CameraPlayerEvent& e)
    {
        events.push_back(e.getCamera().expired() ? "player-empty" : "player-camera");
    }
    void OnStore(const CameraStoreEvent& e) { events.push_back(e.ShouldSave() ? "store0" : "store1"); }
    void OnSnaps(const CameraSnapsEvent&) { events.push_back("snaps"); }
    void OnCutScene(const CutSceneEvent& e)
    {
        events.push_back(e.IsStartCutScene() ? "cutscene1" : "cutscene0");
    }
    void OnScript(const CameraScriptEvent&) { ++scripts; }
};

class CutsceneLevel : public LevelTest
{
protected:
    static constexpr std::uint32_t STEP_MS = 17;
    static constexpr float DT = STEP_MS / 1000.0f;

    void SetUp() override
    {
        RequireDisplay();
        if (IsSkipped())
            return;
        folder = std::make_unique<TempDataFolder>("cutscenes");
        folder->Copy(TempDataFolder::TestData("cameras"));
        folder->Copy(TempDataFolder::TestData("cutscenes"), "",
                     std::filesystem::copy_options::overwrite_existing |
                         std::filesystem::copy_options::recursive);
        Start();
    }

    // A fresh run of the level (a restart).
    void Start()
    {
        StartEngine(folder->path(), STEP_MS, false);
        camera = engine->FindByName("camera");
        protagonist = engine->FindByName("Dirozurad_feet");
        trigger = engine->FindByName("intro_trigger");
        ASSERT_TRUE(camera) << "camera";
        ASSERT_TRUE(protagonist) << "protagonist";
        ASSERT_TRUE(trigger) << "trigger";
        body = protagonist->getChild("body", 1000);
        scripted = camera->getComponent<ScriptableCameraControl>();
        player = protagonist->getComponent<PlayerControlCmp>();
        forwarder = trigger->getComponent<CameraLogicForwarderCmp>();
        ASSERT_TRUE(body && scripted && player && forwarder);
    }

    // An instruction list from the level data's JSON form.
    static InstructionList Script(const std::string& text)
    {
        const Json::Value array = ParseJson(text);
        InstructionList list(array.size());
        for (unsigned i = 0; i < array.size(); ++i)
            list[i].LoadProperties(array[i], false);
        return list;
    }
    static void Send(InstructionList& list) { Messaging::trigger_event(CameraScriptEvent(&list)); }

    // Takes a checkpoint as the protagonist and returns its document.
    Json::Value TakeCheckpoint()
    {
        CheckpointTakenEvent taken(Json::Value(Json::objectValue), protagonist, glm::vec3(0.0f, 0.5f, 0.0f));
        Messaging::trigger_event(taken);
        return taken.data;
    }
    static void LoadCheckpoint(const Json::Value& document)
    {
        Messaging::trigger_event(CheckpointLoadEvent(document));
    }

    glm::vec3 CameraPos() const { return camera->getTransform().getTranlation(); }

    std::unique_ptr<TempDataFolder> folder;
    std::shared_ptr<Entity> camera, protagonist, body, trigger;
    std::shared_ptr<ScriptableCameraControl> scripted;
    std::shared_ptr<PlayerControlCmp> player;
    std::shared_ptr<CameraLogicForwarderCmp> forwarder;
};

// The script of the intro: identify, a stored cutscene start, a 2 s move to (0, 5, 10), the hand-back.
inline const char* IntroScript()
{
    return R"([{"index": 0, "value": {"struct InstructionIdentify": {"name": "intro"}}},
               {"index": 5, "value": {"struct StartCutScene": {"store_camera": true}}},
               {"index": 1, "value": {"struct InstructionPositionRotation": {"position1": [0, 5, 10], "time": 2}}},
               {"index": 3}])";
}
