// Scene item streaming.
//
// BM_SceneItemCreate/200: one streaming step that creates 200 items (each a small template:
// an object with a mesh renderer and a child), against BM_SceneItemCreate_Baseline/200: 200
// Instantiate calls of the same cached template under the same root. The items of an
// iteration are destroyed outside the timed region, so each step creates all of them again;
// the ratio is what the loader adds to the instantiations it cannot avoid (the scan, the
// map of live items, the name, tag and placement of each item).
//
// Report only: BM_SceneItemStep/50000, a streaming step over 50,000 records with 500 items
// live in range and nothing to create or destroy (the plain scan of z and id).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Util.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/content/AssetBundle.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/World.h"
#include "engine/device/Application.h"
#include "engine/host/EngineComponents.h"
#include "engine/log/Log.h"
#include "resources/ResMgr.h"
#include "scenes/DeletedTransformData.h"
#include "scenes/SceneItemLoader.h"
#include "scenes/TemplateLightmapsData.h"

using kelm::core::Util;
using kelm::engine::Bytes;
using kelm::resources::ResMgr;
using kelm::scenes::SceneItemLoader;

namespace {

namespace fs = std::filesystem;

constexpr const char* kItemPath = "Items/Tree.template";
constexpr const char* kRootPath = "Roots/Bench.template";

// One content store for the whole run, in a temp folder removed at exit.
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

    void Write(const std::string& assetPath, const std::string& entry, const std::string& json) const {
        const std::string name = ResMgr::GetBundleName(assetPath);
        if (!kelm::engine::WriteBundleFile(root_ + "/Bundles/" + name, name, Util::NameBytes(name),
                                           {{entry, Bytes(json.begin(), json.end())}}))
            throw std::runtime_error("cannot write bundle " + name);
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
        const std::string manifest = kelm::engine::AssetBundleManifest::ToJson({});
        const std::string platform = ResMgr::GetBuildPlatformName();
        kelm::engine::WriteBundleFile(root_ + "/Bundles/" + platform, platform, Util::NameBytes(platform),
                                      {{"manifest/manifest", Bytes(manifest.begin(), manifest.end())}});
        ResMgr::Instance().preloadManifest();
        kelm::engine::RegisterEngineComponents();
        (void)kelm::scenes::TemplateLightmapsData::StaticType();
        kelm::scenes::DeletedTransformData::Register();
        Write(kItemPath, "template/tree.template", R"({"root": {"name": "Tree",
            "components": [{"class": "MeshRenderer", "fields": {"meshSize": [1, 4, 1]}}],
            "children": [{"name": "Crown", "transform": {"position": [0, 3, 0]}}]}})");
        Write(kRootPath, "template/bench.template", R"({"root": {"name": "BenchRoot"}})");
    }
    std::string root_;
};

// Log lines of the set-up are not what is measured.
struct QuietLog {
    QuietLog() {
        previous = kelm::engine::Log::SetSink([](kelm::engine::LogLevel, std::string_view) {});
    }
    ~QuietLog() { kelm::engine::Log::SetSink(previous); }
    kelm::engine::Log::Sink previous;
};

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The records asset of `count` trees one unit apart along z, written once per count.
std::string RecordsPath(int count) {
    static std::map<int, std::string> written;
    auto it = written.find(count);
    if (it != written.end()) return it->second;
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < count; ++i)
        list.push_back({{"id", i},
                        {"templateName", "Tree"},
                        {"templatePath", "Assets/BundleResources/Items/Tree.template"},
                        {"sceneObjectName", "Tree_" + std::to_string(i)},
                        {"position", {i % 7, 0, i}},
                        {"rotation", {0, 0, 0, 1}},
                        {"scale", {1, 1, 1}}});
    // A folder, and so a bundle, of its own per count.
    const std::string path = "Records" + std::to_string(count) + "/Trees.asset";
    Store::Get().Write(
        path, "data/trees",
        nlohmann::json{{"class", "DeletedTransformData"}, {"fields", {{"deletedTransforms", list}}}}.dump());
    return written[count] = path;
}

