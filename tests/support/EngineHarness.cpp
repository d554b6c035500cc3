/*
 * Runs the game engine frame by frame for tests. The engine modules start once per process, in a
 * temporary HOME with a fixed user configuration, and stop when the GoogleTest run ends. Each
 * harness sets its data folder, a clock that moves forward one step each time it is read, and a
 * hook that runs in each frame, and it puts them back when destroyed. Step repeats the
 * application's scene-run sequence by hand, so RunFrames, RunUntil and RunToEnd can stop between
 * any two frames. Lookups walk the current scene's entities depth-first, and LogSinceStart reads
 * the log from where the harness began.
 */
#include "EngineHarness.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

#include <gtest/gtest.h>
#include <json/writer.h>

#include "core/Console.h"
#include "core/Setup.h"
#include "core/Utils.h"
#include "platform/FRC.h"
#include "sound/AudioAPI.h"
#include "sound/SoundSystem.h"
#include "sound/audio/System.h"
#include "world/ResourceManager.h"

namespace
{
// A process-wide flag shared by every harness, so StartModules and StopModules each act only once
// in turn.
bool& ModulesStarted()
{
    static bool started = false;
    return started;
}

// The temporary HOME that StartModules makes and StopModules removes.
std::string& TemporaryHome()
{
    static std::string home;
    return home;
}

// Stops the modules when the GoogleTest run ends.
class ModulesEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { EngineHarness::StopModules(); }
};

// Depth-first: each entity comes before the subtrees of its children, which keep their order.
void Collect(const std::shared_ptr<Entity>& entity, std::vector<std::shared_ptr<Entity>>& out)
{
    out.push_back(entity);
    for (const std::shared_ptr<Entity>& child : entity->getAllChilds())
        Collect(child, out);
}
} // namespace

