// The object registry.
//
// BM_RegistryCreate: CreateOrGetObj of a template with nothing pooled (load lookup,
// instantiate, register), against BM_RegistryCreate_Baseline: Instantiate of the same
// loaded template.
// BM_RegistryReuse: RecycleObj at once and CreateOrGetObj of the same template (the pooled
// object comes back), against BM_RegistryReuse_Baseline: SetActive(false) and
// SetActive(true) of one object, the least a pool can do.
//
// Report only: BM_RegistryRecycleDelayed (RecycleObj with a delay of objects in use; items
// are objects) and BM_RegistryHour (one simulated hour, bench/RegistryHour.h; /0 one
// template reused, /1 distinct objects never reused), whose counters are the destroy
// deadlines still queued and the live inactive objects at the end.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "RegistryHour.h"
#include "core/Util.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/content/AssetBundle.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/World.h"
#include "engine/device/Application.h"
#include "engine/log/Log.h"
#include "resources/ResMgr.h"
#include "world/ObjectManager.h"

using kelm::core::Util;
using kelm::engine::Bytes;
using kelm::engine::GameObject;
using kelm::resources::ResMgr;
using kelm::world::ObjectManager;

namespace {

namespace fs = std::filesystem;

constexpr const char* kBoxPath = "Templates/Bench/Box.template";
// A root with two children, as small scene objects are.
constexpr const char* kBoxJson = R"({"root": {"name": "Box", "children": [
    {"name": "Body", "transform": {"position": [0, 0.5, 0]}}, {"name": "Shadow"}]}})";
// Objects made between clean-ups, so the world stays the size a game keeps.
constexpr int kBatch = 256;

Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Log lines of the set-up and of the registry are not what is measured.
struct QuietLog {
    QuietLog() {
        previous = kelm::engine::Log::SetSink([](kelm::engine::LogLevel, std::string_view) {});
    }
    ~QuietLog() { kelm::engine::Log::SetSink(previous); }
    kelm::engine::Log::Sink previous;
};

