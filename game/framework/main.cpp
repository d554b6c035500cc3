// The game program: starts the engine's and the game's modules, runs the application until it stops and
// shuts everything down. Run from the folder that holds the data folder ("./data").
//
// A failure that ends the run is logged ("ERROR main: exception caught!! <message>") and the program
// exits with a non-zero status, after the modules have been shut down.

#include <cstdlib>
#include <ctime>
#include <exception>

#include "core/Console.h"
#include "core/Setup.h"
#include "framework/LevelFlowHandler.h"
#include "framework/TestingHook.h"
#include "app/Application.h"
#include "app/Scene.h"

namespace
{
// The program opens no console window of its own on this platform: nothing to hide.
void HideConsole() {}
} // namespace

int main(int, char**, char**)
{
    HideConsole();
    detail::Setup::InitializeModules();
    std::srand(static_cast<unsigned>(std::time(nullptr)));

    int status = EXIT_SUCCESS;
    try
    {
        Application app;
        // Level changes, restarts and reverts asked for by the game and the debug keys.
        LevelFlowHandler levelFlow;
        // Installed only now, so it never runs while the application starts up.
        Scene::mpTestingUpdate = TestingHook::MakeSceneHook(TestingHook::FrameLimitFromEnvironment());
        while (app.isRunning())
            app.Update();
    }
    catch (const std::exception& exception)
    {
        detail::LogError("main", "exception caught!! ", exception.what(), "\n");
        status = EXIT_FAILURE;
    }
    catch (...)
    {
        detail::LogError("main", "Something really bad happened. \n",
                         "Remember not to use the arrow with the balloon!!!\n");
        status = EXIT_FAILURE;
    }
    Scene::mpTestingUpdate = nullptr;

    detail::Setup::ShutdownModules();
    return status;
}
