// Asset loaders.
//
// BM_LoadTextAsset: ResMgr::LoadTextAsset of a text entry (the argument is its size in
// bytes) from an open bundle, against BM_LoadTextAsset_Baseline: raw zlib inflate of that
// entry's deflated bytes, read out of the same bundle file once, into a buffer of the
// right size. A bundle keeps what it has built, so every timed load gets a freshly opened
// bundle (opened outside the timed region) and reads and inflates the entry for real; the
// ratio is then the loader's own cost over the inflate it cannot avoid.
//
// Report only: BM_LoadTemplateSyncHit (a cached LoadTemplateSync) and BM_Instantiate200
// (one instance of a 200-node template per iteration; items are nodes).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <stdlib.h>
#include <zip.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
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
#include "engine/log/Log.h"
#include "resources/ResMgr.h"

using kelm::core::Util;
using kelm::engine::Bytes;
using kelm::resources::ResMgr;

namespace {

namespace fs = std::filesystem;

constexpr const char* kTextPath = "Texts/big.txt";
constexpr const char* kTemplatePath = "Templates/Node200.template";
constexpr int kTemplateNodes = 200;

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

    std::string BundleFile(const std::string& bundleName) const { return root_ + "/Bundles/" + bundleName; }

    void Write(const std::string& assetPath, const std::vector<kelm::engine::BundleEntry>& entries) const {
        const std::string name = ResMgr::GetBundleName(assetPath);
        if (!kelm::engine::WriteBundleFile(BundleFile(name), name, Util::NameBytes(name), entries))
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
        kelm::engine::WriteBundleFile(BundleFile(platform), platform, Util::NameBytes(platform),
                                      {{"manifest/manifest", Bytes(manifest.begin(), manifest.end())}});
        ResMgr::Instance().preloadManifest();
    }
    std::string root_;
};

// Text that deflates about as well as scripts and tables do.
Bytes Text(size_t size) {
    static const char* const words[] = {
        "local ", "function ", "return ", "end\n", "if ",  "then ", "self.", "value",        " = ",
        "nil",    "true",      "(",       ")",     ", ",   "{",     "}",     "\n",           "  ",
        "0",      "1",         "2",       "item",  "name", "count", "--",    "table.insert", "for i = 1, #list do\n"};
    Bytes out;
    out.reserve(size);
    uint32_t seed = 12345;
    while (out.size() < size) {
        seed = seed * 1664525u + 1013904223u;
        const char* w = words[(seed >> 16) % (sizeof words / sizeof *words)];
        for (const char* p = w; *p && out.size() < size; ++p) out.push_back(static_cast<uint8_t>(*p));
    }
    return out;
}

// The bundle holding the text entry of `size` bytes, written once per size.
const std::string& TextBundle(size_t size) {
    static std::map<size_t, std::string> written;
    auto it = written.find(size);
    if (it != written.end()) return it->second;
    Store::Get().Write(kTextPath, {{"text/big", Text(size)}});
    return written[size] = ResMgr::GetBundleName(kTextPath);
}

// The entry's deflated bytes as stored in the zip, read with libzip from the bundle file.
Bytes DeflatedEntry(const std::string& bundleName, const std::string& entry) {
    const std::string file = Store::Get().BundleFile(bundleName);
    const auto offset = static_cast<zip_uint64_t>(ResMgr::BundleOffset(bundleName));
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_file_create(file.c_str(), offset, 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!archive) {
        if (source) zip_source_free(source);
        throw std::runtime_error("cannot open " + file);
    }
    zip_stat_t st;
    zip_file_t* f = nullptr;
    if (zip_stat(archive, entry.c_str(), 0, &st) != 0 || st.comp_method != ZIP_CM_DEFLATE ||
        !(f = zip_fopen(archive, entry.c_str(), ZIP_FL_COMPRESSED))) {
        zip_close(archive);
        throw std::runtime_error("no deflated entry " + entry);
    }
    Bytes out(st.comp_size);
    const zip_int64_t n = zip_fread(f, out.data(), out.size());
    zip_fclose(f);
    zip_close(archive);
    if (n != static_cast<zip_int64_t>(out.size())) throw std::runtime_error("short read of " + entry);
    return out;
}

