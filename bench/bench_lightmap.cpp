// The light-map blend steps against plain loops over the same data. Each BM_X has a
// BM_X_Baseline with the same arguments; scripts/bench-ratios prints time(X) / time(baseline).
//
// BM_TexelBlend/N: N RGBA32 texels blended through the blend program into a pooled render
// texture and copied back into an RGBA32 texture (the device copies no 4444 formats here,
// so the copy stays at 8 bits), against a per-texel lerp of the same arrays.
// BM_TexelMemcpy/N copies the same bytes once, for the ratio to a memcpy.
// BM_ProbeBlend/N: N probes of 27 coefficients blended in place, against a plain lerp loop.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Texture2D.h"
#include "engine/device/SystemInfo.h"
#include "engine/render/Graphics.h"
#include "engine/render/LightProbes.h"
#include "render/LightProbesExtend.h"
#include "render/Texture2DExtend.h"

using namespace kelm;
using engine::Texture2D;
using engine::TextureFormat;

namespace {

// Strictly between 0 and 1, so both inputs contribute and a blended value stays between them.
constexpr float kWeight = 0.37f;

// One set per texel count, shared by the blend, its baseline and the memcpy. All three write into
// self and read source, so the inputs must stay unchanged between runs.
struct TexelSet {
    std::unique_ptr<Texture2D> source, target, self;
    std::unique_ptr<engine::Material> material;
};

void FillRandom(Texture2D& t, uint32_t seed) {
    std::mt19937 rng(seed);
    // Only level 0 is filled, and the seed alone decides the bytes.
    uint8_t* p = t.texels().Level(0);
    for (size_t i = 0; i < t.texels().LevelBytes(0); ++i) p[i] = static_cast<uint8_t>(rng());
}

TexelSet& Texels(int64_t count) {
    static std::map<int64_t, TexelSet> sets;
    auto it = sets.find(count);
    if (it != sets.end()) return it->second;
    // Must come before the clone below is made, so that it keeps 8 bits per channel; BM_TexelBlend
    // checks this. The setting is global and is not restored afterwards.
    for (auto f : {engine::GraphicsFormat::R4G4B4A4_UNormPack16, engine::GraphicsFormat::A4R4G4B4_UNormPack16})
        engine::SystemInfo::Values().graphics.SetUsages(f, 0);
    // The count should be a perfect square, since the textures are side by side texels while the
    // item rate uses the count itself: 65536 gives 256, and 16777216 gives 4096.
    const int side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(count))));
    TexelSet s;
    s.source = std::make_unique<Texture2D>(side, side, TextureFormat::RGBA32, false, "a");
    s.target = std::make_unique<Texture2D>(side, side, TextureFormat::RGBA32, false, "b");
    // Different seeds keep the two inputs apart, so the blend has real differences to work on.
    FillRandom(*s.source, 1);
    FillRandom(*s.target, 2);
    // The clone supplies the destination's size and format; its copied pixels do not matter,
    // because the timed loops overwrite them.
    s.self = render::Texture2DExtend::NewOne(s.target.get(), true);
    s.material = std::make_unique<engine::Material>(engine::Graphics::kTextureBlendShader, "blend");
    // Moving the set moves only the owning pointers, so the textures and the material keep their
    // addresses.
    return sets.emplace(count, std::move(s)).first->second;
}

