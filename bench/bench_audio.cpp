// The audio module's per-frame costs. Each BM_X has a BM_X_Baseline with the same
// arguments; scripts/bench-ratios prints time(X) / time(baseline).
//
// BM_PlaySoundMutex plays a mutex sound on a back end that has played 10,000 before it,
// its baseline one that has played 100: equal times show that ended players leave the
// sound list. BM_AudioFrameStep is the per-frame step of N pooled players (a quarter
// following a transform) with the middleware's advance; BM_AudioMixerRender is the mix of
// one 60 Hz frame with those N players sounding, timed apart from the step.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "audio/EventAudioBehaviourListCache.h"
#include "audio/EventAudioExtend.h"
#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/events/EventSystem.h"
#include "engine/content/AssetBundle.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

using namespace kelm;
using engine::Bytes;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A 440 Hz tone of 0.5 s as a 16-bit mono WAV file.
Bytes ToneWav() {
    const int rate = engine::AudioSystem::kSampleRate, frames = rate / 2;
    Bytes b;
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
    };
    tag("RIFF");
    put(36 + frames * 2, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(static_cast<uint32_t>(rate), 4);
    put(static_cast<uint32_t>(rate * 2), 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(static_cast<uint32_t>(frames * 2), 4);
    for (int i = 0; i < frames; ++i)
        put(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(6.283185307 * 440.0 * i / rate))), 2);
    return b;
}

// A world with the middleware's bank: a click of 0.1 s and an endless hum that plays a tone.
struct Scene {
    engine::ManualClock clock;
    engine::World world{&clock};
    std::unique_ptr<engine::AudioClip> tone;
    engine::Ref<engine::AssetBundle> bundle;
    std::shared_ptr<audio::EventAudioExtend> extend = std::make_shared<audio::EventAudioExtend>();

    Scene() {
        const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                                 "/kelm_bench_audio_" + std::to_string(::getpid()) + ".bundle";
        engine::WriteBundleFile(path, "benchsfx", {}, {{"clip/tone", ToneWav()}});
        bundle = engine::Ref<engine::AssetBundle>(engine::AssetBundle::LoadFromFile(path));
        std::remove(path.c_str());
        engine::EventSystem::LoadBank(Text(R"({"kelmBank": 1, "bank": "Bench", "events": [
            {"path": "event:/click", "length": 0.1},
            {"path": "event:/hum", "length": "endless", "clip": {"$asset": ["benchsfx", "clip", "tone"]}}]})"),
                                      true);
        extend->Init(engine::GameObject::Create("AudioRoot")->transform(), {}, 0.4f);
    }
    ~Scene() {
        extend->Release();
        world.Step(kFrame);
        engine::EventSystem::Reset();
        if (auto* b = bundle.Get()) b->Unload(true);
    }
};

void PlaySoundMutex(benchmark::State& state, int before) {
    Scene scene;
    for (int i = 0; i < before; ++i) scene.extend->PlaySound("event:/click", false, true);
    for (auto _ : state) benchmark::DoNotOptimize(scene.extend->PlaySound("event:/click", false, true));
    state.counters["listed"] = static_cast<double>(scene.extend->soundCaches.size());
}

void BM_PlaySoundMutex(benchmark::State& state) { PlaySoundMutex(state, 10000); }
void BM_PlaySoundMutex_Baseline(benchmark::State& state) { PlaySoundMutex(state, 100); }

// N sounding players, every fourth following a moving target.
struct Players : Scene {
    engine::GameObject* target = engine::GameObject::Create("Target");
    explicit Players(int n) {
        for (int i = 0; i < n; ++i) {
            if (i % 4 == 0)
                extend->PlaySound3D(target->transform(), "event:/hum", false, false);
            else
                extend->PlaySound("event:/hum", false, false);
        }
        world.Step(kFrame);
    }
};

void BM_AudioFrameStep(benchmark::State& state) {
    Players scene(static_cast<int>(state.range(0)));
    float x = 0.0f;
    for (auto _ : state) {
        scene.target->transform()->set_position(engine::Vector3(x += 0.01f, 0.0f, 0.0f));
        scene.extend->LateUpdate(kFrame, 0.0f);
        engine::EventSystem::Update(kFrame);
    }
}

// The bare walk: the same players, each asked whether it is free and the followers moved.
void BM_AudioFrameStep_Baseline(benchmark::State& state) {
    Players scene(static_cast<int>(state.range(0)));
    float x = 0.0f;
    for (auto _ : state) {
        scene.target->transform()->set_position(engine::Vector3(x += 0.01f, 0.0f, 0.0f));
        const engine::Vector3 at = scene.target->transform()->position();
        for (const auto& r : audio::EventAudioBehaviourListCache::AudioCache)
            if (audio::EventAudioBehaviour* b = r.Get()) {
                benchmark::DoNotOptimize(b->isActive);
                if (b->follow) b->transform()->set_position(at);
            }
    }
}

void BM_AudioMixerRender(benchmark::State& state) {
    Players scene(static_cast<int>(state.range(0)));
    for (auto _ : state) engine::AudioSystem::Render(kFrame);
    state.counters["voices"] = static_cast<double>(engine::AudioSystem::VoiceCount());
}

// Summing N voices' samples of one frame by hand, with their gains.
void BM_AudioMixerRender_Baseline(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int frames = static_cast<int>(engine::AudioSystem::kSampleRate * kFrame);
    std::vector<float> voice(static_cast<size_t>(frames) * 2, 0.25f), out(voice.size());
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0.0f);
        for (int v = 0; v < n; ++v)
            for (size_t i = 0; i < out.size(); ++i) out[i] += voice[i] * 0.5f;
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(BM_PlaySoundMutex);
BENCHMARK(BM_PlaySoundMutex_Baseline);
BENCHMARK(BM_AudioFrameStep)->Arg(16)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AudioFrameStep_Baseline)->Arg(16)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AudioMixerRender)->Arg(16)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AudioMixerRender_Baseline)->Arg(16)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
