#pragma once
// Test fixture: the memory manager and the event bus, with HOME in a fresh temporary folder (so the log
// lands there), for the life of each test. Fixtures needing more modules derive from it and start theirs
// after EngineBusTest::SetUp, stopping them before EngineBusTest::TearDown.

#include <utility>

#include <gtest/gtest.h>

#include "core/Factory.h"
#include "core/Memory.h"
#include "core/MemoryManager.h"
#include "core/Messaging.h"
#include "core/PropertySystem.h"
#include "support/TempHome.h"
#include "world/ResourceManager.h"

// Memory manager (log in a temporary home) and the event bus, for the life of the fixture. When the
// program's engine modules already run (an EngineHarness test came first in the same process), their
// memory manager and log stay in use, while their event bus, factory, property system and resource
// manager are put aside for the test's own and given back in TearDown: the test starts without them, as
// in a fresh process, and the harness tests after it find the modules as they left them.
class EngineBusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mbOwnsMemory = !Memory::MemoryManager::isInitialized();
        if (mbOwnsMemory)
            Memory::MemoryManager::Initialize();
        mDispatcher.Take();
        mEventSystem.Take();
        mFactory.Take();
        mProperties.Take();
        mResources.Take();
        Messaging::EventDispatcher::InitializeInstance();
        Messaging::detail::EventSystem::InitializeInstance();
    }
    void TearDown() override
    {
        Messaging::detail::EventSystem::ShutdownInstance();
        Messaging::EventDispatcher::ShutdownInstance();
        mResources.GiveBack();
        mProperties.GiveBack();
        mFactory.GiveBack();
        mEventSystem.GiveBack();
        mDispatcher.GiveBack();
        if (mbOwnsMemory)
            Memory::MemoryManager::Shutdown();
    }

    TempHome mHome;

private:
    // A module's instance of the singleton T while the test runs; none when no module ran.
    template <typename T> struct SetAside
    {
        void Take() { instance = std::move(ISingleton<T>::mpInstance); }
        void GiveBack()
        {
            if (instance)
                ISingleton<T>::mpInstance = std::move(instance);
        }
        decltype(ISingleton<T>::mpInstance) instance;
    };

    bool mbOwnsMemory = false;
    SetAside<Messaging::EventDispatcher> mDispatcher;
    SetAside<Messaging::detail::EventSystem> mEventSystem;
    SetAside<Factory> mFactory;
    SetAside<PropertySystem> mProperties;
    SetAside<ResourceManager> mResources;
};
