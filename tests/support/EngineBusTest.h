#pragma once
// Test fixture: the memory manager and the event bus, with HOME in a fresh temporary folder (so the log
// lands there), for the life of each test. Fixtures needing more modules derive from it and start theirs
// after EngineBusTest::SetUp, stopping them before EngineBusTest::TearDown.

#include <gtest/gtest.h>

#include "core/Memory.h"
#include "core/Messaging.h"
#include "support/ModulesSetAside.h"
#include "support/TempHome.h"

// Memory manager (log in a temporary home) and the event bus, for the life of the fixture. When the
// program's engine modules already run (an EngineHarness test came first in the same process), they are
// set aside for the test's own and given back in TearDown (support/ModulesSetAside.h): the test starts
// without them, as in a fresh process, and the harness tests after it find the modules as they left them.
class EngineBusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mRunning.Take();
        Messaging::EventDispatcher::InitializeInstance();
        Messaging::detail::EventSystem::InitializeInstance();
    }
    void TearDown() override
    {
        Messaging::detail::EventSystem::ShutdownInstance();
        Messaging::EventDispatcher::ShutdownInstance();
        mRunning.GiveBack();
    }

    TempHome mHome;

private:
    ModulesSetAside mRunning;
};
