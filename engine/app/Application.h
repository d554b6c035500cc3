#pragma once

#include <functional>
#include <string>

#include "core/Listener.h"
#include "world/ResourceWrapper.h"
#include "app/Scene.h"

class WindowCloseEvent;
class ApplicationKeyDownEvent;

// Application: the top-level object of the engine; exactly one exists at a time (`spApp`).
//
// Its constructor creates every engine system in a fixed order (task dispatcher, window, debug interface,
// frame-rate controller, graphics, input, sound back end and sound system, collision, reactive, game
// logic, physics, entity, animation, simulation regions), registers the ".scene" importer, scans the data
// folder (ResourceManager::getDataFolder, "./data" by default), loads the materials and the input
// actions, and makes the Application document's "first_scene" the next scene; its destructor shuts the
// systems down in exactly the reverse order. A data folder without an Application document, or a
// "first_scene" that names no scene, ends the construction with a runtime error naming what is missing.
//
// The caller runs `while (app.isRunning()) app.Update();`: each Update is one scene run (load the next
// scene if it changed, initialise it, run its frames until a restart or a change, free it, unload it on a
// change). Restarts, scene changes and quitting requested during a frame take effect when it ends.
// Closing the window quits. Main thread only; modules must be initialised before construction.
class Application : public Messaging::Listener
{
public:
    Application();
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application& getInstance();
    static Application* spApp;

    // Test seam: told each engine system's record name ("class ISingleton<class Window>") right after the
    // system has started (true) and right before it stops (false). Empty in the game.
    using SystemObserver = std::function<void(const char* system, bool started)>;
    static SystemObserver spSystemObserver;

    // One scene run.
    void Update();
    // True while a next scene is set.
    bool isRunning() const;
    // Clears the next scene (logged once); the current scene run ends with its frame.
    void Quit();
    // The current scene is restarted when the running frame ends.
    void RestartScene();
    // Makes the named scene (its ".scene" resource name) the next one; an unknown name is logged.
    // Ignored while quitting or before the first scene run.
    void setScene(const std::string& name);
    // The same with a handle; also ignored for the current scene.
    void setScene(const ResourceWrapper<Scene>& scene);
    ResourceWrapper<Scene> getCurrScene() const { return mCurrScene; }
    ResourceWrapper<Scene> getNextScene() const { return mNextScene; }
    ResourceWrapper<Scene> getPrevScene() const { return mPrevScene; }

private:
    // Steps through a scene run frame by frame, with the same code as Update.
    friend class EngineHarness;

    void Initialize();
    void Shutdown();

    void OnWindowCloseEvent(const WindowCloseEvent& event);
    void OnKeyDownEvent(const ApplicationKeyDownEvent& event);

    // Update in three parts: the scene is loaded (on a change) and initialised; frames run while
    // SceneRunGoesOn (RunFrame returns false after a frame that asked for a restart); the scene is freed.
    void BeginSceneRun();
    bool SceneRunGoesOn() const;
    bool RunFrame();
    void EndSceneRun();

    // Two handles name the same scene when they resolve to the same resource; two empty handles do too.
    static bool SameScene(const ResourceWrapper<Scene>& a, const ResourceWrapper<Scene>& b);
    static Scene& SceneOf(const ResourceWrapper<Scene>& handle);

    ResourceWrapper<Scene> mPrevScene;
    ResourceWrapper<Scene> mCurrScene;
    ResourceWrapper<Scene> mNextScene;
    bool mbRestart = false;
};
