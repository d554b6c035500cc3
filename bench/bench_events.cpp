// Event bus: immediate delivery to one and four listeners, and the queue with a flush of 10,000 events.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/Memory.h"
#include "core/Messaging.h"

namespace
{

struct TickEvent : public Messaging::Event
{
    int value = 1;
};

class Counter : public Messaging::Listener
{
public:
    // Registers itself for TickEvent as it is built, so each live Counter adds 1 (the event's
    // value) to mSum per delivery; the bus modules must be started first.
    Counter() { get_event_handler().register_global_handler(this, &Counter::OnTick); }
    void OnTick(const TickEvent& e) { mSum += e.value; }
    long mSum = 0;
};

// The bus's modules for the life of one benchmark.
class Bus
{
public:
    // Starts the memory manager, dispatcher and event system in that order; the destructor shuts
    // them down in reverse.
    Bus()
    {
        Memory::MemoryManager::Initialize();
        Messaging::EventDispatcher::InitializeInstance();
        Messaging::detail::EventSystem::InitializeInstance();
    }
    ~Bus()
    {
        Messaging::detail::EventSystem::ShutdownInstance();
        Messaging::EventDispatcher::ShutdownInstance();
        Memory::MemoryManager::Shutdown();
    }
};

void BM_TriggerEvent(benchmark::State& state)
{
    Bus bus;
    {
        // The inner scope destroys the listeners before the Bus destructor shuts the modules down.
        std::vector<std::unique_ptr<Counter>> listeners;
        for (int i = 0; i < state.range(0); ++i)
        {
            listeners.push_back(std::make_unique<Counter>());
        }
        TickEvent event;
        for (auto _ : state)
        {
            // One event object is delivered each iteration to all range(0) listeners, 1 or 4.
            Messaging::trigger_event(event);
        }
        benchmark::DoNotOptimize(listeners.front()->mSum);
    }
}
BENCHMARK(BM_TriggerEvent)->Arg(1)->Arg(4);

void BM_PushAndFlush10000(benchmark::State& state)
{
    constexpr int kEvents = 10000;
    Bus bus;
    {
        Counter listener;
        for (auto _ : state)
        {
            for (int i = 0; i < kEvents; ++i)
            {
                // Allocating each event is inside the timing, as is the flush that delivers all
                // 10,000.
                Messaging::push_event(Memory::MakeSharedSized<TickEvent>());
            }
            Messaging::dispatch_all_queued_events();
        }
        benchmark::DoNotOptimize(listener.mSum);
        state.SetItemsProcessed(state.iterations() * kEvents);
    }
}
BENCHMARK(BM_PushAndFlush10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
