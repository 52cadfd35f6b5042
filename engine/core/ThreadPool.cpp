/*
 * Workers take items from one queue under mutex_ and run them with the lock released. Shutdown
 * sets stopping_ under the same mutex, which makes queueing refuse new items, ends each Sleep and
 * lets a worker leave once the queue is empty. The destructor and a constructor that fails halfway
 * both go through Shutdown.
 */
#include "engine/core/ThreadPool.h"

#include <algorithm>
#include <exception>

#include "engine/log/Log.h"

namespace kelm::engine {

ThreadPool::ThreadPool(size_t threads) {
    threads = std::max(threads, kMinThreads);
    threads_.reserve(threads);
    try {
        for (size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Run(); });
    } catch (const std::exception& e) {
        Log::ErrorF("ThreadPool: could not start thread {0} of {1}: {2}", threads_.size() + 1, threads, e.what());
        // The destructor does not run when a constructor throws, and destroying a joinable
        // std::thread terminates the process, so the threads already started are joined first.
        Shutdown();
        throw;
    }
}

ThreadPool::~ThreadPool() { Shutdown(); }

ThreadPool& ThreadPool::Shared() {
    // hardware_concurrency may return 0 when the count is unknown, which gives 2 threads; 16 gives
    // 8.
    static ThreadPool pool(std::clamp<size_t>(std::thread::hardware_concurrency(), kMinThreads, 8));
    return pool;
}

bool ThreadPool::QueueUserWorkItem(std::function<void()> work) {
    if (!work) {
        Log::Warning("ThreadPool.QueueUserWorkItem: no work item given");
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Tested under the lock that workers hold when they decide to leave, so an accepted item
        // is queued before the last worker can find the queue empty.
        if (!stopping_) {
            queue_.push_back(std::move(work));
            work_.notify_one();
            return true;
        }
    }
    Log::Warning("ThreadPool.QueueUserWorkItem: the pool is shutting down; the work item is dropped");
    return false;
}

bool ThreadPool::Sleep(std::chrono::milliseconds duration) {
    const auto deadline = std::chrono::steady_clock::now() + duration;
    std::unique_lock<std::mutex> lock(mutex_);
    return !sleep_.wait_until(lock, deadline, [this] { return stopping_; });
}

bool ThreadPool::Stopping() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return stopping_;
}

void ThreadPool::Shutdown() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    work_.notify_all();
    sleep_.notify_all();
    // mutex_ is released before joining, because the workers need it to drain the queue.
    std::lock_guard<std::mutex> join(joinMutex_);
    const auto self = std::this_thread::get_id();
    for (std::thread& t : threads_) {
        if (!t.joinable()) continue;
        if (t.get_id() == self) {
            // A thread cannot join itself (a work item that calls exit() gets here).
            Log::Error("ThreadPool.Shutdown: called from one of its own threads; that thread is detached");
            t.detach();
        } else {
            t.join();
        }
    }
}

void ThreadPool::Run() {
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            work_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Queued work still runs after shutdown begins: a waiter may need it.
            if (queue_.empty()) return;
            work = std::move(queue_.front());
            queue_.pop_front();
        }
        try {
            work();
        } catch (const std::exception& e) {
            Log::ErrorF("ThreadPool: a work item failed: {0}", e.what());
        } catch (...) {
            Log::Error("ThreadPool: a work item failed with a non-standard exception");
        }
    }
}

}  // namespace kelm::engine
