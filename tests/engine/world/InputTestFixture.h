#pragma once
// Shared set-up of the input, frame-rate and window tests: the engine modules the event bus needs, an
// event recorder, and console capture.

#include <cstdlib>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "core/Memory.h"
#include "core/Messaging.h"
#include "engine/core/TempHome.h"

// Records every event of exactly type E delivered globally.
template <typename E> class EventRecorder : public Messaging::Listener
{
public:
    EventRecorder() { get_event_handler().register_global_handler(this, &EventRecorder::On); }
    void On(const E& event) { events.push_back(event); }
    std::size_t size() const { return events.size(); }

    std::vector<E> events;
};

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

// Everything the console echoes to standard output while the object lives.
class ConsoleCapture
{
public:
    ConsoleCapture() { testing::internal::CaptureStdout(); }
    ~ConsoleCapture()
    {
        if (!mTaken)
            testing::internal::GetCapturedStdout();
    }
    std::string Take()
    {
        mTaken = true;
        return testing::internal::GetCapturedStdout();
    }

private:
    bool mTaken = false;
};
