// The fog-of-war mask against the same work written over plain arrays. Each BM_X has a
// BM_X_Baseline with the same arguments; scripts/bench-ratios prints time(X) / time(baseline).
//
// BM_FogRevealStep/N: one reveal step over N marked cells of a square R8 mask: every marked
// cell gets the step's value, then the box-filtered mips are rebuilt.
// BM_InitFog/N: InitFog on an N by N mask with no cell listed (every cell marked clear), the
// new mask drawn and bound, marks kept. BM_RefreshFog/N: a redraw of N marked cells.
// BM_FogMaskMemcpy/N copies the mask with its mips once, for the reveal step's ratio to a memcpy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/render/MeshRenderer.h"
#include "render/FogController.h"

using namespace kelm;

namespace {

int SideOf(int64_t cells) { return static_cast<int>(std::lround(std::sqrt(static_cast<double>(cells)))); }

// A world with one map mesh; each benchmark makes its own controller.
struct FogScene {
    engine::ManualClock clock;
    engine::World world{&clock};
    engine::Material material{"Bench/FogMap", "MapMaterial"};
    engine::MeshRenderer* renderer = nullptr;

    FogScene() {
        engine::GameObject* map = engine::GameObject::Create("Map");
        renderer = map->AddComponent<engine::MeshRenderer>();
        renderer->set_sharedMaterial(&material);
    }
    render::FogController* Fog(int side) {
        auto* fog = renderer->gameObject()->GetComponent<render::FogController>();
        if (!fog) fog = renderer->gameObject()->AddComponent<render::FogController>();
        fog->InitData(side, side, 30, 1);
        return fog;
    }
};

FogScene& Scene() {
    static FogScene scene;
    return scene;
}

// The mask and its mips as plain arrays; with `marked`, every cell marked clear.
struct RawMask {
    int side;
    std::vector<std::vector<uint8_t>> levels;
    std::vector<uint8_t> marks;
    std::vector<int32_t> marked;

    explicit RawMask(int s, bool markAll = true) : side(s) {
        for (int w = s;; w = std::max(1, w / 2)) {
            levels.emplace_back(static_cast<size_t>(w) * static_cast<size_t>(w), 0);
            if (w == 1) break;
        }
        if (!markAll) return;
        marks.assign(static_cast<size_t>(s) * static_cast<size_t>(s), 2);
        marked.resize(marks.size());
        std::iota(marked.begin(), marked.end(), 0);
    }
    // 2x2 box filter, rounding half up; an odd last column or row repeats.
    void Mips() {
        for (size_t l = 1; l < levels.size(); ++l) {
            const int sw = std::max(1, side >> (l - 1)), dw = std::max(1, side >> l), pairs = std::min(dw, sw / 2);
            const uint8_t* src = levels[l - 1].data();
            uint8_t* dst = levels[l].data();
            for (int y = 0; y < dw; ++y) {
                const uint8_t* a = src + static_cast<size_t>(std::min(2 * y, sw - 1)) * static_cast<size_t>(sw);
                const uint8_t* b = src + static_cast<size_t>(std::min(2 * y + 1, sw - 1)) * static_cast<size_t>(sw);
                uint8_t* out = dst + static_cast<size_t>(y) * static_cast<size_t>(dw);
                for (int x = 0; x < pairs; ++x)
                    out[x] = static_cast<uint8_t>((a[2 * x] + a[2 * x + 1] + b[2 * x] + b[2 * x + 1] + 2) >> 2);
                for (int x = pairs; x < dw; ++x) {
                    const int x0 = std::min(2 * x, sw - 1), x1 = std::min(2 * x + 1, sw - 1);
                    out[x] = static_cast<uint8_t>((a[x0] + a[x1] + b[x0] + b[x1] + 2) >> 2);
                }
            }
        }
    }
};

void BM_FogRevealStep(benchmark::State& state) {
    render::FogController* fog = Scene().Fog(SideOf(state.range(0)));
    fog->InitFog({}, false);
    float v = 0.0f;
    for (auto _ : state) {
        fog->RevealStep(v);
        v = v > 0.9f ? 0.0f : v + 0.1f;
        benchmark::DoNotOptimize(fog->fogTexture()->texels().Level(0));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FogRevealStep_Baseline(benchmark::State& state) {
    RawMask mask(SideOf(state.range(0)));
    float v = 0.0f;
    for (auto _ : state) {
        const auto byte = static_cast<uint8_t>(std::lround(v * 255.0f));
        uint8_t* level0 = mask.levels[0].data();
        for (const int32_t cell : mask.marked) level0[cell] = byte;
        mask.Mips();
        v = v > 0.9f ? 0.0f : v + 0.1f;
        benchmark::DoNotOptimize(mask.levels[0].data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FogMaskMemcpy(benchmark::State& state) {
    RawMask from(SideOf(state.range(0))), to(SideOf(state.range(0)));
    for (auto _ : state) {
        for (size_t l = 0; l < from.levels.size(); ++l)
            std::memcpy(to.levels[l].data(), from.levels[l].data(), from.levels[l].size());
        benchmark::DoNotOptimize(to.levels[0].data());
    }
}

void BM_InitFog(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        render::FogController* fog = Scene().Fog(side);
        fog->RefreshFog(true);  // starts with no marks
        state.ResumeTiming();
        fog->InitFog({}, false);
        benchmark::DoNotOptimize(fog->fogTexture());
    }
}

void BM_InitFog_Baseline(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    std::vector<uint8_t> marks(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
    std::vector<int32_t> marked;
    for (auto _ : state) {
        state.PauseTiming();
        std::fill(marks.begin(), marks.end(), 0);
        marked.clear();
        state.ResumeTiming();
        for (size_t cell = 0; cell < marks.size(); ++cell) {
            if (marks[cell] != 0) continue;
            marks[cell] = 2;
            marked.push_back(static_cast<int32_t>(cell));
        }
        RawMask mask(side, false);
        uint8_t* level0 = mask.levels[0].data();
        for (const int32_t cell : marked) level0[cell] = marks[static_cast<size_t>(cell)] == 1 ? 255 : 0;
        mask.Mips();
        benchmark::DoNotOptimize(mask.levels[0].data());
    }
}

void BM_RefreshFog(benchmark::State& state) {
    render::FogController* fog = Scene().Fog(SideOf(state.range(0)));
    fog->InitFog({}, false);
    for (auto _ : state) {
        fog->RefreshFog(false);
        benchmark::DoNotOptimize(fog->fogTexture()->texels().Level(0));
    }
}

void BM_RefreshFog_Baseline(benchmark::State& state) {
    RawMask mask(SideOf(state.range(0)));
    for (auto _ : state) {
        uint8_t* level0 = mask.levels[0].data();
        for (const int32_t cell : mask.marked) level0[cell] = mask.marks[static_cast<size_t>(cell)] == 1 ? 255 : 0;
        mask.Mips();
        benchmark::DoNotOptimize(mask.levels[0].data());
    }
}

}  // namespace

BENCHMARK(BM_FogRevealStep)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FogRevealStep_Baseline)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FogMaskMemcpy)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InitFog)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InitFog_Baseline)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshFog)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshFog_Baseline)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
