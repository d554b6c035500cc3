#pragma once
// EngineHarness: runs the whole engine in-process for a test (or a benchmark).
//
// The modules are started once per test program (StartModules; HOME is pointed at a fresh temporary
// folder first, so the log and the user configuration land there; a configuration file for a windowed
// 1280 x 720 run without v-sync is written into it, and SDL's audio goes to its dummy
// driver); they stop at the end of the test run. Each harness then builds a fresh resource manager,
// points it at a fixture data folder, replaces the frame-rate controller's clock with one that advances
// a fixed step per frame, and constructs an Application. Frames run one by one with the application's own
// scene-run code, so a test can push scripted input (support/ScriptedInput.h) before a frame, act inside
// a frame, run N frames or until a predicate holds, and inspect entities between frames. The harness owns
// the scene's testing hook (Scene::mpTestingUpdate) while it lives.
//
//     EngineHarness engine;                           // tests/data/app/game, 16 ms per frame
//     ScriptedInput::KeyDown(SDLK_SPACE);
//     engine.RunFrames(1);
//     auto door = engine.FindByName("door");
//
// Windows need an X display (xvfb-run); audio uses SDL_AUDIODRIVER=dummy. Main thread only; one
// harness at a time.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

#include "app/Application.h"
#include "world/Entity.h"
#include "app/Scene.h"

class EngineHarness
{
public:
    static constexpr std::uint32_t scDefaultStepMs = 16;

    // Starts the modules once (HOME set to a temporary folder first). Inside a GoogleTest run they stop
    // when the run ends; elsewhere call StopModules.
    static void StartModules();
    static void StopModules();
    static bool HasDisplay();
    // Replaces the user's configuration with the one for runs of whole game levels: a 640 x 360 window
    // without bloom, shadows, ambient occlusion or reflections, since every frame is drawn in software.
    // The keys of `overrides` (an object) are added or replace those. Call after StartModules and before
    // the harness is made.
    static void UseLevelRunSettings(const Json::Value& overrides = Json::Value());
    // The fixture data folder of these tests (tests/data/app/game).
    static std::string DefaultDataFolder();

    // Starts the engine on the data folder; a failing start-up propagates its exception (after the
    // harness has put the clock and the data folder back).
    explicit EngineHarness(const std::string& dataFolder = DefaultDataFolder(),
                           std::uint32_t stepMs = scDefaultStepMs);
    // Ends a running scene run (quit), then destroys the application.
    ~EngineHarness();
    EngineHarness(const EngineHarness&) = delete;
    EngineHarness& operator=(const EngineHarness&) = delete;

    Application& app() { return *mApp; }
    // The audio mixes one frame step per frame from here on, so a sound lasts the same frames however slow
    // the machine (with the engine's own mixer; nothing otherwise).
    void MixAudioPerFrame();
    // Ends a running scene run (quit) and destroys the application; the harness can still read the log.
    void Stop();

    // Runs up to `frames` frames; fewer when the application stops. Returns the frames run. A scene run
    // that ends (restart, change, quit) is finished right after its last frame; the next frame starts the
    // next scene run.
    unsigned RunFrames(unsigned frames);
    // Runs frames until `done` holds after a frame, at most maxFrames; true when it held.
    bool RunUntil(const std::function<bool()>& done, unsigned maxFrames = 600);
    // Runs until the application has stopped, at most maxFrames; true when it stopped.
    bool RunToEnd(unsigned maxFrames = 600);
    // Calls `beforeFrame(frame index)` before each frame (push scripted input there), then the frame.
    unsigned RunFrames(unsigned frames, const std::function<void(unsigned)>& beforeFrame);

    // Runs `action` once, inside the next frame (from the scene's testing hook, after LogicUpdateEvent
    // and before game logic), the way game code requests a restart, a scene change or quitting. Requests
    // made between frames act as if made at the end of the previous frame.
    void DuringNextFrame(std::function<void()> action) { mDuringNextFrame = std::move(action); }
    // Called from the testing hook in every frame (after a DuringNextFrame action); empty to remove.
    void setTestingHook(std::function<void()> hook) { mTestingHook = std::move(hook); }

    unsigned getFrameCount() const { return mFrames; }
    bool isSceneRunActive() const { return mbInSceneRun; }
    // The scene whose frames run; null before the first frame and after the end.
    Scene* getScene() const;

    // Searches every space of the current scene, top-level objects and all their descendants.
    std::shared_ptr<Entity> FindByName(const std::string& name) const;
    std::shared_ptr<Entity> FindByTag(const std::string& tag) const;
    std::shared_ptr<Entity> FindByPrevID(std::uint32_t prevID) const;
    std::vector<std::shared_ptr<Entity>> FindAllByTag(const std::string& tag) const;
    std::vector<std::shared_ptr<Entity>> AllEntities() const;
    // How many entities of the current scene bear the name.
    int CountByName(const std::string& name) const;

    // The log text written since this harness started (the console is flushed to the file first).
    std::string LogSinceStart() const;
    static std::string LogFilePath();

private:
    // One frame; false when the application has stopped.
    bool Step();
    void FinishSceneRun();

    std::string mOldDataFolder;
    std::uint32_t mStepMs;
    std::uint32_t mTicks = 0;
    std::uint64_t mLogStart = 0;
    unsigned mFrames = 0;
    bool mbInSceneRun = false;
    std::function<void()> mDuringNextFrame;
    std::function<void()> mTestingHook;
    std::unique_ptr<Application> mApp;
};