// A loader set up on `count` records in a fresh world; null (with the reason) when it is not.
SceneItemLoader* SetUp(benchmark::State& state, int count) {
    QuietLog quiet;
    Store::Get();
    SceneItemLoader* loader = SceneItemLoader::Instance();
    loader->ClearSceneLoader();
    try {
        loader->InitSceneLoader(kRootPath, RecordsPath(count), nullptr);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return nullptr;
    }
    if (!loader->_sceneRootTemplate) {
        state.SkipWithError("the root did not load");
        return nullptr;
    }
    return loader;
}

void DestroyItems(SceneItemLoader& loader) {
    for (auto& [id, item] : loader._haveInstantMap)
        if (item) kelm::engine::DestroyImmediate(item.Get());
    loader._haveInstantMap.clear();
}

void BM_SceneItemCreate(benchmark::State& state) {
    kelm::engine::ManualClock clock;
    kelm::engine::World world(&clock);
    const int count = static_cast<int>(state.range(0));
    SceneItemLoader* loader = SetUp(state, count);
    if (!loader) return;
    const kelm::engine::Vector3 centre(0, 0, 0);
    const float range = static_cast<float>(count);
    {
        QuietLog quiet;  // the first step loads the item template and says so
        loader->_recordMS = SceneItemLoader::kStepSeconds;
        loader->ManualUpdateSceneLogic(centre, range);
        DestroyItems(*loader);
    }
    for (auto _ : state) {
        loader->_recordMS = SceneItemLoader::kStepSeconds;
        const auto start = std::chrono::steady_clock::now();
        loader->ManualUpdateSceneLogic(centre, range);
        state.SetIterationTime(Since(start));
        if (loader->_haveInstantMap.size() != static_cast<size_t>(count)) {
            state.SkipWithError("the step did not create every item");
            break;
        }
        DestroyItems(*loader);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
    loader->ClearSceneLoader();
}

void BM_SceneItemCreate_Baseline(benchmark::State& state) {
    kelm::engine::ManualClock clock;
    kelm::engine::World world(&clock);
    const int count = static_cast<int>(state.range(0));
    SceneItemLoader* loader = SetUp(state, count);
    if (!loader) return;
    kelm::engine::TemplateAsset* original = nullptr;
    {
        QuietLog quiet;
        original = ResMgr::Instance().LoadTemplateSync("Items/Tree");
    }
    if (!original) {
        state.SkipWithError("the item template did not load");
        return;
    }
    kelm::engine::Transform* root = loader->_sceneRootTemplate->transform();
    std::vector<kelm::engine::GameObject*> made(static_cast<size_t>(count));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (auto& go : made) go = kelm::engine::Instantiate(*original, root);
        state.SetIterationTime(Since(start));
        for (auto* go : made)
            if (go) kelm::engine::DestroyImmediate(go);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
    loader->ClearSceneLoader();
}

BENCHMARK(BM_SceneItemCreate)->Arg(200)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneItemCreate_Baseline)->Arg(200)->UseManualTime()->Unit(benchmark::kMicrosecond);

// 500 items live from the centre on; every step scans all records and finds nothing to do.
void BM_SceneItemStep(benchmark::State& state) {
    kelm::engine::ManualClock clock;
    kelm::engine::World world(&clock);
    const int count = static_cast<int>(state.range(0));
    SceneItemLoader* loader = SetUp(state, count);
    if (!loader) return;
    const kelm::engine::Vector3 centre(0, 0, 20000);
    constexpr float kRange = 499.0f;  // z 20000 to 20499: 500 items
    {
        QuietLog quiet;
        loader->_recordMS = SceneItemLoader::kStepSeconds;
        loader->ManualUpdateSceneLogic(centre, kRange);
    }
    if (loader->_haveInstantMap.size() != 500) {
        state.SkipWithError("the first step did not create 500 items");
        return;
    }
    for (auto _ : state) {
        loader->_recordMS = SceneItemLoader::kStepSeconds;
        const auto start = std::chrono::steady_clock::now();
        loader->ManualUpdateSceneLogic(centre, kRange);
        state.SetIterationTime(Since(start));
    }
    DestroyItems(*loader);
    loader->ClearSceneLoader();
}
BENCHMARK(BM_SceneItemStep)->Arg(50000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
