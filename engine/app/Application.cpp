/*
 * Starts the engine's singleton systems in a fixed order, reads the Application document to pick
 * the first scene, and runs scenes one after another. Each Update runs one scene: BeginSceneRun
 * loads or re-initializes it, frames run until mNextScene stops naming the current scene or a
 * restart is requested, and EndSceneRun frees it, unloading it on a change. Quit, setScene and
 * RestartScene only set mNextScene or mbRestart, which the run loop checks between frames.
 * Shutdown stops the systems in reverse order and skips any that never started.
 */
#include "app/Application.h"

#include <stdexcept>

#include "anim/AnimationSystem.h"
#include "core/Console.h"
#include "core/LoadContext.h"
#include "core/Memory.h"
#include "core/Messaging.h"
#include "core/TaskDispatcher.h"
#include "gfx/Graphics.h"
#include "physics/CollisionSystem.h"
#include "physics/PhysicsSystem.h"
#include "app/ReactiveSystem.h"
#include "sound/AudioAPI.h"
#include "sound/SoundSystem.h"
#include "app/ApplicationEvents.h"
#include "world/EntitySystem.h"
#include "platform/FRC.h"
#include "world/GameLogicSystem.h"
#include "app/IMGUISystem.h"
#include "platform/Input.h"
#include "platform/InputEvents.h"
#include "world/ResourceManager.h"
#include "app/SceneEvents.h"
#include "app/SceneImporter.h"
#include "app/SimulationRegionSystem.h"
#include "platform/Window.h"
#include "platform/WindowEvents.h"

// The one live application, reached through getInstance; set during construction and cleared on
// destruction or on a failed start.
Application* Application::spApp = nullptr;
Application::SystemObserver Application::spSystemObserver;

namespace
{
template <typename T> T& StartSystem()
{
    T& system = ISingleton<T>::InitializeInstance();
    // The observer, when set, receives each system's type name, with true on start and false on
    // stop.
    if (Application::spSystemObserver)
        Application::spSystemObserver(ISingleton<T>::scType.name(), true);
    return system;
}

template <typename T> void StopSystem()
{
    // Skipping systems that never started lets Shutdown undo a partial Initialize.
    if (!ISingleton<T>::hasInstance())
        return;
    if (Application::spSystemObserver)
        Application::spSystemObserver(ISingleton<T>::scType.name(), false);
    ISingleton<T>::ShutdownInstance();
}

// The name of the scene a handle refers to, without loading anything; empty when there is none.
std::string PeekSceneName(const ResourceWrapper<Scene>& handle)
{
    std::shared_ptr<TResource<Scene>> resource = handle.getUnderlyingResource();
    if (!resource)
        return std::string();
    // peek gives the scene without loading it; when it gives none, the resource's own name is
    // used.
    return resource->peek() ? resource->peek()->getName() : resource->getName();
}
} // namespace

Application::Application()
{
    // Set before Initialize, so getInstance works while the systems start.
    spApp = this;
    detail::LogLine("Initializing the Application.");
    try
    {
        Initialize();
    }
    catch (...)
    {
        // Whatever was started is stopped again, so a failed start leaves no half-built engine behind.
        Shutdown();
        spApp = nullptr;
        // The original exception still reaches the caller after the cleanup.
        throw;
    }
    Messaging::trigger_event(ApplicationInitializedEvent());
    detail::LogLine("Application initialized.");
}

Application::~Application()
{
    detail::LogLine("Shutdowning the Application.");
    // Sent while every system still runs, so its handlers can still use them.
    Messaging::trigger_event(ApplicationShutdownEvent());
    Shutdown();
    spApp = nullptr;
    detail::LogLine("Application shutdowned.");
    // The scene handles are dropped only after the systems have stopped.
    mPrevScene = ResourceWrapper<Scene>();
    mCurrScene = ResourceWrapper<Scene>();
    mNextScene = ResourceWrapper<Scene>();
}

Application& Application::getInstance()
{
    if (!spApp)
        throw std::logic_error("Application::getInstance: there is no application");
    return *spApp;
}

