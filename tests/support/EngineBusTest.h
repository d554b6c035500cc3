#pragma once
// Test fixture: the memory manager and the event bus, with HOME in a fresh temporary folder (so the log
// lands there), for the life of each test. Fixtures needing more modules derive from it and start theirs
// after EngineBusTest::SetUp, stopping them before EngineBusTest::TearDown.

#include <gtest/gtest.h>

#include "core/Memory.h"
#include "core/Messaging.h"
#include "support/TempHome.h"

// Memory manager (log in a temporary home) and the event bus, for the life of the fixture.
class EngineBusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Memory::MemoryManager::Initialize();
        Messaging::EventDispatcher::InitializeInstance();
        Messaging::detail::EventSystem::InitializeInstance();
    }
    void TearDown() override
    {
        Messaging::detail::EventSystem::ShutdownInstance();
        Messaging::EventDispatcher::ShutdownInstance();
        Memory::MemoryManager::Shutdown();
    }

    TempHome mHome;
};