// One content store for the whole run, in a temp folder removed at exit: the box and the
// simulated hour's templates.
class Store {
public:
    static Store& Get() {
        static Store store;
        return store;
    }
    ~Store() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

private:
    Store() {
        std::string tmpl = (fs::temp_directory_path() / "kelm-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        root_ = tmpl;
        fs::create_directories(root_ + "/Bundles");
        fs::create_directories(root_ + "/doc");
        kelm::engine::Application::SetStreamingAssetsPath(root_);
        kelm::engine::Application::SetPersistentDataPath(root_ + "/doc");
        Write(ResMgr::GetBuildPlatformName(),
              {{"manifest/manifest", ToBytes(kelm::engine::AssetBundleManifest::ToJson({}))}});
        Write(ResMgr::GetBundleName(kBoxPath), {{"template/box.template", ToBytes(kBoxJson)}});
        std::vector<kelm::engine::BundleEntry> hour;
        for (int i = 0; i < kelm::bench::kHourSeconds; ++i)
            hour.push_back({kelm::bench::HourTemplateEntry(i), ToBytes(kelm::bench::kHourTemplateJson)});
        Write(ResMgr::GetBundleName(kelm::bench::HourTemplatePath(0)), hour);
        ResMgr::Instance().preloadManifest();
    }
    void Write(const std::string& name, const std::vector<kelm::engine::BundleEntry>& entries) const {
        if (!kelm::engine::WriteBundleFile(root_ + "/Bundles/" + name, name, Util::NameBytes(name), entries))
            throw std::runtime_error("cannot write bundle " + name);
    }
    std::string root_;
};

kelm::engine::TemplateAsset* Box() {
    Store::Get();
    return ResMgr::Instance().LoadTemplateSync(kBoxPath);
}

void BM_RegistryCreate(benchmark::State& state) {
    QuietLog quiet;
    kelm::engine::ManualClock clock;
    kelm::engine::World world(&clock);
    if (!Box()) {
        state.SkipWithError("the template did not load");
        return;
    }
    ObjectManager registry;
    int made = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(registry.CreateOrGetObj(kBoxPath));
        if (++made % kBatch == 0) {
            state.PauseTiming();
            registry.DestroyAll();
            world.Step(1.0 / 60.0);
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_RegistryCreate_Baseline(benchmark::State& state) {
    QuietLog quiet;
    kelm::engine::ManualClock clock;
    kelm::engine::World world(&clock);
    const kelm::engine::TemplateAsset* box = Box();
    if (!box) {
        state.SkipWithError("the template did not load");
        return;
    }
    std::vector<GameObject*> made;
    for (auto _ : state) {
        made.push_back(kelm::engine::Instantiate(*box));
        if (made.size() == kBatch) {
            state.PauseTiming();
            for (GameObject* go : made) world.DestroyImmediate(go);
            made.clear();
            world.Step(1.0 / 60.0);
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_RegistryCreate);
BENCHMARK(BM_RegistryCreate_Baseline);

void BM_RegistryReuse(benchmark::State& state) {
    QuietLog quiet;
    kelm::engine::ManualClock clock;
    kelm::engine::World world(&clock);
    if (!Box()) {
        state.SkipWithError("the template did not load");
        return;
    }
    ObjectManager registry;
    const int32_t first = registry.CreateOrGetObj(kBoxPath);
    int32_t id = first;
    for (auto _ : state) {
        registry.RecycleObj(id);
        id = registry.CreateOrGetObj(kBoxPath);
    }
    if (id != first) state.SkipWithError("the pooled object did not come back");
    state.SetItemsProcessed(state.iterations());
}

void BM_RegistryReuse_Baseline(benchmark::State& state) {
    QuietLog quiet;
    kelm::engine::ManualClock clock;
    kelm::engine::World world(&clock);
    const kelm::engine::TemplateAsset* box = Box();
    if (!box) {
        state.SkipWithError("the template did not load");
        return;
    }
    GameObject* go = kelm::engine::Instantiate(*box);
    for (auto _ : state) {
        go->SetActive(false);
        go->SetActive(true);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_RegistryReuse);
BENCHMARK(BM_RegistryReuse_Baseline);

void BM_RegistryRecycleDelayed(benchmark::State& state) {
    QuietLog quiet;
    kelm::engine::ManualClock clock;
    kelm::engine::World world(&clock);
    if (!Box()) {
        state.SkipWithError("the template did not load");
        return;
    }
    ObjectManager registry;
    std::vector<int32_t> ids;
    for (auto _ : state) {
        state.PauseTiming();
        registry.DestroyAll();
        world.Step(1.0 / 60.0);
        ids.clear();
        for (int i = 0; i < kBatch; ++i) ids.push_back(registry.CreateOrGetObj(kBoxPath));
        state.ResumeTiming();
        for (const int32_t id : ids) registry.RecycleObj(id, 5);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

BENCHMARK(BM_RegistryRecycleDelayed);

void BM_RegistryHour(benchmark::State& state) {
    QuietLog quiet;
    Store::Get();
    const auto scenario = static_cast<kelm::bench::HourScenario>(state.range(0));
    kelm::bench::HourFigures figures;
    for (auto _ : state) {
        state.PauseTiming();
        kelm::engine::ManualClock clock;
        auto world = std::make_unique<kelm::engine::World>(&clock);
        ObjectManager registry;
        state.ResumeTiming();
        try {
            figures = kelm::bench::SimulateHour(*world, registry, scenario);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        state.PauseTiming();
        registry.DestroyAll();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["deadlines"] = static_cast<double>(figures.deadlines);
    state.counters["liveInactive"] = static_cast<double>(figures.liveInactive);
}

BENCHMARK(BM_RegistryHour)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
