#include "core/Setup.h"

#include <algorithm>
#include <ostream>
#include <utility>

#include "core/Console.h"

namespace detail
{

// Both start as zero before any static initialiser runs, so registrations from other translation units
// (and from the game) may come first.
std::vector<Setup::ModuleFunctions>* Setup::spModules = nullptr;
std::size_t Setup::sStartedModules = 0;

bool Setup::AddModuleFunctions(std::function<void()> init, std::function<void()> shutdown, Priority priority)
{
    if (!spModules)
        spModules = new std::vector<ModuleFunctions>();
    spModules->push_back(ModuleFunctions{std::move(init), std::move(shutdown), priority});
    return true;
}

void Setup::InitializeModules()
{
    AsynchronousPrint(true) << "Setup: initializing modules." << std::endl;

    sStartedModules = 0;
    if (spModules)
    {
        std::stable_sort(spModules->begin(), spModules->end(),
                         [](const ModuleFunctions& a, const ModuleFunctions& b)
                         { return static_cast<int>(a.priority) < static_cast<int>(b.priority); });

        // Index-based: an init function may register further entries, which land after the end seen
        // here and are never started.
        const std::size_t count = spModules->size();
        for (std::size_t i = 0; i < count; ++i)
        {
            const ModuleFunctions& module = (*spModules)[i];
            if (module.init)
            {
                std::function<void()> init = module.init;
                init();
            }
            sStartedModules = i + 1;
        }
    }

    AsynchronousPrint(true) << "Setup: all the modules initialized." << std::endl;
}

void Setup::ShutdownModules()
{
    AsynchronousPrint(true) << "Setup: shutdowning all the modules." << std::endl;

    if (spModules)
    {
        for (std::size_t i = std::min(sStartedModules, spModules->size()); i-- > 0;)
        {
            if ((*spModules)[i].shutdown)
            {
                std::function<void()> shutdown = (*spModules)[i].shutdown;
                shutdown();
            }
        }
        delete spModules;
        spModules = nullptr;
    }
    sStartedModules = 0;
}

} // namespace detail
