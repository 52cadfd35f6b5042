// The bundle expiry check with many waiting bundles against the same check with few.
// Both unload ten due bundles per call; BM_CheckExpiredBundle has 10,000 waiting, its
// baseline 100. scripts/bench-ratios prints time(X) / time(baseline): a check that
// walked every waiting entry would show a ratio far above 1.
#include <benchmark/benchmark.h>

#include <sched.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/World.h"
#include "resources/BundleRef.h"
#include "resources/ResMgr.h"

using kelm::resources::BundleRef;
using kelm::resources::ResMgr;

namespace {

const std::vector<std::string>& Names(size_t count) {
    static std::vector<std::string> names;
    while (names.size() < count) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "bundle/%05zu", names.size());
        names.emplace_back(buf);
    }
    return names;
}

// A fresh table: `due` bundles idle for 1000 s, the rest idle since now.
void Fill(kelm::engine::ManualClock& clock, size_t waiting, size_t due) {
    ResMgr::Clear();
    BundleRef::Clear();
    BundleRef::WaitingDisposeBundle.clear();
    const auto& names = Names(waiting);
    for (size_t i = 0; i < waiting; ++i) {
        if (i == due) clock.Advance(1000);
        BundleRef::RefByAsset(names[i], "user");
        BundleRef::DelRefByAsset(names[i], "user");
    }
}

void RunCheck(benchmark::State& state, size_t waiting) {
    const size_t due = static_cast<size_t>(state.range(0));
    kelm::engine::ManualClock clock;
    kelm::engine::World world(&clock);
    bool first = true;
    for (auto _ : state) {
        if (!first && BundleRef::WaitingDisposeBundle.size() != waiting - due) {
            state.SkipWithError("the check did not unload exactly the due bundles");
            break;
        }
        first = false;
        Fill(clock, waiting, due);
        // A long fill leaves a reschedule pending; take it before the clock starts.
        sched_yield();
        // Only the check is timed, by hand: pausing the benchmark's own timer costs more
        // than the check itself and would drown the comparison.
        auto start = std::chrono::steady_clock::now();
        ResMgr::CheckExpiredBundle(false);
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    if (BundleRef::WaitingDisposeBundle.size() != waiting - due)
        state.SkipWithError("the check did not unload exactly the due bundles");
    BundleRef::WaitingDisposeBundle.clear();
}

void BM_CheckExpiredBundle(benchmark::State& state) { RunCheck(state, 10000); }
void BM_CheckExpiredBundle_Baseline(benchmark::State& state) { RunCheck(state, 100); }

// The table is rebuilt outside the timed region every iteration, so the count is fixed:
// timed time alone would ask for far more rebuilds than a run can afford.
BENCHMARK(BM_CheckExpiredBundle)->Arg(10)->Iterations(1000)->UseManualTime();
BENCHMARK(BM_CheckExpiredBundle_Baseline)->Arg(10)->Iterations(1000)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