// Log lines of the store set-up are not what is measured.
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

void BM_LoadTextAsset(benchmark::State& state) {
    QuietLog quiet;
    const size_t size = static_cast<size_t>(state.range(0));
    const std::string& bundle = TextBundle(size);
    for (auto _ : state) {
        ResMgr::UnloadBundle(bundle, true);  // drops the text built by the last load
        if (!ResMgr::LoadBundleSync(bundle)) {
            state.SkipWithError("the bundle does not open");
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        const kelm::engine::TextAsset* text = ResMgr::LoadTextAsset(kTextPath);
        benchmark::DoNotOptimize(text);
        state.SetIterationTime(Since(start));
        if (!text || text->bytes().size() != size) {
            state.SkipWithError("the text did not load");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_LoadTextAsset_Baseline(benchmark::State& state) {
    const size_t size = static_cast<size_t>(state.range(0));
    const Bytes deflated = DeflatedEntry(TextBundle(size), "text/big");
    Bytes out(size);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        z_stream zs{};
        inflateInit2(&zs, -MAX_WBITS);  // zip entries are raw deflate
        zs.next_in = const_cast<Bytes::value_type*>(deflated.data());
        zs.avail_in = static_cast<uInt>(deflated.size());
        zs.next_out = out.data();
        zs.avail_out = static_cast<uInt>(out.size());
        const int rc = inflate(&zs, Z_FINISH);
        inflateEnd(&zs);
        benchmark::DoNotOptimize(out.data());
        state.SetIterationTime(Since(start));
        if (rc != Z_STREAM_END || zs.total_out != size) {
            state.SkipWithError("inflate failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

BENCHMARK(BM_LoadTextAsset)->Arg(256 * 1024)->UseManualTime();
BENCHMARK(BM_LoadTextAsset_Baseline)->Arg(256 * 1024)->UseManualTime();

// A tree of kTemplateNodes nodes, up to eight children each, every node placed.
std::string TemplateJson() {
    std::vector<nlohmann::json> nodes(kTemplateNodes);
    for (int i = kTemplateNodes - 1; i >= 0; --i) {
        auto& n = nodes[static_cast<size_t>(i)];
        n["name"] = "node" + std::to_string(i);
        n["transform"] = {{"position", {i % 7, i % 5, i % 3}}, {"rotation", {0, (i * 15) % 360, 0}}};
        nlohmann::json children = nlohmann::json::array();
        for (int c = i * 8 + 1; c <= i * 8 + 8 && c < kTemplateNodes; ++c)
            children.push_back(std::move(nodes[static_cast<size_t>(c)]));
        if (!children.empty()) n["children"] = std::move(children);
    }
    return nlohmann::json{{"root", std::move(nodes[0])}}.dump();
}

kelm::engine::TemplateAsset* NodeTemplate() {
    static bool written = false;
    if (!written) {
        const std::string json = TemplateJson();
        Store::Get().Write(kTemplatePath, {{"template/node200.template", Bytes(json.begin(), json.end())}});
        written = true;
    }
    return ResMgr::Instance().LoadTemplateSync(kTemplatePath);
}

void BM_LoadTemplateSyncHit(benchmark::State& state) {
    QuietLog quiet;
    if (!NodeTemplate()) {
        state.SkipWithError("the template did not load");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(ResMgr::Instance().LoadTemplateSync(kTemplatePath));
}
BENCHMARK(BM_LoadTemplateSyncHit);

void BM_Instantiate200(benchmark::State& state) {
    kelm::engine::ManualClock clock;
    kelm::engine::World world(&clock);
    kelm::engine::TemplateAsset* original = nullptr;
    {
        QuietLog quiet;
        original = NodeTemplate();
    }
    if (!original) {
        state.SkipWithError("the template did not load");
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        kelm::engine::GameObject* go = kelm::engine::Instantiate(*original);
        state.SetIterationTime(Since(start));
        if (!go) {
            state.SkipWithError("instantiate failed");
            break;
        }
        world.DestroyImmediate(go);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kTemplateNodes);
}
BENCHMARK(BM_Instantiate200)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
