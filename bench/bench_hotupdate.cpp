// Version lists and the digests of downloaded bundles against the bare library calls.
// Each BM_X has a BM_X_Baseline with the same arguments; scripts/bench-ratios prints
// time(X) / time(baseline).
#include <benchmark/benchmark.h>

#include <openssl/evp.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "RawZlib.h"
#include "core/Util.h"
#include "hotupdate/VersionFileInfo.h"

using kelm::core::Util;
using kelm::engine::Bytes;
namespace fs = std::filesystem;

namespace {

// A gzip version list of `lines` lines shaped like the ones kelm-pack writes.
const Bytes& ListOf(size_t lines) {
    // Benchmark functions can be entered several times per run, so each line count is built once
    // and kept. Map nodes do not move, so a returned reference stays valid when other sizes are
    // added.
    static std::map<size_t, Bytes> cache;
    auto it = cache.find(lines);
    if (it != cache.end()) return it->second;
    std::mt19937 rng(7);
    std::string text;
    char md5[33];
    for (size_t i = 0; i < lines; ++i) {
        // Random hex digits stand in for a digest and match no file. The 33rd byte holds the
        // terminator that lets the array be appended as a C string.
        for (int k = 0; k < 32; ++k) md5[k] = "0123456789abcdef"[rng() % 16];
        md5[32] = 0;
        // Four fields split by "|": a path made unique by the line index, the 32 digits, a number
        // below 5000000, and a flag that is 1 in about a quarter of the lines.
        text += "bundle/" + std::to_string(rng()) + "/" + std::to_string(i) + "|" + md5 + "|" +
                std::to_string(rng() % 5000000) + "|" + (rng() % 4 == 0 ? "1" : "0") + "\n";
    }
    return cache.emplace(lines, Util::Zip(text)).first->second;
}

void BM_VersionList(benchmark::State& state) {
    const Bytes& gz = ListOf(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        // Built from the compressed bytes inside the loop, so constructing and destroying the list
        // are both timed.
        kelm::hotupdate::VersionFileInfo info{std::span<const uint8_t>(gz)};
        benchmark::DoNotOptimize(info.infoList.data());
    }
}

// Inflate into a buffer of the known size, then one memchr pass over the lines.
void BM_VersionList_Baseline(benchmark::State& state) {
    const Bytes& gz = ListOf(static_cast<size_t>(state.range(0)));
    // One untimed unzip gives the exact plain size, so the timed loop inflates into a ready buffer
    // and allocates no output of its own.
    const size_t plain = Util::UnzipBytes(gz).size();
    std::vector<uint8_t> out(plain);
    for (auto _ : state) {
        kelm::bench::RawInflate(gz.data(), gz.size(), out.data(), out.size());
        size_t count = 0;
        const uint8_t* p = out.data();
        const uint8_t* end = p + out.size();
        // After the last newline p equals end, the length is 0 and memchr returns null, which ends
        // the loop. "a\nb\n" counts 2.
        while (const void* nl = std::memchr(p, '\n', static_cast<size_t>(end - p))) {
            ++count;
            p = static_cast<const uint8_t*>(nl) + 1;
        }
        benchmark::DoNotOptimize(count);
    }
}

BENCHMARK(BM_VersionList)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VersionList_Baseline)->Arg(50000)->Unit(benchmark::kMillisecond);

// A folder of `count` bundle-sized files, kept for the run and removed at exit.
struct BundleFolder {
    // files[i] and data[i] hold the same bytes, one on disk for md5file and one in memory for the
    // baseline.
    std::string dir;
    std::vector<std::string> files;
    std::vector<Bytes> data;
    explicit BundleFolder(size_t count) {
        std::string tmpl = (fs::temp_directory_path() / "kelm-bench-bundles-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so the path may be copied to dir only after
        // this call.
        if (!::mkdtemp(tmpl.data())) std::abort();
        dir = tmpl;
        std::mt19937 rng(3);
        for (size_t i = 0; i < count; ++i) {
            // Sizes run from 16384 to 131071 bytes, and the fixed seed repeats them on every run.
            Bytes b(16 * 1024 + rng() % (112 * 1024));
            for (auto& x : b) x = static_cast<uint8_t>(rng());
            files.push_back(dir + "/bundle_" + std::to_string(i));
            Util::WriteFile(files.back(), b);
            data.push_back(std::move(b));
        }
        for (const auto& f : files) Util::md5file(f);  // warm the page cache
    }
    ~BundleFolder() {
        // The error_code overload reports a failed removal without throwing, which a destructor
        // must not do.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

BundleFolder& Folder(size_t count) {
    static std::map<size_t, BundleFolder> folders;
    auto it = folders.find(count);
    // Built in place: the first count is the key, the second the constructor argument. A copied
    // folder would delete the directory its twin still uses.
    if (it == folders.end()) it = folders.try_emplace(count, count).first;
    return it->second;
}

void BM_md5folder(benchmark::State& state) {
    BundleFolder& f = Folder(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        for (const auto& file : f.files) benchmark::DoNotOptimize(Util::md5file(file));
}

void BM_md5folder_Baseline(benchmark::State& state) {
    BundleFolder& f = Folder(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        // Digests the in-memory copies, so the ratio also shows what opening and reading the files
        // costs.
        for (const auto& bytes : f.data) {
            unsigned char digest[EVP_MAX_MD_SIZE];
            unsigned int len = 0;
            EVP_MD_CTX* ctx = EVP_MD_CTX_new();
            EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
            EVP_DigestUpdate(ctx, bytes.data(), bytes.size());
            EVP_DigestFinal_ex(ctx, digest, &len);
            EVP_MD_CTX_free(ctx);
            benchmark::DoNotOptimize(digest);
        }
    }
}

BENCHMARK(BM_md5folder)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_md5folder_Baseline)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