void Application::Initialize()
{
    Messaging::EventHandler& handler = get_event_handler();
    handler.register_global_handler(this, &Application::OnWindowCloseEvent);
    handler.register_global_handler(this, &Application::OnKeyDownEvent);

    // Each system here starts before the ones below it; Shutdown stops them in the opposite order.
    StartSystem<Thread::TaskDispatcher>();
    StartSystem<Window>();
    StartSystem<IMGUISystem>();
    StartSystem<FRC>();
    StartSystem<Gfx::Graphics>();
    StartSystem<Input>();
    {
        std::shared_ptr<SoundAPIs::ISoundAPI> api = Memory::MakeSharedSized<SoundAPIs::Audio::AudioAPI>();
        SoundSystem& sound = StartSystem<SoundSystem>();
        sound.InitializeAPI(api);
        // The user's volumes live in the configuration the graphics system has just read.
        sound.UpdateVolumesWithConfig();
    }
    StartSystem<CollisionSystem>();
    StartSystem<ReactiveSystem>();
    StartSystem<GameLogicSystem>();
    StartSystem<PhysicsSystem>();
    StartSystem<EntitySystem>();
    StartSystem<AnimationSystem>();
    StartSystem<SimulationRegionSystem>();

    ResourceManager& resources = ISingleton<ResourceManager>::getInstance();
    resources.AddImporter(".scene", Memory::MakeSharedSized<SceneImporter>());
    // The scan runs after the .scene importer, and the .anim one added when AnimationSystem
    // started, are registered.
    resources.ScanAndCreateResources();

    Gfx::Graphics::getInstance().LoadMaterials();
    Input::getInstance().InitializeActions();

    ResourceWrapper<JsonResource> document = resources.get<JsonResource>("Application", false);
    if (!document.isValid())
        detail::ThrowRuntimeError("Application::Initialize",
                                  "The data folder \"%s\" holds no Application document (Application.json).",
                                  ResourceManager::getDataFolder().c_str());
    const JsonResource* application = document.get();
    if (!application)
        detail::ThrowRuntimeError("Application::Initialize", "The Application document could not be read.");
    detail::LoadScope scope(detail::LoadScope::DOCUMENT,
                            document.getUnderlyingResource()->getFilename().getFilePath());
    detail::LoadScope key(detail::LoadScope::KEY, "first_scene");
    const Json::Value& firstScene = application->getData()["first_scene"];
    // A missing or non-string first_scene throws before asString is reached.
    if (!firstScene.isString())
        throw std::runtime_error("in Json::Value::asCString(): requires stringValue");
    const std::string firstSceneName = firstScene.asString();
    // No scene is current yet, so the first BeginSceneRun loads this one.
    mNextScene = resources.get<Scene>(firstSceneName, false);
    if (!mNextScene.isValid())
        detail::ThrowRuntimeError(
            "Application::Initialize",
            "The first scene \"%s\" named by the Application document is not a scene of "
            "the data folder.",
            firstSceneName.c_str());

    // The document is needed only for the first scene's name, so its data is released.
    document.getUnderlyingResource()->Unload();
}

void Application::Shutdown()
{
    StopSystem<SimulationRegionSystem>();
    StopSystem<AnimationSystem>();
    StopSystem<EntitySystem>();
    StopSystem<PhysicsSystem>();
    StopSystem<GameLogicSystem>();
    StopSystem<ReactiveSystem>();
    StopSystem<CollisionSystem>();
    StopSystem<SoundSystem>();
    StopSystem<Input>();
    StopSystem<Gfx::Graphics>();
    StopSystem<FRC>();
    StopSystem<IMGUISystem>();
    StopSystem<Window>();
    StopSystem<Thread::TaskDispatcher>();
}

// ------------------------------------------------------------------------------------------- scene run

bool Application::SameScene(const ResourceWrapper<Scene>& a, const ResourceWrapper<Scene>& b)
{
    // Two handles are the same scene when they share one underlying resource.
    return a.getUnderlyingResource() == b.getUnderlyingResource();
}

