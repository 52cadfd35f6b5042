// Util gzip and MD5 against the bare library calls they wrap.
// Each BM_X has a BM_X_Baseline with the same arguments; scripts/bench-ratios
// prints time(X) / time(baseline).
#include <benchmark/benchmark.h>

#include <openssl/evp.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "RawZlib.h"
#include "core/Util.h"

using kelm::core::Util;
using kelm::engine::Bytes;
namespace fs = std::filesystem;

namespace {

// Compressible but not trivial: game-data-like words, numbers and punctuation.
std::string PlausibleText(size_t size) {
    static const char* words[] = {"player",   "level",     "reward", "item",  "quest", "gold",
                                  "{\"id\":", "\"name\":", "true",   "false", "null",  "shop",
                                  "battle",   "skill",     "\n",     ", ",    "}",     "["};
    // The fixed seed gives the same text on every run, so timings of different runs cover the same
    // input.
    std::mt19937 rng(12345);
    std::string s;
    // The loop can overshoot: the longest word (7), a space and six digits add 14 characters to at
    // most size - 1, so the spare 32 avoids a reallocation.
    s.reserve(size + 32);
    while (s.size() < size) {
        s += words[rng() % std::size(words)];
        s += ' ';
        if (rng() % 2 == 0) s += std::to_string(rng() % 1000000);
    }
    // Cuts the overshoot, possibly in mid-word, because the size check and the baseline's output
    // buffer both count on exactly this length.
    s.resize(size);
    return s;
}

// Compresses once per size and shares the result between both benchmarks. The reference stays
// valid as more sizes are added, since std::map does not move its elements.
const Bytes& GzipOf(size_t size) {
    static std::map<size_t, Bytes> cache;
    auto it = cache.find(size);
    if (it == cache.end()) it = cache.emplace(size, Util::Zip(PlausibleText(size))).first;
    return it->second;
}

void BM_UnzipBytes(benchmark::State& state) {
    const size_t size = static_cast<size_t>(state.range(0));
    const Bytes& gz = GzipOf(size);
    for (auto _ : state) {
        // The result is built anew in each pass, so its allocation is part of the time; the
        // baseline reuses one buffer of the known size.
        Bytes out = Util::UnzipBytes(gz);
        benchmark::DoNotOptimize(out.data());
        if (out.size() != size) state.SkipWithError("wrong size");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void BM_UnzipBytes_Baseline(benchmark::State& state) {
    const size_t size = static_cast<size_t>(state.range(0));
    const Bytes& gz = GzipOf(size);
    Bytes out(size);
    for (auto _ : state) {
        const int ret = kelm::bench::RawInflate(gz.data(), gz.size(), out.data(), out.size());
        benchmark::DoNotOptimize(out.data());
        // Makes the compiler treat the output bytes as read, so the writes into the reused buffer
        // cannot be dropped.
        benchmark::ClobberMemory();
        if (ret != Z_STREAM_END) state.SkipWithError("inflate failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

BENCHMARK(BM_UnzipBytes)->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnzipBytes_Baseline)->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

// One temp folder for the run, removed by main.
std::string& TempDir() {
    static std::string dir;
    return dir;
}

struct Md5Input {
    Bytes data;
    std::string path;
};

// Prepares the data and its file once per size, before the caller's timed loop. The file and the
// in-memory copy hold the same bytes, so both benchmarks hash the same content.
const Md5Input& Md5InputOf(size_t size) {
    static std::map<size_t, Md5Input> cache;
    auto it = cache.find(size);
    if (it != cache.end()) return it->second;
    if (TempDir().empty()) {
        std::string tmpl = (fs::temp_directory_path() / "bench_util-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so tmpl holds the real folder name
        // afterwards.
        if (!::mkdtemp(tmpl.data())) std::abort();
        TempDir() = tmpl;
    }
    Md5Input in;
    in.data.resize(size);
    std::mt19937_64 rng(99);
    // Each draw fills eight bytes, lowest byte first. A remainder stays zero: for size 20 the loop
    // fills bytes 0 to 15 and leaves 16 to 19.
    for (size_t i = 0; i + 8 <= size; i += 8) {
        const uint64_t v = rng();
        for (int k = 0; k < 8; ++k) in.data[i + static_cast<size_t>(k)] = static_cast<uint8_t>(v >> (8 * k));
    }
    in.path = TempDir() + "/md5-" + std::to_string(size) + ".bin";
    Util::WriteFile(in.path, in.data);
    Util::md5file(in.path);  // warm the page cache
    return cache.emplace(size, std::move(in)).first->second;
}

void BM_md5file(benchmark::State& state) {
    const Md5Input& in = Md5InputOf(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        // Takes the path, so reading the file is timed too, while the baseline hashes bytes
        // already in memory.
        std::string hex = Util::md5file(in.path);
        benchmark::DoNotOptimize(hex.data());
        // An MD5 digest is 16 bytes, hence 32 hex digits.
        if (hex.size() != 32) state.SkipWithError("md5file failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.data.size()));
}

void BM_md5file_Baseline(benchmark::State& state) {
    const Md5Input& in = Md5InputOf(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int len = 0;
        // The context is made and freed in each pass, so every pass starts a fresh digest.
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
        EVP_DigestUpdate(ctx, in.data.data(), in.data.size());
        EVP_DigestFinal_ex(ctx, digest, &len);
        EVP_MD_CTX_free(ctx);
        benchmark::DoNotOptimize(digest);
        if (len != 16) state.SkipWithError("MD5 failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.data.size()));
}

// 64 << 20 is 64 MiB; using the same size in both lets them share one cached input.
BENCHMARK(BM_md5file)->Arg(64 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_md5file_Baseline)->Arg(64 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

// Written out instead of BENCHMARK_MAIN so that the temp folder can be removed after the last
// benchmark.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!TempDir().empty()) {
        // With an error_code, a failed removal does not throw and the exit code stays 0.
        std::error_code ec;
        fs::remove_all(TempDir(), ec);
    }
    return 0;
}
