#include "engine/log/LogListeners.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kelm::engine {

namespace {

using Listener = LogListeners::Listener;

struct Entry {
    int id;
    Listener fn;
    bool live = true;  // guarded by the mutex
};

struct State {
    std::mutex mutex;
    std::vector<std::shared_ptr<Entry>> listeners;
    std::deque<std::pair<LogLevel, std::string>> queued;
    size_t dropped = 0;  // oldest queued messages given up since the last delivery
    int nextId = 0;
    std::atomic<size_t> count{0};  // lets a message skip the lock while nobody listens
};

// Never destroyed: messages written while the process exits still find it.
State& S() {
    static State* state = new State;
    return *state;
}

std::thread::id MainThread() {
    static const std::thread::id id = std::this_thread::get_id();
    return id;
}
// Taken while the process starts, on its main thread.
[[maybe_unused]] const std::thread::id kMainThreadAtStart = MainThread();

thread_local bool tDelivering = false;

void Tell(const std::vector<std::shared_ptr<Entry>>& listeners, LogLevel level, std::string_view text) {
    for (const auto& entry : listeners) {
        {
            std::lock_guard<std::mutex> lock(S().mutex);
            if (!entry->live) continue;  // removed by an earlier listener of this message
        }
        try {
            entry->fn(level, text);
        } catch (const std::exception& e) {
            Log::Error(std::string("Log listener failed: ") + e.what());
        } catch (...) {
            Log::Error("Log listener failed");
        }
    }
}

// Main thread, not delivering: the queued messages first, then this one when given.
void Deliver(const LogLevel* level, std::string_view text) {
    std::deque<std::pair<LogLevel, std::string>> queued;
    std::vector<std::shared_ptr<Entry>> listeners;
    size_t dropped = 0;
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        queued.swap(S().queued);
        std::swap(dropped, S().dropped);
        listeners = S().listeners;
    }
    if (listeners.empty()) return;
    tDelivering = true;
    if (dropped > 0)
        Tell(listeners, LogLevel::Warning,
             "Log listeners: " + std::to_string(dropped) + " messages of other threads were dropped unheard");
    for (const auto& [l, t] : queued) Tell(listeners, l, t);
    if (level) Tell(listeners, *level, text);
    tDelivering = false;
}

}  // namespace

int LogListeners::Add(Listener listener) {
    if (!listener) {
        Log::Error("LogListeners.Add: an empty listener is refused");
        return 0;
    }
    std::lock_guard<std::mutex> lock(S().mutex);
    auto entry = std::make_shared<Entry>(Entry{++S().nextId, std::move(listener)});
    S().listeners.push_back(entry);
    S().count = S().listeners.size();
    return entry->id;
}

bool LogListeners::Remove(int id) {
    std::lock_guard<std::mutex> lock(S().mutex);
    auto& all = S().listeners;
    for (auto it = all.begin(); it != all.end(); ++it) {
        if ((*it)->id == id) {
            (*it)->live = false;
            all.erase(it);
            S().count = all.size();
            if (all.empty()) {
                S().queued.clear();
                S().dropped = 0;
            }
            return true;
        }
    }
    return false;
}

size_t LogListeners::Count() {
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().listeners.size();
}

bool LogListeners::OnMainThread() { return std::this_thread::get_id() == MainThread(); }

void LogListeners::DeliverQueued() {
    if (!OnMainThread() || tDelivering || S().count.load() == 0) return;
    Deliver(nullptr, {});
}

void LogListeners::Notify(LogLevel level, std::string_view text) {
    if (tDelivering || S().count.load() == 0) return;
    if (!OnMainThread()) {
        std::lock_guard<std::mutex> lock(S().mutex);
        if (S().listeners.empty()) return;
        // Bounded, so a process whose frames stop cannot grow it without end.
        if (S().queued.size() >= LogListeners::kMaxQueued) {
            S().queued.pop_front();
            ++S().dropped;
        }
        S().queued.emplace_back(level, std::string(text));
        return;
    }
    Deliver(&level, text);
}

}  // namespace kelm::engine
