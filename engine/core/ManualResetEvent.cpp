/*
 * A flag guarded by a mutex, with a condition variable that wakes waiters when the flag goes up.
 * Each waiter tests the flag under the lock, so spurious wakeups do no harm. Timed waits become
 * steady-clock deadlines, which lets a wait on several events share one time budget.
 */
#include "engine/core/ManualResetEvent.h"

#include "engine/log/Log.h"

namespace kelm::engine {

void ManualResetEvent::Set() {
    {
        // Changing the flag under the lock keeps a waiter that has just tested it from sleeping
        // through the notify.
        std::lock_guard<std::mutex> lock(mutex_);
        set_ = true;
    }
    cv_.notify_all();
}

void ManualResetEvent::Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    set_ = false;
}

bool ManualResetEvent::IsSet() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return set_;
}

void ManualResetEvent::WaitOne() {
    std::unique_lock<std::mutex> lock(mutex_);
    cv_.wait(lock, [this] { return set_; });
}

bool ManualResetEvent::WaitOne(std::chrono::milliseconds timeout) {
    return WaitUntil(std::chrono::steady_clock::now() + timeout);
}

bool ManualResetEvent::WaitUntil(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock<std::mutex> lock(mutex_);
    return cv_.wait_until(lock, deadline, [this] { return set_; });
}

namespace {

void RequireAll(std::span<const std::shared_ptr<ManualResetEvent>> events) {
    for (const auto& e : events)
        if (!e) {
            Log::Error("ManualResetEvent.WaitAll: a null event would never be set");
            throw std::invalid_argument("ManualResetEvent.WaitAll: null event");
        }
}

}  // namespace

// Manual-reset events stay set, so waiting for each in turn waits for all.
void ManualResetEvent::WaitAll(std::span<const std::shared_ptr<ManualResetEvent>> events) {
    RequireAll(events);
    for (const auto& e : events) e->WaitOne();
}

bool ManualResetEvent::WaitAll(std::span<const std::shared_ptr<ManualResetEvent>> events,
                               std::chrono::milliseconds timeout) {
    RequireAll(events);
    // One deadline covers the whole span: with 100 ms, if the first event takes 70, the second has
    // 30 left.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (const auto& e : events)
        if (!e->WaitUntil(deadline)) return false;
    return true;
}

}  // namespace kelm::engine
