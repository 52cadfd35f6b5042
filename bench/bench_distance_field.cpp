// The area distance field against the relaxation written the plain way.
// BM_DistanceField/<kind>/<checkWidth> builds a CalculateDistanceField (border marking,
// spreading, masks); BM_DistanceField_Baseline/<kind>/<checkWidth> runs the same three
// passes with a std::deque queue over an unpadded array with a bounds check on every step.
// Both give the same grids bit for bit. scripts/bench-ratios prints time(X) / time(baseline).
#include <benchmark/benchmark.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "DistanceFieldReference.h"
#include "world/CalculateDistanceField.h"

using kelm::bench::ComputePlainDistanceField;
using kelm::engine::Bytes;
using kelm::world::CalculateDistanceField;

namespace {

constexpr int kSide = CalculateDistanceField::PER_LAYER_NUM;
constexpr int kTypes = 88;

void Set(Bytes& grid, int x, int y, int type) { grid[static_cast<size_t>(x) + kSide * y] = static_cast<uint8_t>(type); }

// One area: only the map's edge is a border.
Bytes OneArea() { return Bytes(kSide * kSide, 0); }

// 300 regions around random sites, each cell in the region of its nearest site.
Bytes Voronoi() {
    std::mt19937 rng(300);
    std::vector<std::pair<int, int>> sites(300);
    for (auto& s : sites) s = {static_cast<int>(rng() % kSide), static_cast<int>(rng() % kSide)};
    Bytes grid(kSide * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            size_t best = 0;
            long bestD = LONG_MAX;
            for (size_t i = 0; i < sites.size(); ++i) {
                const long dx = x - sites[i].first, dy = y - sites[i].second;
                if (dx * dx + dy * dy < bestD) bestD = dx * dx + dy * dy, best = i;
            }
            Set(grid, x, y, static_cast<int>(best % kTypes));
        }
    return grid;
}

// Every cell of a random type: nearly every cell is a border.
Bytes Noise() {
    std::mt19937 rng(7);
    Bytes grid(kSide * kSide);
    for (auto& b : grid) b = static_cast<uint8_t>(rng() % kTypes);
    return grid;
}

// Vertical bands 50 cells wide.
Bytes Stripes() {
    Bytes grid(kSide * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) Set(grid, x, y, (x / 50) % kTypes);
    return grid;
}

const char* const kKinds[] = {"one", "voronoi300", "noise", "stripes"};
const int kWidths[] = {3, 30, 1000};

const Bytes& MapOf(const std::string& kind) {
    static std::map<std::string, Bytes> cache;
    auto it = cache.find(kind);
    if (it != cache.end()) return it->second;
    Bytes grid = kind == "one" ? OneArea() : kind == "voronoi300" ? Voronoi() : kind == "noise" ? Noise() : Stripes();
    return cache.emplace(kind, std::move(grid)).first->second;
}

void BM_DistanceField(benchmark::State& state, std::string kind, int checkWidth) {
    const Bytes& grid = MapOf(kind);
    for (auto _ : state) {
        CalculateDistanceField f(grid, checkWidth);
        benchmark::DoNotOptimize(f.GetDisField()->data());
        benchmark::DoNotOptimize(f.GetTileType()->data());
    }
}

void BM_DistanceField_Baseline(benchmark::State& state, std::string kind, int checkWidth) {
    const Bytes& grid = MapOf(kind);
    for (auto _ : state) {
        auto r = ComputePlainDistanceField(grid, checkWidth);
        benchmark::DoNotOptimize(r.dis.data());
        benchmark::DoNotOptimize(r.tile.data());
    }
}

// Before timing, each pair is checked to agree bit for bit.
bool SameResult(const std::string& kind, int checkWidth) {
    const Bytes& grid = MapOf(kind);
    CalculateDistanceField f(grid, checkWidth);
    const auto r = ComputePlainDistanceField(grid, checkWidth);
    for (int x = 0; x < kSide; ++x)
        for (int y = 0; y < kSide; ++y) {
            const size_t i = static_cast<size_t>(x) * kSide + y;
            if (f.GetDisField()->Get(x, y) != r.dis[i] || f.GetTileType()->Get(x, y) != r.tile[i]) return false;
        }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    for (const char* kind : kKinds)
        for (int width : kWidths) {
            const std::string args = std::string(kind) + "/" + std::to_string(width);
            if (!SameResult(kind, width)) {
                std::fprintf(stderr, "bench_distance_field: %s differs from the baseline\n", args.c_str());
                return 1;
            }
            benchmark::RegisterBenchmark(("BM_DistanceField/" + args).c_str(), BM_DistanceField, kind, width)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("BM_DistanceField_Baseline/" + args).c_str(), BM_DistanceField_Baseline, kind,
                                         width)
                ->Unit(benchmark::kMillisecond);
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
