#pragma once
// Test helper for fixtures that start engine modules of their own. When the program's engine modules
// already run (an EngineHarness test came first in the same process), Take keeps their memory manager
// and log in use and puts their event bus, factory, property system, resource manager and entity system
// aside, so the fixture starts its own as in a fresh process; GiveBack, after the fixture stopped its own,
// puts them back for the harness tests that follow. Without running modules, Take starts the memory
// manager and GiveBack stops it.
//
//     void SetUp() override { mRunning.Take(); /* start the fixture's modules */ }
//     void TearDown() override { /* stop the fixture's modules */ mRunning.GiveBack(); }

#include <utility>

#include "core/EventDispatcher.h"
#include "core/EventSystem.h"
#include "core/Factory.h"
#include "core/MemoryManager.h"
#include "core/PropertySystem.h"
#include "world/EntityReference.h"
#include "world/EntitySystem.h"
#include "world/ResourceManager.h"

class ModulesSetAside
{
public:
    void Take()
    {
        mbOwnsMemory = !Memory::MemoryManager::isInitialized();
        if (mbOwnsMemory)
            Memory::MemoryManager::Initialize();
        mDispatcher.Take();
        mEventSystem.Take();
        mFactory.Take();
        mProperties.Take();
        mResources.Take();
        mEntities.Take();
        mReferences.Take();
    }
    void GiveBack()
    {
        mReferences.GiveBack();
        mEntities.GiveBack();
        mResources.GiveBack();
        mProperties.GiveBack();
        mFactory.GiveBack();
        mEventSystem.GiveBack();
        mDispatcher.GiveBack();
        if (mbOwnsMemory)
            Memory::MemoryManager::Shutdown();
        mbOwnsMemory = false;
    }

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
    SetAside<EntitySystem> mEntities;
    SetAside<detail::EntityReferenceSystem> mReferences;
};
