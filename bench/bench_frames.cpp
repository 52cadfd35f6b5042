// Reassembly and unpacking of server frames against the bare copy or inflate of the
// same bytes. Each BM_X has a BM_X_Baseline with the same arguments; scripts/bench-ratios
// prints time(X) / time(baseline).
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "RawZlib.h"
#include "core/Util.h"
#include "net/FrameAssembler.h"
#include "net/Frames.h"

using kelm::engine::Bytes;
using namespace kelm::net;

namespace {

// The socket client's receive size.
constexpr size_t kBlock = 8192;

Bytes RandomBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b) x = static_cast<uint8_t>(rng());
    return b;
}

// A plain server frame of exactly `total` bytes, length field included: one sub-message.
Bytes PlainFrame(size_t total) {
    const std::string name = "msg.Push";
    const size_t fixed = 4 + 1 + 4 + 4 + 6 + name.size();
    return EncodeServerFrame(1, {{7, name, RandomBytes(total - fixed, 1)}}, false);
}

// `count` frames of `size` bytes back to back.
Bytes Stream(size_t size, size_t count) {
    const Bytes frame = PlainFrame(size);
    Bytes out;
    out.reserve(size * count);
    for (size_t i = 0; i < count; ++i) out.insert(out.end(), frame.begin(), frame.end());
    return out;
}

// Feeds the stream in receive-sized blocks, unpacking every frame; returns the messages.
size_t Receive(FrameAssembler& assembler, const Bytes& stream) {
    size_t messages = 0;
    const auto unpack = [&](const uint8_t* frame, size_t length) {
        UnpackServerFrame(frame, length, [&](Message&& m) {
            benchmark::DoNotOptimize(m.Data.data());
            ++messages;
        });
    };
    for (size_t at = 0; at < stream.size(); at += kBlock)
        assembler.Append(stream.data() + at, std::min(kBlock, stream.size() - at), unpack);
    return messages;
}

void CopyOnce(benchmark::State& state, const Bytes& stream) {
    Bytes sink(stream.size());
    for (auto _ : state) {
        std::memcpy(sink.data(), stream.data(), stream.size());
        benchmark::DoNotOptimize(sink.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}

void ReceiveAll(benchmark::State& state, const Bytes& stream, size_t expected) {
    FrameAssembler assembler;
    for (auto _ : state) {
        if (Receive(assembler, stream) != expected) state.SkipWithError("wrong message count");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}

// Many small frames: arg = total stream bytes, in 100-byte frames.
void BM_ReceiveSmallFrames(benchmark::State& state) {
    const size_t count = static_cast<size_t>(state.range(0)) / 100;
    ReceiveAll(state, Stream(100, count), count);
}
void BM_ReceiveSmallFrames_Baseline(benchmark::State& state) {
    CopyOnce(state, Stream(100, static_cast<size_t>(state.range(0)) / 100));
}
BENCHMARK(BM_ReceiveSmallFrames)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReceiveSmallFrames_Baseline)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

// Large frames arriving in 8 KiB blocks: arg = frame bytes, 4 frames.
void BM_ReceiveLargeFrames(benchmark::State& state) {
    ReceiveAll(state, Stream(static_cast<size_t>(state.range(0)), 4), 4);
}
void BM_ReceiveLargeFrames_Baseline(benchmark::State& state) {
    CopyOnce(state, Stream(static_cast<size_t>(state.range(0)), 4));
}
BENCHMARK(BM_ReceiveLargeFrames)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReceiveLargeFrames_Baseline)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

// Linearity: the same bytes as 8 MiB frames, against 1 MiB frames as the baseline; arg = MiB
// in total. The stream is larger than a last-level cache, so that neither side runs from a
// stream left in cache and the ratio shows the cost per byte of the frame size alone.
void BM_ReceiveFrameSize8MiB(benchmark::State& state) {
    const size_t total = static_cast<size_t>(state.range(0)) << 20;
    ReceiveAll(state, Stream(8 << 20, total / (8 << 20)), total / (8 << 20));
}
void BM_ReceiveFrameSize8MiB_Baseline(benchmark::State& state) {
    const size_t total = static_cast<size_t>(state.range(0)) << 20;
    ReceiveAll(state, Stream(1 << 20, total >> 20), total >> 20);
}
BENCHMARK(BM_ReceiveFrameSize8MiB)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReceiveFrameSize8MiB_Baseline)->Arg(64)->Unit(benchmark::kMillisecond);

// Compressible but varied text, like game data.
Bytes PlausibleText(size_t size) {
    static const char* words[] = {"player",   "level",     "reward", "item",  "quest", "gold",
                                  "{\"id\":", "\"name\":", "true",   "false", "null",  "shop",
                                  "battle",   "skill",     "\n",     ", ",    "}",     "["};
    std::mt19937 rng(12345);
    std::string s;
    while (s.size() < size) {
        s += words[rng() % std::size(words)];
        s += ' ';
        if (rng() % 2 == 0) s += std::to_string(rng() % 1000000);
    }
    s.resize(size);
    return Bytes(s.begin(), s.end());
}

// A gzip-flagged frame whose inflated payload has exactly `payload` bytes.
Bytes GzipFrame(size_t payload) {
    const std::string name = "msg.Data";
    return EncodeServerFrame(3, {{9, name, PlausibleText(payload - 4 - 10 - name.size())}}, true);
}

// arg = inflated payload bytes.
void BM_UnpackGzipFrame(benchmark::State& state) {
    const Bytes frame = GzipFrame(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        size_t n = 0;
        UnpackServerFrame(frame.data() + 4, frame.size() - 4, [&](Message&& m) {
            benchmark::DoNotOptimize(m.Data.data());
            ++n;
        });
        if (n != 1) state.SkipWithError("wrong message count");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * state.range(0)));
}
void BM_UnpackGzipFrame_Baseline(benchmark::State& state) {
    const Bytes frame = GzipFrame(static_cast<size_t>(state.range(0)));
    const uint8_t* member = frame.data() + 5;
    const size_t memberSize = frame.size() - 5;
    Bytes out(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        const int ret = kelm::bench::RawInflate(member, memberSize, out.data(), out.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        if (ret != Z_STREAM_END) state.SkipWithError("inflate failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * state.range(0)));
}
BENCHMARK(BM_UnpackGzipFrame)->Arg(16 << 10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnpackGzipFrame_Baseline)->Arg(16 << 10)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