void EngineHarness::StartModules()
{
    if (ModulesStarted())
        return;
    // mkdtemp replaces the XXXXXX inside the buffer itself, so the buffer passed to it is the
    // writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "larkspur-engine-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("EngineHarness: no temporary folder for HOME");
    // HOME points at the new folder, so the user data folder and its configuration end up there.
    // SDL_AUDIODRIVER becomes dummy only when it is unset, because overwrite is 0, so a driver
    // chosen beforehand stays.
    TemporaryHome() = pattern;
    ::setenv("HOME", pattern.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The user's configuration: windowed at 1280 x 720 without v-sync, the same on every machine.
    std::ofstream(Utils::getUserDataFolder() + "murak_configuration")
        << R"({ "window_mode": 0, "resolution": [1280, 720], "v_sync": false, "bloom_enabled": false, "ssao_quality": 0 })";

    detail::Setup::InitializeModules();
    ModulesStarted() = true;
    // The stop at the end of the run is registered only when the modules start inside a running
    // test.
    if (::testing::UnitTest::GetInstance()->current_test_info() != nullptr)
        ::testing::AddGlobalTestEnvironment(new ModulesEnvironment);
}

// Writes a low-setting configuration at 640 x 360. Each key in overrides replaces or adds its
// setting, and the file replaces the one that StartModules wrote.
void EngineHarness::UseLevelRunSettings(const Json::Value& overrides)
{
    Json::Value settings(Json::objectValue);
    settings["window_mode"] = 0;
    settings["resolution"].append(640);
    settings["resolution"].append(360);
    settings["v_sync"] = false;
    settings["bloom_enabled"] = false;
    settings["shadow_quality"] = 0;
    settings["ssao_quality"] = 0;
    settings["reflections_quality"] = 0;
    for (const std::string& key : overrides.getMemberNames())
        settings[key] = overrides[key];
    std::ofstream(Utils::getUserDataFolder() + "murak_configuration")
        << Json::writeString(Json::StreamWriterBuilder(), settings);
}

// Acts only when the sound system uses the engine's own audio API, setting a fixed mix step of one
// frame (17 ms gives 0.017 s). With any other API nothing changes.
void EngineHarness::MixAudioPerFrame()
{
    if (auto api = std::dynamic_pointer_cast<SoundAPIs::Audio::AudioAPI>(
            ISingleton<SoundSystem>::getInstance().getAPI()))
        api->getAudioSystem()->setFixedMixStep(mStepMs / 1000.0f);
}

void EngineHarness::StopModules()
{
    if (!ModulesStarted())
        return;
    detail::Setup::ShutdownModules();
    ModulesStarted() = false;
    // Errors while removing the folder are ignored.
    std::error_code ignored;
    std::filesystem::remove_all(TemporaryHome(), ignored);
}

bool EngineHarness::HasDisplay()
{
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

std::string EngineHarness::DefaultDataFolder()
{
    return std::string(LARKSPUR_TEST_DATA_DIR) + "/app/game";
}

std::string EngineHarness::LogFilePath()
{
    return Console::mLogFilepath;
}

EngineHarness::EngineHarness(const std::string& dataFolder, std::uint32_t stepMs) : mStepMs(stepMs)
{
    StartModules();
    // Flushes first, so the log file's current size marks where this harness's lines begin. When
    // the size can't be read, the start is 0.
    Console::FlushFile();
    std::error_code error;
    const auto size = std::filesystem::file_size(LogFilePath(), error);
    mLogStart = error ? 0 : size;

    // Every run starts from the data folder alone: no resources of an earlier run are left.
    ISingleton<ResourceManager>::InitializeInstance();
    mOldDataFolder = ResourceManager::getDataFolder();
    ResourceManager::setDataFolder(dataFolder);
    // Each read moves the clock forward one step (17, 34, 51 ms and so on), so time depends only
    // on the frame count.
    FRC::setClock([this] { return mTicks += mStepMs; });
    // Runs inside each scene update: first the single action from DuringNextFrame, then the test's
    // repeating hook.
    Scene::mpTestingUpdate = [this]
    {
        if (mDuringNextFrame)
        {
            // The action is moved out and cleared before it is called, so one it schedules from
            // inside waits for the next frame instead of being wiped.
            std::function<void()> action = std::move(mDuringNextFrame);
            mDuringNextFrame = nullptr;
            action();
        }
        if (mTestingHook)
            mTestingHook();
    };
    try
    {
        mApp = std::make_unique<Application>();
    }
    catch (...)
    {
        // The destructor won't run if Application throws, so the globals set above are restored
        // here before rethrowing.
        Scene::mpTestingUpdate = nullptr;
        FRC::setClock(FRC::Clock());
        ResourceManager::setDataFolder(mOldDataFolder);
        throw;
    }
}

EngineHarness::~EngineHarness()
{
    Stop();
    Scene::mpTestingUpdate = nullptr;
    FRC::setClock(FRC::Clock());
    ResourceManager::setDataFolder(mOldDataFolder);
}

void EngineHarness::Stop()
{
    if (!mApp)
        return;
    // A scene run still open is ended after Quit, before the application is destroyed.
    if (mbInSceneRun)
    {
        mApp->Quit();
        FinishSceneRun();
    }
    mApp.reset();
}

void EngineHarness::FinishSceneRun()
{
    mbInSceneRun = false;
    mApp->EndSceneRun();
}

// Returns false only when there is no application, or when it has stopped running between scene
// runs. Otherwise it runs exactly one frame.
bool EngineHarness::Step()
{
    if (!mApp)
        return false;
    // The same sequence as Application::Update, one frame at a time.
    for (;;)
    {
        if (!mbInSceneRun)
        {
            if (!mApp->isRunning())
                return false;
            mApp->BeginSceneRun();
            mbInSceneRun = true;
        }
        // A scene run that is already over before its first frame is closed, and the loop begins
        // the next one.
        if (mApp->SceneRunGoesOn())
            break;
        FinishSceneRun();
    }
    const bool goesOn = mApp->RunFrame();
    ++mFrames;
    // The run is closed as soon as a frame ends it, so the next Step opens a fresh one.
    if (!goesOn || !mApp->SceneRunGoesOn())
        FinishSceneRun();
    return true;
}

unsigned EngineHarness::RunFrames(unsigned frames)
{
    return RunFrames(frames, std::function<void(unsigned)>());
}

// beforeFrame receives the index of the frame about to run. The return value is the number of
// frames run, fewer than asked when the application stops.
unsigned EngineHarness::RunFrames(unsigned frames, const std::function<void(unsigned)>& beforeFrame)
{
    unsigned run = 0;
    for (; run < frames; ++run)
    {
        if (beforeFrame)
            beforeFrame(run);
        if (!Step())
            break;
    }
    return run;
}

// done is checked only after each frame, never before the first. The result is false when the
// application stops or when maxFrames runs out.
bool EngineHarness::RunUntil(const std::function<bool()>& done, unsigned maxFrames)
{
    for (unsigned i = 0; i < maxFrames; ++i)
    {
        if (!Step())
            return false;
        if (done())
            return true;
    }
    return false;
}

// True when the application stops within maxFrames. Otherwise it is true only if no application is
// left, or if it has stopped outside any scene run.
bool EngineHarness::RunToEnd(unsigned maxFrames)
{
    for (unsigned i = 0; i < maxFrames; ++i)
        if (!Step())
            return true;
    return !mApp || (!mApp->isRunning() && !mbInSceneRun);
}

Scene* EngineHarness::getScene() const
{
    if (!mApp)
        return nullptr;
    // Null when there is no application, or when the current scene has no resource behind it.
    std::shared_ptr<TResource<Scene>> resource = mApp->getCurrScene().getUnderlyingResource();
    return resource ? resource->peek().get() : nullptr;
}

std::vector<std::shared_ptr<Entity>> EngineHarness::AllEntities() const
{
    std::vector<std::shared_ptr<Entity>> all;
    // Only the entities under each space's root, not the root itself. A null space, or one without
    // a root, is skipped.
    if (Scene* scene = getScene())
        for (const std::shared_ptr<Space>& space : scene->getSpaces())
            if (space && space->getRoot())
                for (const std::shared_ptr<Entity>& object : space->getRoot()->getAllChilds())
                    Collect(object, all);
    return all;
}

int EngineHarness::CountByName(const std::string& name) const
{
    int count = 0;
    for (const std::shared_ptr<Entity>& entity : AllEntities())
        if (name == entity->getName().c_str())
            ++count;
    return count;
}

// Returns the first match in AllEntities' depth-first order.
std::shared_ptr<Entity> EngineHarness::FindByName(const std::string& name) const
{
    for (const std::shared_ptr<Entity>& entity : AllEntities())
        if (std::string(entity->getName().c_str()) == name)
            return entity;
    return nullptr;
}

std::shared_ptr<Entity> EngineHarness::FindByTag(const std::string& tag) const
{
    std::vector<std::shared_ptr<Entity>> all = FindAllByTag(tag);
    // The first tagged entity in the same depth-first order, or null when none has the tag.
    return all.empty() ? nullptr : all.front();
}

std::vector<std::shared_ptr<Entity>> EngineHarness::FindAllByTag(const std::string& tag) const
{
    std::vector<std::shared_ptr<Entity>> found;
    for (const std::shared_ptr<Entity>& entity : AllEntities())
        if (entity->getTags().hasTag(tag.c_str()))
            found.push_back(entity);
    return found;
}

std::shared_ptr<Entity> EngineHarness::FindByPrevID(std::uint32_t prevID) const
{
    for (const std::shared_ptr<Entity>& entity : AllEntities())
        if (entity->getPrevID() == prevID)
            return entity;
    return nullptr;
}

std::string EngineHarness::LogSinceStart() const
{
    Console::FlushFile();
    std::ifstream file(LogFilePath(), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    const std::string all = text.str();
    // Empty when the log holds no more than mLogStart bytes.
    return mLogStart < all.size() ? all.substr(mLogStart) : std::string();
}
