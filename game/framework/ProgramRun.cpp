#include "framework/ProgramRun.h"

#include <cstdlib>
#include <exception>
#include <string>

#include "app/Application.h"
#include "app/Scene.h"
#include "core/Console.h"
#include "core/LoadContext.h"
#include "framework/TestingHook.h"

namespace
{
// A failure met while data was being read names that data, so that a person can find and fix it.
void LogFailedData()
{
    const std::string where = detail::TakeFailedLoadPlace();
    if (!where.empty())
        detail::LogError("main", "The run ended while reading the data: ", where, ".");
}
} // namespace

int RunGuarded(const std::function<void()>& run)
{
    try
    {
        run();
        return EXIT_SUCCESS;
    }
    catch (const std::exception& exception)
    {
        detail::LogError("main", "exception caught!! ", exception.what(), "\n");
    }
    catch (...)
    {
        detail::LogError("main", "Something really bad happened. \n",
                         "Remember not to use the arrow with the balloon!!!\n");
    }
    LogFailedData();
    return EXIT_FAILURE;
}

void RunGame()
{
    // The hook is taken down however the run ends.
    struct HookGuard
    {
        ~HookGuard() { Scene::mpTestingUpdate = nullptr; }
    } hook;
    // Level changes, restarts and reverts are carried out by the scene transition of the data's
    // persistent space (frontend/SceneTransitionCmp).
    Application app;
    // Installed only now, so it never runs while the application starts up.
    Scene::mpTestingUpdate = TestingHook::MakeSceneHook(TestingHook::FrameLimitFromEnvironment());
    while (app.isRunning())
        app.Update();
}
