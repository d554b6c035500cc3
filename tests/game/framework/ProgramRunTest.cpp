// The program's guarded run: what escapes the run becomes an ERROR entry and a failure status, whatever
// was thrown, and a failure met while data was read names that data.

#include <cstdlib>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "core/LoadContext.h"
#include "framework/ProgramRun.h"
#include "support/ConsoleCapture.h"
#include "support/EngineHarness.h"

TEST(ProgramRunTest, EveryKindOfFailureIsLoggedAndFails)
{
    EngineHarness::StartModules();
    struct Case
    {
        const char* name;
        void (*run)();
        int status;
        std::string log;
    };
    const Case cases[] = {
        {"returns", [] {}, EXIT_SUCCESS, ""},
        {"std::exception", [] { throw std::runtime_error("broken"); }, EXIT_FAILURE,
         "ERROR main: exception caught!! broken\n\n"},
        {"not a std::exception", [] { throw 42; }, EXIT_FAILURE,
         "ERROR main: Something really bad happened. \nRemember not to use the arrow with the "
         "balloon!!!\n\n"},
        {"while reading data",
         []
         {
             detail::LoadScope document(detail::LoadScope::DOCUMENT, "crate.arche");
             detail::LoadScope entity(detail::LoadScope::ENTITY, "crate");
             throw 7;
         },
         EXIT_FAILURE,
         "ERROR main: Something really bad happened. \nRemember not to use the arrow with the balloon!!!\n\n"
         "ERROR main: The run ended while reading the data: document \"crate.arche\", entity \"crate\".\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ConsoleCapture log;
        EXPECT_EQ(RunGuarded(c.run), c.status);
        EXPECT_EQ(log.Take(), c.log);
    }
}
