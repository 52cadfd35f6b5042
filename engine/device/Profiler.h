#pragma once
// Engine memory counters in bytes. They follow the process heap until the host
// sets them, and then report exactly what was set.
#include <cstdint>

namespace kelm::engine {

class Profiler {
public:
    static int64_t GetTotalReservedMemoryLong();
    static int64_t GetTotalAllocatedMemoryLong();
    // Reserved minus allocated, never below zero.
    static int64_t GetTotalUnusedReservedMemoryLong();

    // Negative values are logged and ignored.
    static void SetMemoryCounters(int64_t reserved, int64_t allocated);
    // Back to following the process heap.
    static void Reset();
};

}  // namespace kelm::engine
