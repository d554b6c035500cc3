/*
 * Tests Thread::Worker, a thread that runs queued Items, each a function of a uint32 value, that
 * value, and an optional shared continuation Item run right after it, plus TaskDispatcher, a
 * singleton owning one worker. A dispatcher's worker finishes by itself when given no task, after
 * which Push refuses work. Join and the worker's destructor wait for the queued tasks. Tasks that
 * throw are logged and still counted, and the worker moves on to the next.
 */
#include "core/TaskDispatcher.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace
{
using Thread::Task::Item;

// Waits (bounded) for the worker loop to end by itself.
bool WaitUntilFinished(const Thread::Worker& worker)
{
    // Bounded at 10000 sleeps of 1 ms, about ten seconds, before giving up.
    for (int i = 0; i < 10000 && !worker.hasFinished(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return worker.hasFinished();
}

TEST(TaskDispatcherTest, WorkerEndsRightAfterStartUpWithoutRunningATask)
{
    Thread::TaskDispatcher dispatcher;
    ASSERT_TRUE(WaitUntilFinished(dispatcher.getWorker()));
    EXPECT_EQ(dispatcher.getWorker().getExecuted(), 0);
    EXPECT_EQ(dispatcher.getWorker().getPending(), 0);
    EXPECT_FALSE(dispatcher.isStopping());
    // Nothing would run a task handed to a finished worker, so it is refused rather than lost silently.
    EXPECT_FALSE(dispatcher.getWorker().Push(Item{[](std::uint32_t) {}, 0, nullptr}));

    EXPECT_EQ(&dispatcher.getRTTI(), &Thread::TaskDispatcher::scType);
    // The dispatcher's record names its singleton base's record as the parent.
    EXPECT_EQ(dispatcher.getRTTI().getBaseType(), &ISingleton<Thread::TaskDispatcher>::scType);
    EXPECT_STREQ(dispatcher.getRTTI().name(), "class Thread::TaskDispatcher");
    // The template argument keeps its "class " keyword inside the record's name.
    EXPECT_STREQ(ISingleton<Thread::TaskDispatcher>::scType.name(),
                 "class ISingleton<class Thread::TaskDispatcher>");
}

TEST(TaskDispatcherTest, DestroyingTheWorkerJoinsItsThreadAfterTheQueuedTasks)
{
    std::atomic<bool> done{false};
    std::thread::id ranOn;
    {
        Thread::Worker worker;
        // The lambda captures done and ranOn by reference; they outlive the worker because its
        // destructor joins before this scope ends.
        ASSERT_TRUE(worker.Push(Item{[&](std::uint32_t)
                                     {
                                         ranOn = std::this_thread::get_id();
                                         std::this_thread::sleep_for(std::chrono::milliseconds(100));
                                         done = true;
                                     },
                                     0, nullptr}));
    } // without a join the task would still be sleeping here
    EXPECT_TRUE(done);
    // The task ran on the worker's thread, not the test's.
    EXPECT_NE(ranOn, std::this_thread::get_id());
}

TEST(TaskDispatcherTest, TasksRunInOrderWithTheirContinuations)
{
    std::vector<std::uint32_t> order; // written by the worker only, read after the join
    const auto record = [&order](std::uint32_t value) { order.push_back(value); };

    auto last = std::make_shared<Item>(Item{record, 22, nullptr});
    // Continuations chain: 21 follows item 2, and 22 follows 21.
    auto middle = std::make_shared<Item>(Item{record, 21, last});

    Thread::Worker worker;
    ASSERT_TRUE(worker.Push(Item{record, 1, nullptr}));
    ASSERT_TRUE(worker.Push(Item{record, 2, middle}));
    ASSERT_TRUE(worker.Push(Item{record, 3, nullptr}));
    worker.Join();

    // Each continuation runs right after its item and before the next queued item.
    EXPECT_EQ(order, (std::vector<std::uint32_t>{1, 2, 21, 22, 3}));
    // Continuations count as executed: 3 pushed items plus 2 continuations.
    EXPECT_EQ(worker.getExecuted(), 5);
    EXPECT_EQ(worker.getPending(), 0);
    // Busy ticks depend on timing, so only a non-negative value is checked.
    EXPECT_GE(worker.getBusyTicks(), 0);
    EXPECT_TRUE(worker.hasFinished());
}

TEST(TaskDispatcherTest, FailingTaskIsLoggedAndTheWorkerGoesOn)
{
    std::atomic<int> ran{0};
    ::testing::internal::CaptureStdout();
    {
        Thread::Worker worker;
        worker.Push(Item{[](std::uint32_t) { throw std::runtime_error("boom"); }, 0, nullptr});
        worker.Push(Item{nullptr, 0, nullptr}); // an empty function raises std::bad_function_call
        worker.Push(Item{[&ran](std::uint32_t value) { ran = static_cast<int>(value); }, 7, nullptr});
        worker.Join();
        // Both failing tasks still count as executed.
        EXPECT_EQ(worker.getExecuted(), 3);
    }
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(ran, 7);
    // Only the runtime_error text is looked for, since the bad_function_call message is
    // implementation-defined.
    EXPECT_NE(log.find("WARNING Thread::Worker::Run: A task raised an exception: boom"), std::string::npos)
        << log;
}
} // namespace
