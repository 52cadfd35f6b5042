#pragma once
// A fixed set of worker threads running queued work items in queue order. Shutdown
// (also run by the destructor, so at process exit for Shared()) stops taking work, cuts
// every Sleep short, lets the threads finish what is queued and joins them: the process
// never exits under a running job, and a job that sleeps does not hold up the exit.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kelm::engine {

class ThreadPool {
public:
    static constexpr size_t kMinThreads = 2;

    // At least kMinThreads threads, whatever is asked.
    explicit ThreadPool(size_t threads);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // The process-wide pool: between kMinThreads and 8 threads, one per hardware thread.
    static ThreadPool& Shared();

    size_t ThreadCount() const { return threads_.size(); }

    // False, with a warning, once shutdown has begun. An exception out of a work item is
    // logged at error level; the thread goes on with the next item.
    bool QueueUserWorkItem(std::function<void()> work);

    // Sleeps for the duration, or less when shutdown begins; false when cut short.
    // Meant for work items, which must not keep the pool from stopping.
    bool Sleep(std::chrono::milliseconds duration);

    bool Stopping() const;
    // Idempotent. Called from one of the pool's own threads it joins the others, detaches
    // that one and logs an error.
    void Shutdown();

private:
    void Run();

    mutable std::mutex mutex_;
    std::condition_variable work_;   // a work item was queued, or shutdown began
    std::condition_variable sleep_;  // shutdown began
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::mutex joinMutex_;  // one Shutdown joins at a time
    std::vector<std::thread> threads_;
};

}  // namespace kelm::engine
