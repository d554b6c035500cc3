// The game program: starts the engine's and the game's modules, runs the application until it stops and
// shuts everything down. Run from the folder that holds the data folder ("./data").
//
// A failure that ends the run is logged (see framework/ProgramRun.h) and the program exits with a non-zero
// status, after the modules have been shut down.

#include <cstdlib>
#include <ctime>

#include "core/Setup.h"
#include "framework/ProgramRun.h"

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

    const int status = RunGuarded(&RunGame);

    detail::Setup::ShutdownModules();
    return status;
}