void BM_TexelBlend(benchmark::State& state) {
    TexelSet& s = Texels(state.range(0));
    // Called before the loop, this makes the loop run no iterations, so a clone in another format
    // yields an error instead of a misleading time.
    if (s.self->format() != TextureFormat::RGBA32) state.SkipWithError("the clone is not RGBA32");
    for (auto _ : state) {
        if (!render::Texture2DExtend::BlendValueTo(s.self.get(), s.source.get(), s.target.get(), s.material.get(),
                                                   kWeight))
            state.SkipWithError("blend failed");
        benchmark::DoNotOptimize(s.self->texels().Level(0));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_TexelBlend_Baseline(benchmark::State& state) {
    TexelSet& s = Texels(state.range(0));
    const uint8_t* a = s.source->texels().Level(0);
    const uint8_t* b = s.target->texels().Level(0);
    uint8_t* d = s.self->texels().Level(0);
    const size_t bytes = s.self->texels().LevelBytes(0);
    for (auto _ : state) {
        for (size_t i = 0; i < bytes; ++i) {
            // The loop runs over bytes, so the four channels are treated alike. Adding 0.5 before
            // the truncating cast rounds to nearest: 10 and 20 give 13.7, then 14.2, stored as 14.
            // The largest sum is 255.5, which still fits as 255.
            const float v = static_cast<float>(a[i]) + (static_cast<float>(b[i]) - static_cast<float>(a[i])) * kWeight;
            d[i] = static_cast<uint8_t>(v + 0.5f);
        }
        benchmark::DoNotOptimize(d);
        benchmark::ClobberMemory();
    }
    // Items are texels, not bytes, so the rate can be compared directly with the blend's.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_TexelMemcpy(benchmark::State& state) {
    TexelSet& s = Texels(state.range(0));
    const uint8_t* a = s.source->texels().Level(0);
    uint8_t* d = s.self->texels().Level(0);
    const size_t bytes = s.self->texels().LevelBytes(0);
    for (auto _ : state) {
        // Reads one input where the blend reads two, so this is the cost of moving the result
        // alone.
        std::memcpy(d, a, bytes);
        benchmark::DoNotOptimize(d);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_TexelBlend)->Arg(64 << 10)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TexelBlend_Baseline)->Arg(64 << 10)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TexelMemcpy)->Arg(64 << 10)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMicrosecond);

// The same coefficients in two forms: probe objects for the engine blend, and flat arrays a and b,
// with d as the output, for the baseline.
struct ProbeSet {
    std::unique_ptr<engine::LightProbes> self, source, target;
    std::vector<float> a, b, d;
};

ProbeSet& Probes(int64_t count) {
    static std::map<int64_t, ProbeSet> sets;
    auto it = sets.find(count);
    if (it != sets.end()) return it->second;
    ProbeSet s;
    // The positions are all default values; they only set the number of probes, which must be
    // equal in the three objects.
    std::vector<engine::Vector3> positions(static_cast<size_t>(count));
    s.self = std::make_unique<engine::LightProbes>(positions, 1, "self");
    s.source = std::make_unique<engine::LightProbes>(positions, 1, "a");
    s.target = std::make_unique<engine::LightProbes>(positions, 1, "b");
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<engine::SphericalHarmonicsL2> from(static_cast<size_t>(count)), to(static_cast<size_t>(count));
    for (size_t i = 0; i < from.size(); ++i)
        for (int k = 0; k < engine::SphericalHarmonicsL2::kValueCount; ++k) {
            // Coefficient k of probe i also lands at index i * 27 + k of the flat arrays, so probe
            // 2, k 5 is element 59. Both sides therefore blend equal numbers.
            from[i].data()[k] = u(rng);
            to[i].data()[k] = u(rng);
            s.a.push_back(from[i].data()[k]);
            s.b.push_back(to[i].data()[k]);
        }
    // Sized here so that the timed baseline never allocates.
    s.d.resize(s.a.size());
    // The vectors are given away here, so the flat copies had to be taken first.
    s.source->set_bakedProbes(std::move(from));
    s.target->set_bakedProbes(std::move(to));
    return sets.emplace(count, std::move(s)).first->second;
}

void BM_ProbeBlend(benchmark::State& state) {
    ProbeSet& s = Probes(state.range(0));
    for (auto _ : state) {
        render::LightProbesExtend::BlendValueTo(s.self.get(), s.source.get(), s.target.get(), kWeight);
        benchmark::DoNotOptimize(s.self->bakedProbes().data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ProbeBlend_Baseline(benchmark::State& state) {
    ProbeSet& s = Probes(state.range(0));
    const float* a = s.a.data();
    const float* b = s.b.data();
    float* d = s.d.data();
    const size_t n = s.d.size();
    for (auto _ : state) {
        // The same weight as the engine blend, with no rounding because the values stay floats: -1
        // and 1 give -0.26.
        for (size_t i = 0; i < n; ++i) d[i] = a[i] + kWeight * (b[i] - a[i]);
        benchmark::DoNotOptimize(d);
        benchmark::ClobberMemory();
    }
    // Items are probes, each standing for 27 floats of the loop above.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// 1000 and 10000 probes mean 27000 and 270000 floats in each array.
BENCHMARK(BM_ProbeBlend)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProbeBlend_Baseline)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
