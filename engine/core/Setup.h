#pragma once
// Process-wide module registry: start-up and shut-down functions with priorities.
//
// Registrations are made from static initialisers of the engine and the game (one registry for both:
// the engine is a shared library), e.g. in a class's source file:
//
//     const bool MyCmp::scbCreatorRegistered = detail::Setup::AddModuleFunctions(
//         [] { Factory::getInstance().AddCreator<MyCmp>("MyCmp"); }, {}, detail::Setup::CreatorsModule);
//
// The program's entry calls InitializeModules once before the application exists and ShutdownModules
// once after it is gone. Main thread only; no lock.

#include <functional>
#include <vector>

namespace detail
{

class Setup
{
public:
    // Lower values start earlier and stop later. Entries of equal priority run in an undefined order.
    enum Priority : int
    {
        MemoryModule = 0,
        DispatcherModule = 1,
        EventSystemModule = 2,
        FactoryModule = 3,
        CreatorsModule = 4,
        ResourcesModule = 5,
        PropertySystemModule = 6,
        PropertyTablesModule = 7
    };

    struct ModuleFunctions
    {
        std::function<void()> init;     // may be empty
        std::function<void()> shutdown; // may be empty
        Priority priority;
    };

    // Appends an entry (creating the registry on first use). Always returns true, so the result can
    // initialise a constant static flag.
    static bool AddModuleFunctions(std::function<void()> init, std::function<void()> shutdown,
                                   Priority priority);
    // Sorts the registry by ascending priority and runs every init function. Exceptions propagate.
    static void InitializeModules();
    // Runs the shut-down functions of the started entries in reverse order and discards the registry.
    // Entries registered after InitializeModules were never started and are dropped without shut-down.
    static void ShutdownModules();

    // The registry on the plain heap: null until the first registration and again after shut-down.
    static std::vector<ModuleFunctions>* spModules;
    // How many leading entries of the sorted registry InitializeModules has reached.
    static std::size_t sStartedModules;
};

} // namespace detail
