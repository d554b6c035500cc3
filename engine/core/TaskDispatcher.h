#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "core/ISingleton.h"
#include "core/RTTI.h"

namespace Thread
{
namespace Task
{
// Polymorphic base of the data a task works on (the collision checker derives its checking data from it).
struct IContext
{
    virtual ~IContext();
};

// One queued unit of work: the function is called with the argument; `next` is a continuation run right
// after it by the same worker.
struct Item
{
    std::function<void(std::uint32_t)> function;
    std::uint32_t argument = 0;
    std::shared_ptr<Item> next;
};
} // namespace Task

// A worker thread with a first-in first-out queue of tasks.
//
// The thread starts in the constructor and polls its queue, yielding its time slice while idle (it does
// not sleep). Once told to finish when idle, it ends as soon as its queue is empty. The destructor tells
// it to finish, waits for the queued tasks and joins the thread. Push may be called from any thread;
// tasks run on the worker thread without the queue lock held. A task that throws is logged and dropped.
class Worker
{
public:
    Worker();
    ~Worker();

    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Queues a task; false (and the task is dropped) once the worker has finished, since nothing would run
    // it.
    bool Push(Task::Item task);
    // The loop ends as soon as the queue is empty.
    void FinishWhenIdle();
    // Tells the worker to finish when idle and waits for its thread to end (queued tasks run first).
    void Join();

    // True once the loop has ended (the thread is about to exit or has exited).
    bool hasFinished() const { return mbFinished.load(); }
    // Tasks queued and not run yet, continuations included.
    int getPending() const { return mPending.load(); }
    int getExecuted() const { return mExecuted.load(); }
    // Total time spent running tasks, in 100-nanosecond ticks.
    std::int64_t getBusyTicks() const { return mBusyTicks.load(); }

private:
    void Loop();
    void Run(const Task::Item& task);

    std::thread mThread;
    std::atomic<bool> mbFinishWhenIdle{false};
    std::atomic<bool> mbFinished{false};
    std::mutex mMutex; // guards mQueue, and the decision to finish against Push
    std::deque<Task::Item> mQueue;
    std::atomic<int> mPending{0};
    std::atomic<int> mExecuted{0};
    std::atomic<std::int64_t> mBusyTicks{0};
};

// The engine's task dispatcher: the first singleton the application creates, the last it destroys.
//
// It owns one worker, which it tells to finish when idle right after starting it; since nothing queues
// work at start-up, the worker thread ends almost at once and all engine work runs on the main thread.
// The destructor joins the worker. Created and destroyed on the main thread.
class TaskDispatcher : public ISingleton<TaskDispatcher>
{
public:
    RTTI_DECLARE_TYPE;

    TaskDispatcher();
    ~TaskDispatcher() override;

    Worker& getWorker() { return mWorker; }
    bool isStopping() const { return mbStop.load(); }

private:
    void Initialize() override {}
    void Shutdown() override {}

    std::atomic<bool> mbStop{false};
    Worker mWorker;
};
} // namespace Thread
