/*
 * Tests detail::Setup, a static registry of module entries, each an optional init function, an
 * optional shutdown function and a priority, kept in the heap vector spModules. InitializeModules
 * runs the inits in ascending priority and tracks progress in sStartedModules. ShutdownModules
 * then runs shutdowns in reverse, only for entries that got started, and deletes the registry. The
 * fixture swaps both statics for an empty registry around every test.
 */
#include "core/Setup.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using detail::Setup;

// Runs each test on an empty registry of its own, leaving the engine's registrations untouched.
class SetupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both statics are saved and cleared so the tests neither run nor free the engine's own
        // registrations; with a null pointer the first registration starts a new registry.
        mSavedModules = Setup::spModules;
        mSavedStarted = Setup::sStartedModules;
        Setup::spModules = nullptr;
        Setup::sStartedModules = 0;
    }
    void TearDown() override
    {
        // Frees whatever registry the test's registrations left before the engine's one is put
        // back.
        if (Setup::spModules)
            delete Setup::spModules;
        Setup::spModules = mSavedModules;
        Setup::sStartedModules = mSavedStarted;
    }

    // Registers an entry whose functions record "+name" / "-name".
    void Add(const std::string& name, Setup::Priority priority, bool withInit = true,
             bool withShutdown = true)
    {
        // An empty std::function stands for a side the entry does not have.
        std::function<void()> init, shutdown;
        if (withInit)
            init = [this, name] { mEvents.push_back("+" + name); };
        if (withShutdown)
            shutdown = [this, name] { mEvents.push_back("-" + name); };
        Setup::AddModuleFunctions(init, shutdown, priority);
    }

    std::vector<std::string> mEvents;

private:
    std::vector<Setup::ModuleFunctions>* mSavedModules = nullptr;
    std::size_t mSavedStarted = 0;
};

TEST_F(SetupTest, StartsByAscendingPriorityAndStopsInReverse)
{
    Add("tables", Setup::PropertyTablesModule);
    Add("factory", Setup::FactoryModule);
    Add("memory", Setup::MemoryModule);
    Add("events", Setup::EventSystemModule);
    Add("creators", Setup::CreatorsModule);
    Add("dispatcher", Setup::DispatcherModule);
    Add("properties", Setup::PropertySystemModule);
    Add("resources", Setup::ResourcesModule);

    Setup::InitializeModules();
    // Registration order is scrambled on purpose; start order follows the priority values alone.
    EXPECT_EQ(mEvents, (std::vector<std::string>{"+memory", "+dispatcher", "+events", "+factory", "+creators",
                                                 "+resources", "+properties", "+tables"}));
    mEvents.clear();
    Setup::ShutdownModules();
    EXPECT_EQ(mEvents, (std::vector<std::string>{"-tables", "-properties", "-resources", "-creators",
                                                 "-factory", "-events", "-dispatcher", "-memory"}));
    // ShutdownModules also frees the registry and resets the pointer.
    EXPECT_EQ(Setup::spModules, nullptr);
}

TEST_F(SetupTest, EqualPrioritiesAllRunAndShutDownMirrorsStartUp)
{
    Add("a", Setup::CreatorsModule);
    Add("f", Setup::FactoryModule);
    Add("b", Setup::CreatorsModule);
    Add("c", Setup::CreatorsModule);

    Setup::InitializeModules();
    const std::vector<std::string> started = mEvents;
    ASSERT_EQ(started.size(), 4u);
    // Only "f" has a lower priority than the rest; the order of the three equal entries is not
    // fixed, only that shutdown mirrors it.
    EXPECT_EQ(started[0], "+f");
    mEvents.clear();
    Setup::ShutdownModules();
    ASSERT_EQ(mEvents.size(), 4u);
    // The leading sign is dropped, so with four entries i = 0 compares the first stopped name with
    // started[3], the last started.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(mEvents[i].substr(1), started[3 - i].substr(1));
}

TEST_F(SetupTest, InitOnlyAndShutdownOnlyEntriesContributeToOneSideOnly)
{
    Add("creator", Setup::CreatorsModule, true, false);
    // A shutdown-only entry still runs its shutdown: "-closer" comes last, as factory precedes
    // creators and resources.
    Add("closer", Setup::FactoryModule, false, true);
    Add("module", Setup::ResourcesModule);

    Setup::InitializeModules();
    EXPECT_EQ(mEvents, (std::vector<std::string>{"+creator", "+module"}));
    mEvents.clear();
    Setup::ShutdownModules();
    EXPECT_EQ(mEvents, (std::vector<std::string>{"-module", "-closer"}));
}

TEST_F(SetupTest, RegistrationAfterStartUpNeverRuns)
{
    Add("early", Setup::CreatorsModule);
    // This init registers another entry while startup runs; neither it nor the later "late" entry
    // ever runs.
    Setup::AddModuleFunctions([this] { Add("during", Setup::MemoryModule); }, {}, Setup::FactoryModule);
    Setup::InitializeModules();
    Add("late", Setup::MemoryModule);
    Setup::ShutdownModules();

    EXPECT_EQ(mEvents, (std::vector<std::string>{"+early", "-early"}));
    EXPECT_EQ(Setup::spModules, nullptr);
}

TEST_F(SetupTest, FailingInitStopsStartUpAndOnlyStartedModulesShutDown)
{
    Add("memory", Setup::MemoryModule);
    Setup::AddModuleFunctions([] { throw std::runtime_error("boom"); }, [this] { mEvents.push_back("-bad"); },
                              Setup::FactoryModule);
    Add("resources", Setup::ResourcesModule);

    // The exception leaves InitializeModules, so "resources" never starts.
    EXPECT_THROW(Setup::InitializeModules(), std::runtime_error);
    EXPECT_EQ(mEvents, (std::vector<std::string>{"+memory"}));
    Setup::ShutdownModules();
    // The failing entry does not count as started, so its shutdown ("-bad") never runs.
    EXPECT_EQ(mEvents, (std::vector<std::string>{"+memory", "-memory"}));
}

TEST_F(SetupTest, ProgressLinesAreWrittenToTheConsole)
{
    // Even an empty registry prints all three lines, each followed by a blank line.
    testing::internal::CaptureStdout();
    Setup::InitializeModules();
    Setup::ShutdownModules();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Setup: initializing modules.\n\n"
                                                      "Setup: all the modules initialized.\n\n"
                                                      "Setup: shutdowning all the modules.\n\n");
}

} // namespace
