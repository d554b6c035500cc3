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
#include "support/ConsoleCapture.h"
#include "support/EngineBusTest.h"

// Records every event of exactly type E delivered globally.
template <typename E> class EventRecorder : public Messaging::Listener
{
public:
    EventRecorder() { get_event_handler().register_global_handler(this, &EventRecorder::On); }
    void On(const E& event) { events.push_back(event); }
    std::size_t size() const { return events.size(); }

    std::vector<E> events;
};