Scene& Application::SceneOf(const ResourceWrapper<Scene>& handle)
{
    Scene* scene = handle.get();
    // get gives null when the scene cannot be loaded; the error names the scene through
    // PeekSceneName, which loads nothing.
    if (!scene)
        detail::ThrowRuntimeError("Application::Update", "The scene resource \"%s\" could not be loaded.",
                                  PeekSceneName(handle).c_str());
    return *scene;
}

void Application::Update()
{
    // Quit leaves mNextScene empty, so Update then only warns.
    if (!isRunning())
    {
        detail::LogWarning("Application::Update", "There is no next scene to run.");
        return;
    }
    BeginSceneRun();
    // Ends when a frame requests a restart, or when Quit or setScene changes mNextScene.
    while (SceneRunGoesOn())
        if (!RunFrame())
            break;
    EndSceneRun();
}

void Application::BeginSceneRun()
{
    const bool change = !SameScene(mNextScene, mCurrScene);
    if (change)
    {
        // The new scene is loaded before the handles move, so a load failure throws with the
        // current scene still in place.
        SceneOf(mNextScene).Load();
        mPrevScene = mCurrScene;
        mCurrScene = mNextScene;
        // A key held at the end of the old scene (the walk onto an exit pad) must not act in the new one.
        if (Input::hasInstance())
            Input::getInstance().IgnoreHeldButtons();
    }
    // Init runs on both a change and a restart; a restart skips Load.
    SceneOf(mCurrScene).Init();
    detail::LogLine("Scene '", PeekSceneName(mCurrScene), change ? "' started." : "' restarted.");
    // Cleared here, so the restart that led to this run does not end it again.
    mbRestart = false;
    Gfx::Graphics::getInstance().OnSceneInitialized();
    Messaging::trigger_event(SceneInitializedEvent(mCurrScene));
}

bool Application::SceneRunGoesOn() const
{
    return SameScene(mCurrScene, mNextScene);
}

bool Application::RunFrame()
{
    SceneOf(mCurrScene).Update();
    if (mbRestart)
    {
        // The restart event follows the frame in which RestartScene was called, and the loop ends
        // at once.
        Messaging::trigger_event(SceneRestartEvent(mCurrScene));
        return false;
    }
    return true;
}

void Application::EndSceneRun()
{
    // After Quit mNextScene is empty, which also counts as a change, so the scene is unloaded.
    const bool change = !SameScene(mCurrScene, mNextScene);
    if (change)
        Messaging::trigger_event(SceneChangeEvent(mCurrScene, mNextScene));
    Scene& scene = SceneOf(mCurrScene);
    // Free receives the next scene on both a restart and a change; Unload follows only on a
    // change.
    scene.Free(mNextScene);
    if (change)
        scene.Unload(mNextScene);
}

// ------------------------------------------------------------------------------------------- requests

bool Application::isRunning() const
{
    return mNextScene.isValid();
}

void Application::Quit()
{
    if (!mNextScene.isValid())
        return;
    detail::LogLine("Application quit called on scene '", PeekSceneName(mNextScene), "'.");
    // Clearing the next scene ends the current run and makes isRunning false.
    mNextScene = ResourceWrapper<Scene>();
}

void Application::RestartScene()
{
    mbRestart = true;
}

void Application::setScene(const std::string& name)
{
    // Requests are ignored before the first scene run and after Quit.
    if (!mNextScene.isValid() || !mCurrScene.isValid())
        return;
    ResourceWrapper<Scene> scene = ISingleton<ResourceManager>::getInstance().get<Scene>(name, false);
    if (!scene.isValid())
    {
        detail::LogWarning("Application::setScene", "Trying to change to a non existing scene \"", name,
                           "\".");
        return;
    }
    mNextScene = scene;
}

void Application::setScene(const ResourceWrapper<Scene>& scene)
{
    // A handle to the running scene is ignored; RestartScene reruns the scene instead.
    if (!mNextScene.isValid() || !mCurrScene.isValid() || SameScene(scene, mCurrScene))
        return;
    mNextScene = scene;
}

void Application::OnWindowCloseEvent(const WindowCloseEvent&)
{
    Quit();
}

// Registered in Initialize, but it does nothing with the key.
void Application::OnKeyDownEvent(const ApplicationKeyDownEvent&) {}
