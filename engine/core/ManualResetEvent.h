#pragma once
// A wait event that stays signalled until reset: every waiter passes once it is set.
// Safe from any thread. Jobs that signal one should share it (std::shared_ptr) with
// whoever waits, so neither side outlives the event.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>

namespace kelm::engine {

class ManualResetEvent {
public:
    explicit ManualResetEvent(bool initialState = false) : set_(initialState) {}
    ManualResetEvent(const ManualResetEvent&) = delete;
    ManualResetEvent& operator=(const ManualResetEvent&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;

    void WaitOne();
    // False when the time ran out first.
    bool WaitOne(std::chrono::milliseconds timeout);

    // Until every event is set. A null entry raises std::invalid_argument before any wait.
    static void WaitAll(std::span<const std::shared_ptr<ManualResetEvent>> events);
    // False when the time ran out before every event was set.
    static bool WaitAll(std::span<const std::shared_ptr<ManualResetEvent>> events, std::chrono::milliseconds timeout);

private:
    bool WaitUntil(std::chrono::steady_clock::time_point deadline);

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    bool set_;
};

}  // namespace kelm::engine
