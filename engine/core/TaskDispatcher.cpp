#include "core/TaskDispatcher.h"

#include <chrono>
#include <exception>
#include <ratio>
#include <utility>

#include "core/Console.h"

RTTI_DEFINE_SINGLETON_TYPE(Thread::TaskDispatcher, "class ISingleton<class Thread::TaskDispatcher>");
RTTI_DEFINE_TYPE(Thread::TaskDispatcher, "class Thread::TaskDispatcher", ISingleton<Thread::TaskDispatcher>);

namespace Thread
{
namespace
{
// 100-nanosecond ticks, the unit of the busy time.
using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;
} // namespace

Task::IContext::~IContext() = default;

Worker::Worker()
{
    mThread = std::thread(&Worker::Loop, this);
}

Worker::~Worker()
{
    Join();
}

void Worker::Join()
{
    FinishWhenIdle();
    if (!mThread.joinable())
        return;
    if (mThread.get_id() == std::this_thread::get_id())
        mThread.detach(); // destroyed by one of its own tasks: joining itself would throw
    else
        mThread.join();
}

bool Worker::Push(Task::Item task)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (mbFinished.load())
        return false;
    int count = 1;
    for (std::shared_ptr<Task::Item> next = task.next; next; next = next->next)
        ++count;
    mQueue.push_back(std::move(task));
    mPending += count;
    return true;
}

void Worker::FinishWhenIdle()
{
    mbFinishWhenIdle.store(true);
}

void Worker::Loop()
{
    for (;;)
    {
        Task::Item task;
        {
            std::unique_lock<std::mutex> lock(mMutex);
            while (mQueue.empty())
            {
                if (mbFinishWhenIdle.load())
                {
                    // Decided under the lock, so a concurrent Push either lands before this or is refused.
                    mbFinished.store(true);
                    return;
                }
                lock.unlock();
                std::this_thread::yield();
                lock.lock();
            }
            task = mQueue.front();
        }

        const auto start = std::chrono::steady_clock::now();
        Run(task);
        for (std::shared_ptr<Task::Item> next = task.next; next; next = next->next)
        {
            --mPending;
            ++mExecuted;
            Run(*next);
        }
        --mPending;
        ++mExecuted;
        mBusyTicks += std::chrono::duration_cast<Ticks>(std::chrono::steady_clock::now() - start).count();

        std::lock_guard<std::mutex> lock(mMutex);
        mQueue.pop_front();
    }
}

void Worker::Run(const Task::Item& task)
{
    // An exception escaping the thread would end the program; a task's failure is its own.
    try
    {
        task.function(task.argument);
    }
    catch (const std::exception& error)
    {
        detail::LogWarning("Thread::Worker::Run", "A task raised an exception: ", error.what());
    }
}

TaskDispatcher::TaskDispatcher()
{
    // The worker started with the member initialisation; nothing is queued at start-up, so it may end.
    mWorker.FinishWhenIdle();
}

TaskDispatcher::~TaskDispatcher()
{
    mbStop.store(true);
    mWorker.Join();
}
} // namespace Thread
