/*
 * Serves the memory counters from one mutex-guarded record that holds either a pair set by the
 * host or nothing. The getters all go through Read, which prefers the set pair and otherwise asks
 * mallinfo2 afresh, so heap figures can differ between two calls.
 */
#include "engine/device/Profiler.h"

#include <malloc.h>

#include <algorithm>
#include <mutex>

#include "engine/log/Log.h"

namespace kelm::engine {

namespace {

struct Counters {
    int64_t reserved = 0;
    int64_t allocated = 0;
};

struct State {
    std::mutex mutex;
    bool set = false;
    Counters counters;
};

State& S() {
    static State state;
    return state;
}

Counters Read() {
    State& s = S();
    {
        // The inner block releases the lock before mallinfo2 runs, so the heap query never delays
        // a thread that is setting counters.
        std::lock_guard lock(s.mutex);
        if (s.set) return s.counters;
    }
    // Heap in use and heap obtained from the system; large blocks count in both.
    const struct mallinfo2 info = mallinfo2();
    Counters c;
    c.reserved = static_cast<int64_t>(info.arena + info.hblkhd);
    c.allocated = static_cast<int64_t>(info.uordblks + info.hblkhd);
    return c;
}

}  // namespace

int64_t Profiler::GetTotalReservedMemoryLong() { return Read().reserved; }
int64_t Profiler::GetTotalAllocatedMemoryLong() { return Read().allocated; }

int64_t Profiler::GetTotalUnusedReservedMemoryLong() {
    // One Read supplies both numbers; calling the two getters instead could mix values from before
    // and after a SetMemoryCounters.
    const Counters c = Read();
    // A host may set 100 reserved and 140 allocated; the difference of -40 is then reported as 0.
    return std::max<int64_t>(0, c.reserved - c.allocated);
}

void Profiler::SetMemoryCounters(int64_t reserved, int64_t allocated) {
    if (reserved < 0 || allocated < 0) {
        Log::ErrorF("Profiler.SetMemoryCounters: reserved {0} / allocated {1} must not be negative; ignored", reserved,
                    allocated);
        return;
    }
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.set = true;
    s.counters = Counters{reserved, allocated};
}

void Profiler::Reset() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.set = false;
    s.counters = Counters{};
}

}  // namespace kelm::engine
