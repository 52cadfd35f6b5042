// Coins stepped through whole frames against the same objects with an empty behaviour in
// place of the coin; and the spawn of one coin with a null log sink and with one that keeps
// every line. Each BM_X has a BM_X_Baseline with the same arguments; scripts/bench-ratios
// prints time(X) / time(baseline).
#include <benchmark/benchmark.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "effects/CoinController.h"
#include "effects/CoinEffectManager.h"
#include "effects/CoinPool.h"
#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/render/TrailRenderer.h"

using namespace kelm;
using engine::GameObject;
using engine::Vector3;

namespace {

class EmptyBehaviour : public engine::Behaviour {
    KELM_COMPONENT(EmptyBehaviour, engine::Behaviour)
public:
    void Update() override {}
};

// While in scope, log lines go nowhere.
struct NullSink {
    NullSink() : previous(engine::Log::SetSink([](engine::LogLevel, std::string_view) {})) {}
    ~NullSink() { engine::Log::SetSink(previous); }
    engine::Log::Sink previous;
};

constexpr double kFrame = 1.0 / 60.0;

// N waiting coins (their steady state: bobbing and spinning, each with its trail child).
void MakeWaitingCoins(int n) {
    GameObject* target = GameObject::Create("target");
    target->transform()->set_position(Vector3(0, 0, 100));
    for (int i = 0; i < n; ++i) {
        GameObject* go = GameObject::Create("coin");
        go->SetActive(false);
        go->transform()->set_position(Vector3(static_cast<float>(i % 100), 5, static_cast<float>(i / 100)));
        auto* coin = go->AddComponent<effects::CoinController>();
        coin->SetManualCollectMode(true);
        coin->SetCollectTarget(target->transform());
        go->SetActive(true);
    }
}

// The same objects, made in the same order: a root, then its "TrailPoint" child with a
// switched-off trail and that trail's own material.
std::vector<std::unique_ptr<engine::Material>> gTrailMaterials;

void MakeEmptyCoins(int n) {
    GameObject::Create("target");
    gTrailMaterials.clear();
    for (int i = 0; i < n; ++i) {
        GameObject* go = GameObject::Create("coin");
        go->SetActive(false);
        go->transform()->set_position(Vector3(static_cast<float>(i % 100), 5, static_cast<float>(i / 100)));
        go->AddComponent<EmptyBehaviour>();
        GameObject* child = GameObject::Create("TrailPoint");
        child->transform()->SetParent(go->transform(), false);
        auto* trail = child->AddComponent<engine::TrailRenderer>();
        gTrailMaterials.push_back(
            std::make_unique<engine::Material>(engine::Shader::Register("Sprites/Default"), "TrailMaterial"));
        gTrailMaterials.back()->SetColor("_BaseColor", engine::Color(1, 1, 1, 1));
        trail->set_sharedMaterial(gTrailMaterials.back().get());
        trail->set_enabled(false);
        go->SetActive(true);
    }
}

void StepFrames(benchmark::State& state, void (*make)(int)) {
    NullSink quiet;
    engine::ManualClock clock;
    engine::World world(&clock);
    const int n = static_cast<int>(state.range(0));
    make(n);
    world.StepFrames(30, kFrame);  // past the drop and bounces
    for (auto _ : state) world.Step(kFrame);
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_CoinStep(benchmark::State& state) { StepFrames(state, MakeWaitingCoins); }
void BM_CoinStep_Baseline(benchmark::State& state) { StepFrames(state, MakeEmptyCoins); }
BENCHMARK(BM_CoinStep)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_CoinStep_Baseline)->Arg(100)->Arg(1000)->Arg(10000);

// One coin of a burst onto a landing point, manual, with every log line of its spawn;
// the coin goes back to the pool outside the timing.
void SpawnOne(benchmark::State& state, bool capture) {
    std::mutex mutex;
    std::vector<std::string> lines;
    engine::Log::Sink previous =
        engine::Log::SetSink(capture ? engine::Log::Sink([&](engine::LogLevel, std::string_view text) {
            std::lock_guard lock(mutex);
            lines.emplace_back(text);
        })
                                     : engine::Log::Sink([](engine::LogLevel, std::string_view) {}));
    {
        engine::ManualClock clock;
        engine::World world(&clock);
        auto* pool = effects::CoinPool::Instance();
        world.Step(kFrame);
        GameObject* coin = GameObject::Create("coin");
        coin->SetActive(false);
        coin->AddComponent<effects::CoinController>();
        pool->ReturnCoin(coin);
        GameObject* target = GameObject::Create("target");
        auto* manager = effects::CoinEffectManager::Instance();
        for (auto _ : state) {
            manager->SpawnCoinEffectWithGroundPos(Vector3(0, 8, 0), Vector3(0), target->transform(), 1, true);
            state.PauseTiming();
            manager->StopAllRoutines();
            pool->ReturnCoin(coin);
            lines.clear();
            state.ResumeTiming();
        }
    }
    engine::Log::SetSink(previous);
}

void BM_CoinSpawn_NullSink(benchmark::State& state) { SpawnOne(state, false); }
void BM_CoinSpawn_CapturingSink(benchmark::State& state) { SpawnOne(state, true); }
BENCHMARK(BM_CoinSpawn_NullSink);
BENCHMARK(BM_CoinSpawn_CapturingSink);

}  // namespace

BENCHMARK_MAIN();
